#include "qeltest/certs.h"

#include <unistd.h>

#include "qeltest/emulator.h"
#include "qeltest/process.h"

namespace qeltest {

bool HaveOpenssl() {
    for (const char *dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        if (access((std::string(dir) + "/openssl").c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

bool MakeTestCerts(const std::string &dir, TestCerts *certs, std::string *error, const std::string &serverNames) {
    RunResult r = RunProgram({"/bin/sh", SourcePath("emulator/webserver/make-test-certs.sh"), dir, serverNames},
                             {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"}, RunOptions{60000, "", false, {}, ""});
    if (r.exitCode != 0) {
        if (error != nullptr) {
            *error = "make-test-certs.sh failed (" + std::to_string(r.exitCode) + "): " + r.err;
        }
        return false;
    }
    if (certs != nullptr) {
        certs->dir = dir;
    }
    return true;
}

} // namespace qeltest
