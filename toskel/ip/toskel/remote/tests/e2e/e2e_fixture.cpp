#include "e2e_fixture.h"

#include "qeltest/certs.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace e2e {

const std::string kClearLine = "\r" + std::string(77, ' ') + "\r";
const std::string kUser = "root";
const std::string kPassword = "Qel-pass7";

std::string RemoteTest::suiteDir_;

namespace {

const std::string kBinDir = QEL_BIN_DIR;
const std::string kLibDir = QEL_LIB_DIR;
const std::string kSourceDir = QEL_SOURCE_DIR;

using qeltest::HaveOpenssl;

std::string Unescape(const std::string &v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 >= v.size()) {
            out += v[i];
            continue;
        }
        char c = v[++i];
        switch (c) {
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 'x':
            if (i + 2 < v.size()) {
                out += static_cast<char>(std::stoi(v.substr(i + 1, 2), nullptr, 16));
                i += 2;
            }
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A sanitizer report in a child's output fails the test, whatever else the
// test expects of that output.
void ExpectNoSanitizerReport(const std::string &text, const std::string &what) {
    for (const char *marker : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"}) {
        EXPECT_EQ(text.find(marker), std::string::npos) << what << " reported:\n" << text;
    }
}

} // namespace

void RemoteTest::SetUpTestSuite() {
    if (!HaveOpenssl()) {
        return;
    }
    char tmpl[] = "/tmp/toskel-remote-e2e-certs-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        return;
    }
    suiteDir_ = tmpl;
    std::string error;
    if (!qeltest::MakeTestCerts(suiteDir_, nullptr, &error)) {
        ADD_FAILURE() << error;
    }
}

void RemoteTest::TearDownTestSuite() {
    if (!suiteDir_.empty()) {
        std::error_code ec;
        fs::remove_all(suiteDir_, ec);
        suiteDir_.clear();
    }
}

void RemoteTest::SetUp() {
    if (!HaveOpenssl()) {
        GTEST_SKIP() << "the openssl command is not installed";
    }
    ASSERT_TRUE(fs::exists(CertDir() + "/ca.pem")) << "no test certificates";
    ASSERT_GT(legacyPort_.Port(), 0);
    char tmpl[] = "/tmp/toskel-remote-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    for (const char *sub : {"emu", "work", "uploads", "tmp"}) {
        fs::create_directories(dir_ + "/" + sub);
    }
}

void RemoteTest::TearDown() {
    StopServer();
    if (!dir_.empty() && !HasFailure()) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    } else if (!dir_.empty()) {
        std::cerr << "test folder kept: " << dir_ << "\n";
    }
}

std::string RemoteTest::Bin(const std::string &name) {
    return kBinDir + "/" + name;
}

std::string RemoteTest::CertDir() {
    return suiteDir_;
}

std::vector<std::string> RemoteTest::Env() const {
    return {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=" + dir_, "TMPDIR=" + dir_ + "/tmp",
            "QEL_EMULATOR_STATE=" + dir_ + "/emu", "TOSKEL_PID_FILE=" + dir_ + "/toskel.pid",
            "TOSKEL_STANDALONE_FILE=" + dir_ + "/standalone", "SSL_CERT_FILE=" + CertDir() + "/ca.pem",
            "TOSKEL_SLEEP_DIVISOR=50", "TOSKEL_LEGACY_PORT=" + std::to_string(legacyPort_.Port()),
            // A sanitized program's dlopen does not see its run path.
            "LD_LIBRARY_PATH=" + kLibDir};
}

