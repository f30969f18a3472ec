// Feeds arbitrary bytes as the web server's pre-login reply: the header block up to its first
// empty line gives the status and body length, and the body is scanned for the credentials as
// the client does after reading it.
#include <cstdint>
#include <memory>
#include <string>

#include "PondraAPP.h"

namespace {
std::unique_ptr<pondra::PondraAPP> g_app;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char dir[] = "/tmp/pondra-fuzz.XXXXXX";
    if (!mkdtemp(dir))
        abort();
    static std::string image = std::string(dir) + "/cd.iso";
    FILE *f = fopen(image.c_str(), "wb");
    if (!f)
        abort();
    static const char zeros[4096] = {};
    fwrite(zeros, 1, sizeof zeros, f);
    fclose(f);
    const char *argv[] = {"pondra", "-r", "127.0.0.1", "-u", "root", "-p", "pw", "-c", image.c_str()};
    g_app = std::make_unique<pondra::PondraAPP>(9, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string block(reinterpret_cast<const char *>(data), size);
    size_t end = block.find("\r\n\r\n");
    std::string header = end == std::string::npos ? block : block.substr(0, end + 4);
    std::string body = end == std::string::npos ? std::string() : block.substr(end + 4);
    volatile long length = pondra::PondraAPP::replyBodyLength(header);
    (void)length;
    pondra::PreLoginResult r = g_app->scanCredentials(body.c_str(), static_cast<int>(strlen(body.c_str())));
    volatile size_t sink = r.userName.size() + r.password.size() + static_cast<size_t>(r.vport + r.outcome);
    (void)sink;
    return 0;
}
