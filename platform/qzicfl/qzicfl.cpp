// Stand-in of the instrumentation-configuration library: answers from a fixture file and records each call.
#include "qzicfl.h"

#include "cfl_fixture.h"

#include <cstdio>
#include <cstring>
#include <openssl/evp.h>
#include <string>

namespace {

long fixture(const char *key, long fallback) {
    return cfl_standin::fixture(QZICFL_FIXTURE_ENV, key, fallback);
}

void record(const std::string &text) {
    cfl_standin::record(QZICFL_LOG_ENV, text);
}

std::string digest(const char *text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text, std::strlen(text), md, &len, EVP_sha256(), nullptr) != 1)
        return "?";
    std::string hex;
    char b[3];
    for (unsigned i = 0; i < len; ++i) {
        std::snprintf(b, sizeof b, "%02x", md[i]);
        hex += b;
    }
    return hex;
}

} // namespace

extern "C" {

int32_t ICFLSetMasterPswd(const char *newPassword, const char *oldPassword) {
    std::string line = "ICFLSetMasterPswd new.sha256=";
    line += newPassword ? digest(newPassword) : "none";
    line += " old.sha256=";
    line += oldPassword ? digest(oldPassword) : "none";
    record(line);
    return static_cast<int32_t>(fixture("setmasterpswd.status", 0));
}

int32_t ICFLClearFaultThresholds(const char *iniFileName) {
    record(std::string("ICFLClearFaultThresholds ini=") + (iniFileName ? iniFileName : "none"));
    return static_cast<int32_t>(fixture("clearfaultthresholds.status", 0));
}

} // extern "C"
