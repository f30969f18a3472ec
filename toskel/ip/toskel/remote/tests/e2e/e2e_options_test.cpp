// Command lines that toskel refuses or answers before it connects anywhere:
// a plain listener on the -r port proves that no connection was made.
#include "e2e_fixture.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace e2e {
namespace {

// A TCP listener on 127.0.0.1 with a port of its own choosing.
class Listener {
public:
    Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0 && listen(fd_, 8) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) == 0) {
            port_ = ntohs(a.sin_port);
            fcntl(fd_, F_SETFL, O_NONBLOCK);
        }
    }
    ~Listener() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int Port() const { return port_; }
    // Connections that arrived so far (each is accepted and closed).
    int Accepted() {
        int n = 0;
        for (;;) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) {
                return n;
            }
            close(c);
            ++n;
        }
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

class RemoteOptions : public RemoteTest {};

TEST_F(RemoteOptions, RefusedOrAnsweredWithoutConnecting) {
    Listener listener;
    ASSERT_GT(listener.Port(), 0);
    const std::string address = "127.0.0.1:" + std::to_string(listener.Port());
    struct Case {
        const char *name;
        std::vector<std::string> args;
        int exitCode;
        std::string err; // exact standard error
        std::string outHas;
    };
    const std::vector<Case> cases = {
        // an option whose value is missing at the end of the line
        {"r without value", {"-r"}, 2, "ERROR: Invalid option -r specified\n", ""},
        {"u without value", {"-r", address, "-u"}, 2, "ERROR: Invalid option -u specified\n", ""},
        {"p without value", {"-r", address, "-u", "root", "-p"}, 2, "ERROR: Invalid option -p specified\n", ""},
        // -t is not one of the remote options
        {"t refused", {"-r", address, "-t", "1", "getsysinfo"}, 2, "ERROR: Invalid option -t specified\n", ""},
        {"unknown option", {"-r", address, "-x", "getsysinfo"}, 2, "ERROR: Invalid option -x specified\n", ""},
        // no subcommand: the banner with the remote usage
        {"no subcommand", {"-r", address, "-u", "root", "-p", "pw"}, 0, "", "Remote TOSKEL usage syntax:\n"},
        {"version", {"-r", address, "version"}, 0, "", "TOSKEL version "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> command = {Bin("toskel")};
        command.insert(command.end(), c.args.begin(), c.args.end());
        RunResult r = RunChild(command, Env());
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_EQ(r.err, c.err);
        if (!c.outHas.empty()) {
            EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
        }
        EXPECT_EQ(listener.Accepted(), 0) << "connected although the line was refused";
    }
}

} // namespace
} // namespace e2e
