// Feeds arbitrary bytes as the web server's pages of the login: the session cookie page (also
// taken as the cookie jar that is rewritten), the session token reply and the virtual-media
// configuration with its two port keys.
#include <cstdint>
#include <string>

#include "trevin_app.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string page(reinterpret_cast<const char *>(data), size);
    std::string cookie, jar, token;
    if (ParseSessionCookie(page, cookie).code == 0)
        RewriteCookieJar(page, cookie, jar);
    RewriteCookieJar(page, "value", jar);
    ParseSessionToken(page, token);
    int port = 0;
    bool found = false;
    ParseVMediaPort(page, "V_STR_SECURE_PORT", port, found);
    ParseVMediaPort(page, "V_STR_PORT", port, found);
    return 0;
}