int RemoteTest::StartServer(const std::vector<std::string> &switches, const std::string &cert) {
    StopServer();
    const std::string portFile = Path("port");
    std::error_code ec;
    fs::remove(portFile, ec);
    // a new journal for every server
    fs::remove(Path("journal"), ec);
    std::vector<std::string> command = {Bin("qel-webserver"),
                                        "--cert",
                                        CertDir() + "/" + cert + ".pem",
                                        "--key",
                                        CertDir() + "/" + cert + ".key",
                                        "--account",
                                        kUser + ":" + kPassword,
                                        "--toskel",
                                        Bin("toskel"),
                                        "--journal",
                                        Path("journal"),
                                        "--port-file",
                                        portFile,
                                        "--work-dir",
                                        Path("work"),
                                        "--upload-dir",
                                        Path("uploads"),
                                        "--idle-timeout",
                                        "60"};
    command.insert(command.end(), switches.begin(), switches.end());
    if (!server_.Start(command, Env(), Path("server.log"))) {
        ADD_FAILURE() << "qel-webserver did not start";
        return 0;
    }
    if (!WaitFor([&] { return fs::exists(portFile) || !server_.Running(); }, 30000) || !fs::exists(portFile)) {
        ADD_FAILURE() << "qel-webserver did not come up: " << ReadFile(Path("server.log"));
        server_.Stop();
        return 0;
    }
    port_ = std::atoi(ReadFile(portFile).c_str());
    return port_;
}

void RemoteTest::StopServer() {
    if (server_.Pid() > 0) {
        server_.Stop();
        ExpectNoSanitizerReport(ReadFile(Path("server.log")), "qel-webserver");
    }
}

RunResult RemoteTest::Remote(const std::vector<std::string> &args, const RunOptions &options) {
    return RemoteAs({"-u", kUser, "-p", kPassword}, args, options);
}

RunResult RemoteTest::RemoteAs(const std::vector<std::string> &credentials, const std::vector<std::string> &args,
                               const RunOptions &options) {
    std::vector<std::string> command = {Bin("toskel"), "-r", host_ + ":" + std::to_string(port_)};
    command.insert(command.end(), credentials.begin(), credentials.end());
    command.insert(command.end(), args.begin(), args.end());
    RunResult r = RunChild(command, Env(), options);
    ExpectNoSanitizerReport(r.out + r.err, "toskel -r");
    return r;
}

RunResult RemoteTest::Local(const std::vector<std::string> &args) {
    std::vector<std::string> command = {Bin("toskel")};
    command.insert(command.end(), args.begin(), args.end());
    RunResult r = RunChild(command, Env());
    ExpectNoSanitizerReport(r.out + r.err, "toskel");
    return r;
}

std::vector<JournalRecord> RemoteTest::Journal() const {
    std::vector<JournalRecord> records;
    std::istringstream in(ReadFile(Path("journal")));
    std::string line;
    while (std::getline(in, line)) {
        JournalRecord rec;
        size_t start = 0;
        while (start <= line.size()) {
            size_t tab = line.find('\t', start);
            std::string field = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            size_t eq = field.find('=');
            if (eq != std::string::npos) {
                rec[field.substr(0, eq)] = Unescape(field.substr(eq + 1));
            }
            if (tab == std::string::npos) {
                break;
            }
            start = tab + 1;
        }
        if (!rec.empty()) {
            records.push_back(rec);
        }
    }
    return records;
}

std::vector<JournalRecord> RemoteTest::Requests(const std::string &pathWord) const {
    std::vector<JournalRecord> out;
    for (const auto &rec : Journal()) {
        auto p = rec.find("path");
        if (p != rec.end() && p->second == "/cgi-bin/" + pathWord) {
            out.push_back(rec);
        }
    }
    return out;
}

std::vector<std::string> RemoteTest::Commands() const {
    std::vector<std::string> out;
    for (const auto &rec : Requests("exec")) {
        auto c = rec.find("cmd");
        out.push_back(c == rec.end() ? std::string() : c->second);
    }
    return out;
}

std::string Unix(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string CrLf(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

int FileMode(const std::string &path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return -1;
    }
    return static_cast<int>(st.st_mode & 07777);
}

std::string Pattern(size_t size, unsigned seed) {
    std::string s(size, '\0');
    unsigned x = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>((x >> 16) & 0xff);
    }
    return s;
}

} // namespace e2e
