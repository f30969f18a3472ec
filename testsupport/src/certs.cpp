/*
 * Makes the test certificates by running a shell script and reports its failure as text. Both
 * public makers only assemble the script's arguments and leave the run to RunCertScript, so they
 * share its time limit and error handling.
 */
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

namespace {

bool RunCertScript(const std::string &dir, TestCerts *certs, std::string *error,
                   const std::vector<std::string> &arguments) {
    std::vector<std::string> command = {"/bin/sh", SourcePath("emulator/webserver/make-test-certs.sh"), dir};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The child gets a fixed PATH instead of the test's own, and is killed after 60 seconds; a
    // kill or a failed start also gives a nonzero exitCode.
    RunResult r = RunProgram(command, {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"}, RunOptions{60000, "", false, {}, ""});
    if (r.exitCode != 0) {
        if (error != nullptr) {
            *error = "make-test-certs.sh failed (" + std::to_string(r.exitCode) + "): " + r.err;
        }
        return false;
    }
    // Set only on success, since every path in TestCerts is derived from dir.
    if (certs != nullptr) {
        certs->dir = dir;
    }
    return true;
}

} // namespace

bool MakeTestCerts(const std::string &dir, TestCerts *certs, std::string *error, const std::string &serverNames) {
    return RunCertScript(dir, certs, error, {serverNames});
}

bool MakeTestCertsWithAddresses(const std::string &dir, TestCerts *certs, const std::vector<std::string> &extraIps,
                                std::string *error) {
    // The subjectAltName list stays the first argument; each extra address follows as its own
    // argument.
    std::vector<std::string> arguments = {"IP:127.0.0.1,DNS:localhost"};
    arguments.insert(arguments.end(), extraIps.begin(), extraIps.end());
    return RunCertScript(dir, certs, error, arguments);
}

} // namespace qeltest
