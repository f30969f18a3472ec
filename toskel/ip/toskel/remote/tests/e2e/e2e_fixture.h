// Fixture of the remote-mode tests: a private folder per test with the
// emulated controller's state, the test certificates (made once per run),
// the emulated controller web server on a port it picks itself, and runs of
// `toskel -r 127.0.0.1:<port> ...` and of the local `toskel`.
#ifndef E2E_FIXTURE_H
#define E2E_FIXTURE_H

#include "e2e_process.h"

#include <gtest/gtest.h>

#include "qeltest/loopback.h"
#include <map>
#include <string>
#include <vector>

namespace e2e {

// One journal line of the web server: its name=value fields.
using JournalRecord = std::map<std::string, std::string>;

// The text that clears the progress line: CR, 77 blanks, CR.
extern const std::string kClearLine;
// A default account of the web server.
extern const std::string kUser;
extern const std::string kPassword;

class RemoteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static std::string Bin(const std::string &name);
    static std::string CertDir();

    // Environment of every child: the test's own state, pid file, trust
    // store and shortened waits, the legacy probe's port (one that refuses);
    // the library folder for the sanitizer tree.
    std::vector<std::string> Env() const;

    // Starts qel-webserver (stopping the one before) with a new journal, the
    // test's work and upload folders, the default account and certificate,
    // and the extra switches.  Returns the port it listens on (0 when it did
    // not come up).
    int StartServer(const std::vector<std::string> &switches, const std::string &cert = "server");
    void StopServer();

    // toskel -r <host_>:<port> [-u user -p password] args...
    RunResult Remote(const std::vector<std::string> &args, const RunOptions &options = {});
    RunResult RemoteAs(const std::vector<std::string> &credentials, const std::vector<std::string> &args,
                       const RunOptions &options = {});
    // The local toskel against the same emulated controller.
    RunResult Local(const std::vector<std::string> &args);

    std::vector<JournalRecord> Journal() const;
    // The journal records of one path (e.g. "exec"), in order.
    std::vector<JournalRecord> Requests(const std::string &pathWord) const;
    // The decoded command texts of the exec requests, in order.
    std::vector<std::string> Commands() const;

    std::string Path(const std::string &name) const { return dir_ + "/" + name; }

    std::string dir_;
    std::string host_ = "127.0.0.1"; // the -r address
    int port_ = 0;
    Background server_;
    // Where the legacy probe of every `toskel -r` goes: nothing answers there.
    qeltest::RefusedPort legacyPort_;

private:
    static std::string suiteDir_;
};

// Lines of a text with CR LF line ends turned into LF, and back (a controller's
// command output ends its lines with CR LF).
std::string Unix(const std::string &text);
std::string CrLf(const std::string &text);
// Mode bits of a file (-1 when it does not exist).
int FileMode(const std::string &path);
// Bytes of a given size that are not all alike (position-dependent).
std::string Pattern(size_t size, unsigned seed = 1);

} // namespace e2e

#endif
