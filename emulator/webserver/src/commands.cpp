// Commands received by /cgi-bin/exec: the forms a controller answers itself
// (table answers) and everything else run with the local toskel against the
// emulated controller, in a private folder that holds the uploaded files.
#include "webserver.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <poll.h>
#include <regex.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace websrv {

namespace {

constexpr size_t kMaxOutput = 1024 * 1024;
// The file of a received configuration section in the folder of its local run (no upload's file word has a '.').
const char kSectionFile[] = "section.cfg";

const struct {
    const char *tag;
    const char *words[2];
} kTagWords[] = {
    {"QELSSLCERT1", {"sslcertfile", "usercertfile"}},
    {"QELSSLPVTKEY1", {"pvtkeyfile", nullptr}},
    {"QELKRBKEYTAB1", {"krbkeytabfile", nullptr}},
    {"QELPKSSHAUTHKEY1", {"sshpkauthkeyfile", nullptr}},
    {"QELEDID", {"edidfile", nullptr}},
    {"QELBOOTBLOCK", {"bootblockfile", nullptr}},
};

ExecResult Answer(uint32_t cmdrc, const std::string &output) {
    ExecResult r;
    r.cmdrc = cmdrc;
    r.output = output;
    r.source = "table";
    return r;
}

// Options of a controller command: "-x value" pairs and flags.
struct Words {
    std::map<std::string, std::string> values;
    std::vector<std::string> flags;
    bool ok = true;

    Words(const std::vector<std::string> &words, const std::string &withValue, const std::string &flagLetters) {
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string &w = words[i];
            if (w.size() != 2 || w[0] != '-') {
                ok = false;
                continue;
            }
            if (withValue.find(w[1]) != std::string::npos) {
                if (i + 1 >= words.size()) {
                    ok = false;
                    break;
                }
                values[w] = words[++i];
            } else if (flagLetters.find(w[1]) != std::string::npos) {
                flags.push_back(w);
            } else {
                ok = false;
            }
        }
    }
    bool Has(const std::string &name) const {
        return values.count(name) != 0 || std::find(flags.begin(), flags.end(), name) != flags.end();
    }
    std::string Get(const std::string &name) const {
        auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    }
    bool Number(const std::string &name, unsigned long lo, unsigned long hi, unsigned long &v) const {
        return ParseUnsigned(Get(name), hi, v) && v >= lo;
    }
};

std::string ReplaceValue(const std::string &text, const std::string &key, const std::string &value) {
    std::string out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t at = line.find(key + "=");
        if (!value.empty() && at != std::string::npos) {
            line = line.substr(0, at + key.size() + 1) + value;
        }
        out += line + "\n";
    }
    return out;
}

} // namespace

std::vector<std::string> FileWordsOfTag(const std::string &tag) {
    for (const auto &t : kTagWords) {
        if (tag == t.tag) {
            std::vector<std::string> words;
            for (const char *w : t.words) {
                if (w) {
                    words.push_back(w);
                }
            }
            return words;
        }
    }
    return {tag};
}

std::string MakeCsr(const std::string &keyFile) {
    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(keyFile.c_str(), "r"), std::fclose);
    if (!f) {
        return {};
    }
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY *)> key(PEM_read_PrivateKey(f.get(), nullptr, nullptr, nullptr),
                                                        EVP_PKEY_free);
    std::unique_ptr<X509_REQ, void (*)(X509_REQ *)> req(X509_REQ_new(), X509_REQ_free);
    if (!key || !req) {
        return {};
    }
    X509_NAME *name = X509_REQ_get_subject_name(req.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("qel-emulated"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("QEL Test"), -1, -1, 0);
    if (X509_REQ_set_pubkey(req.get(), key.get()) != 1 || X509_REQ_sign(req.get(), key.get(), EVP_sha256()) <= 0) {
        return {};
    }
    std::unique_ptr<BIO, int (*)(BIO *)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio || PEM_write_bio_X509_REQ(bio.get(), req.get()) != 1) {
        return {};
    }
    char *data = nullptr;
    long len = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(len));
}

CommandRunner::CommandRunner(const Options &options, const std::map<std::string, Upload> &uploads,
                             const std::string &serverCert, RunnerState &state)
    : options_(options), uploads_(uploads), serverCert_(serverCert), state_(state) {}

bool CommandRunner::FileWordPresent(const std::string &word) const {
    for (const auto &[tag, upload] : uploads_) {
        if (!upload.complete) {
            continue;
        }
        for (const auto &w : FileWordsOfTag(tag)) {
            if (w == word) {
                return true;
            }
        }
    }
    return false;
}

ExecResult CommandRunner::Run(const std::string &command) {
    for (const auto &answer : options_.cmdAnswers) {
        // the whole text must match; a bad pattern never matches
        regex_t re;
        if (regcomp(&re, ("^(" + answer.pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
            continue;
        }
        const bool match = regexec(&re, command.c_str(), 0, nullptr, 0) == 0;
        regfree(&re);
        if (match) {
            return Answer(answer.cmdrc, answer.output);
        }
    }
    std::vector<std::string> words = SplitCommandLine(command);
    if (words.size() < 2 || words[0] != "toskel") {
        return Answer(1, "ERROR: Invalid command.\n");
    }
    words.erase(words.begin());
    bool handled = false;
    ExecResult r = Table(command, words, handled);
    if (handled) {
        return r;
    }
    return RunLocal(words);
}

ExecResult CommandRunner::Table(const std::string &command, const std::vector<std::string> &words, bool &handled) {
    handled = true;
    const std::string &sub = words[0];
    if (sub == "getconfig") {
        ExecResult r = GetConfig(words);
        if (!r.source.empty()) {
            return r;
        }
    } else if (sub == "config" && command.find('\n') != std::string::npos) {
        return Config(command);
    } else if (options_.logRecords.count(sub)) {
        return Logs(words);
    } else if (sub == "sslcertupload" || sub == "sslkeyupload" || sub == "usercertupload" || sub == "krbkeytabupload" ||
               sub == "sshpkauth" || sub == "edid" || sub == "bootblock") {
        return Uploaded(words);
    } else if (sub == "sslcertdownload") {
        Words w(words, "ft", "");
        unsigned long type = 0;
        if (!w.ok || w.Get("-f") != "sslcertfile" || !w.Number("-t", 1, 3, type)) {
            return Answer(1, "ERROR: Invalid certificate type or file.\n");
        }
        if (serverCert_.empty()) {
            return Answer(1, "ERROR: No certificate is installed.\n");
        }
        return Answer(0, serverCert_);
    } else if (sub == "sslcsrgen") {
        Words w(words, "ft", "sg");
        unsigned long type = 0;
        if (!w.ok || (w.Has("-t") && !w.Number("-t", 1, 255, type))) {
            return Answer(1, "ERROR: Invalid option.\n");
        }
        if (w.Has("-s") && !w.Has("-g") && !w.Has("-f")) {
            return Answer(0, state_.csrGenerated ? "CSR generated.\n" : "No CSR has been generated.\n");
        }
        if (w.Has("-g") && !w.Has("-s") && !w.Has("-f")) {
            state_.csr = MakeCsr(options_.key);
            if (state_.csr.empty()) {
                return Answer(1, "ERROR: CSR generation failed.\n");
            }
            state_.csrGenerated = true;
            return Answer(0, "");
        }
        if (w.Get("-f") == "csrfile" && !w.Has("-s") && !w.Has("-g")) {
            if (!state_.csrGenerated) {
                return Answer(1, "ERROR: No CSR has been generated.\n");
            }
            return Answer(0, state_.csr);
        }
        return Answer(1, "ERROR: Invalid option.\n");
    } else if (sub == "testkmsconnectivity") {
        Words w(words, "p", "");
        unsigned long profile = 0;
        if (!w.ok || !w.Number("-p", 1, 255, profile)) {
            return Answer(1, "ERROR: Invalid user profile.\n");
        }
        return Answer(0, "Connection to the key management server succeeded.\n");
    } else if (sub == "sslresetcfg") {
        if (words.size() != 1) {
            return Answer(1, "ERROR: Invalid option.\n");
        }
        ExecResult r = Answer(0, "");
        r.drop = options_.dropSslresetcfg;
        return r;
    }
    handled = false;
    return {};
}

ExecResult CommandRunner::GetConfig(const std::vector<std::string> &words) {
    if (words.size() == 2 && words[1] == "-h") {
        ExecResult r;
        if (options_.toskel.empty()) {
            r = Answer(0, "cfgLanNetworking\ncfgSerial\ncfgUserAdmin\nidQelInfo\n");
        } else {
            r = RunLocal(words);
        }
        if (r.cmdrc == 0) {
            r.output = "Available Configuration Groups:\n" + r.output;
        }
        r.source = "table";
        return r;
    }
    if (words.size() == 5 && words[1] == "-f" && words[3] == "-g") {
        if (words[2].empty() || words[2].find('/') != std::string::npos || words[2][0] == '.') {
            return Answer(1, "ERROR: Invalid file name.\n");
        }
        ExecResult r = RunLocal(words, words[2]);
        r.source = "table";
        return r;
    }
    if (words.size() == 3 && words[1] == "-g" && (words[2] == "idQelInfo" || words[2] == "idqelinfo") &&
        (!options_.qelType.empty() || !options_.qelVersion.empty())) {
        ExecResult r = RunLocal({"getconfig", "-g", "idQelInfo"});
        r.output = ReplaceValue(ReplaceValue(r.output, "idQelType", options_.qelType), "idQelVersionInfo",
                                options_.qelVersion);
        r.source = "table";
        return r;
    }
    return {};
}

ExecResult CommandRunner::Config(const std::string &command) {
    // "toskel config -f [-c ]-g NAME\n" then the object lines
    std::string rest = command;
    auto take = [&rest](const std::string &prefix) {
        if (rest.compare(0, prefix.size(), prefix) != 0) {
            return false;
        }
        rest.erase(0, prefix.size());
        return true;
    };
    const bool headOk = take("toskel config -f ");
    const bool verify = headOk && take("-c ");
    if (!headOk || !take("-g ")) {
        return Answer(1, "ERROR: Invalid configuration command.\n");
    }
    const size_t newline = rest.find('\n');
    const std::string group = rest.substr(0, newline);
    if (newline == std::string::npos || group.empty() || group.find(' ') != std::string::npos) {
        return Answer(1, "ERROR: Invalid configuration command.\n");
    }
    const std::string lines = rest.substr(newline + 1);
    std::istringstream in(lines);
    std::string line;
    unsigned keys = 0;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        size_t eq = line.find('=');
        if (eq == 0 || eq == std::string::npos) {
            return Answer(1, "ERROR: Invalid object line: " + line + "\n");
        }
        ++keys;
    }
    bool rejected = std::find(options_.rejectSections.begin(), options_.rejectSections.end(), group) !=
                        options_.rejectSections.end() &&
                    (verify || !options_.rejectVerifyOnly);
    if (rejected) {
        return Answer(1, "ERROR: Configuration of group " + group + " failed.\n");
    }
    ExecResult r = Answer(0, "");
    r.note = (verify ? "verified=" : "applied=") + group + "\tkeys=" + std::to_string(keys);
    if (!verify && !options_.toskel.empty()) {
        // The section is also applied to the emulated controller, as a file of its own for the local
        // `config -f`; the answer stays the table's, whatever that run says.
        std::string file = "[" + group + "]\n" + lines;
        if (file.back() != '\n') {
            file += '\n';
        }
        const ExecResult local = RunLocal({"config", "-f", kSectionFile}, {}, {{kSectionFile, file}});
        r.note += "\tlocalrc=" + Hex(local.cmdrc);
    }
    return r;
}

ExecResult CommandRunner::Uploaded(const std::vector<std::string> &words) {
    const std::string &sub = words[0];
    const std::string missing = "ERROR: The uploaded file was not found.\n";
    unsigned long v = 0;
    if (sub == "sslcertupload" || sub == "sslkeyupload") {
        Words w(words, "fktep", "");
        if (!w.ok || !FileWordPresent(w.Get("-f")) || (w.Has("-k") && !FileWordPresent(w.Get("-k")))) {
            return Answer(w.ok ? 1 : 2, w.ok ? missing : "ERROR: Invalid option.\n");
        }
        if (!w.Number("-t", 1, sub == "sslkeyupload" ? 255 : 4, v)) {
            return Answer(1, "ERROR: Invalid certificate type.\n");
        }
        if (w.Get("-e") == "2" && w.Get("-p").empty()) {
            return Answer(1, "ERROR: A PIN is required for a PKCS#12 certificate.\n");
        }
        return Answer(0, sub == "sslkeyupload" ? "Key uploaded.\n" : "Certificate uploaded.\n");
    }
    if (sub == "usercertupload") {
        Words w(words, "fti", "");
        if (!w.ok || !FileWordPresent(w.Get("-f"))) {
            return Answer(1, w.ok ? missing : "ERROR: Invalid option.\n");
        }
        if (!w.Number("-t", 1, 2, v) || !w.Number("-i", 1, 16, v)) {
            return Answer(1, "ERROR: Invalid certificate type or user index.\n");
        }
        return Answer(0, "Certificate uploaded.\n");
    }
    if (sub == "krbkeytabupload") {
        Words w(words, "f", "");
        if (!w.ok || !FileWordPresent(w.Get("-f"))) {
            return Answer(1, w.ok ? missing : "ERROR: Invalid option.\n");
        }
        return Answer(0, "Keytab uploaded.\n");
    }
    if (sub == "sshpkauth") {
        Words w(words, "ikptf", "vd");
        if (!w.ok || !w.Has("-i")) {
            return Answer(1, "ERROR: Invalid option.\n");
        }
        if (w.Has("-v")) {
            return Answer(0, "Key " + w.Get("-k") + ": no key installed.\n");
        }
        if (w.Has("-d")) {
            return Answer(0, "Key deleted.\n");
        }
        if (w.Has("-f") && !FileWordPresent("sshpkauthkeyfile")) {
            return Answer(1, missing);
        }
        if (!w.Has("-f") && !w.Has("-t")) {
            return Answer(1, "ERROR: A key (-t) or a key file (-f) is required.\n");
        }
        return Answer(0, "Key uploaded.\n");
    }
    if (sub == "edid") {
        if (words.size() != 2 || words[1] != "update") {
            return Answer(1, "ERROR: Invalid edid action.\n");
        }
        return FileWordPresent("edidfile") ? Answer(0, "EDID update completed successfully.\n") : Answer(1, missing);
    }
    // bootblock
    if (words.size() == 1) {
        return Answer(0, "Bootblock version: 1.00.00\n");
    }
    if (words.size() == 2 && words[1] == "-u") {
        return FileWordPresent("bootblockfile") ? Answer(0, "Bootblock update completed successfully.\n")
                                                : Answer(1, missing);
    }
    return Answer(1, "ERROR: Invalid option.\n");
}

ExecResult CommandRunner::Logs(const std::vector<std::string> &words) {
    Words w(words, "csdm", "iAERo");
    const unsigned records = options_.logRecords.at(words[0]);
    unsigned long count = 0;
    unsigned long start = 1;
    unsigned long delay = 0;
    if (!w.ok || (w.Has("-c") && !w.Number("-c", 1, 1000000, count)) ||
        (w.Has("-s") && !w.Number("-s", 1, 1000000, start)) || (w.Has("-d") && !w.Number("-d", 0, 1000000, delay))) {
        return Answer(1, "ERROR: Invalid option.\n");
    }
    if (w.Has("-m")) {
        unsigned long module = 0;
        const std::string m = w.Get("-m");
        if (m.rfind("server-", 0) != 0 || !ParseUnsigned(m.substr(7), 16, module)) {
            return Answer(1, "ERROR: Invalid module.\n");
        }
    }
    if (w.Has("-i")) {
        return Answer(0, "Total Records: " + std::to_string(records) + "\n");
    }
    if (!w.Has("-c")) {
        count = records;
    }
    if (records == 0) {
        return Answer(0, "");
    }
    if (start > records) {
        return Answer(1, "ERROR: The starting record exceeds the number of records.\n");
    }
    std::string out;
    for (unsigned long i = start; i < start + count && i <= records; ++i) {
        out += "Record " + std::to_string(i) + ": " + words[0] + " test record " + std::to_string(i) + "\n";
    }
    return Answer(0, out);
}

ExecResult CommandRunner::RunLocal(const std::vector<std::string> &args, const std::string &readBack,
                                   const std::map<std::string, std::string> &files) {
    ExecResult r;
    r.source = "toskel";
    r.cmdrc = 1;
    if (options_.toskel.empty()) {
        r.output = "ERROR: no toskel configured\n";
        return r;
    }
    std::string base = options_.workDir;
    if (base.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        base = tmp && *tmp ? tmp : "/tmp";
    }
    std::string pattern = base + "/qel-websrv-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        r.output = "ERROR: cannot make a working folder\n";
        return r;
    }
    const std::string folder = name.data();
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } cleanup{folder};

    for (const auto &[tag, upload] : uploads_) {
        if (!upload.complete) {
            continue;
        }
        for (const auto &word : FileWordsOfTag(tag)) {
            std::ofstream out(folder + "/" + word, std::ios::binary);
            out.write(upload.data.data(), static_cast<std::streamsize>(upload.data.size()));
        }
    }
    for (const auto &[file, text] : files) {
        std::ofstream out(folder + "/" + file, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

    // Everything the child needs is made before fork: only exec-safe calls follow it.
    std::vector<std::string> argStore;
    argStore.push_back(options_.toskel);
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &a : argStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char **e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "TOSKEL_PID_FILE=", 16) != 0) {
            envStore.emplace_back(*e);
        }
    }
    envStore.push_back("TOSKEL_PID_FILE=" + folder + "/toskel.pid");
    std::vector<char *> envp;
    for (auto &e : envStore) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    // fds: the child's output; failed: the errno of a child that could not start toskel
    int fds[2];
    int failed[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        r.output = "ERROR: pipe failed\n";
        return r;
    }
    if (pipe2(failed, O_CLOEXEC) != 0) {
        close(fds[0]);
        close(fds[1]);
        r.output = "ERROR: pipe failed\n";
        return r;
    }
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        close(failed[0]);
        close(failed[1]);
        r.output = "ERROR: fork failed\n";
        return r;
    }
    if (pid == 0) {
        int null = open("/dev/null", O_RDONLY);
        if (null >= 0 && dup2(null, 0) >= 0 && dup2(fds[1], 1) >= 0 && dup2(fds[1], 2) >= 0 &&
            chdir(folder.c_str()) == 0) {
            execve(argv[0], argv.data(), envp.data());
        }
        const int error = errno;
        ssize_t ignored = write(failed[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    close(fds[1]);
    close(failed[1]);
    int startError = 0;
    ssize_t startRead;
    do {
        startRead = read(failed[0], &startError, sizeof startError);
    } while (startRead < 0 && errno == EINTR);
    close(failed[0]);
    if (startRead == static_cast<ssize_t>(sizeof startError)) {
        close(fds[0]);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        r.cmdrc = WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status)) : 1;
        r.output = "ERROR: cannot run " + options_.toskel + ": " + std::strerror(startError) + "\n";
        return r;
    }
    std::string output;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options_.execTimeout);
    bool timedOut = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || g_stopping) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        int n = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (n < 0 && errno != EINTR) {
            break;
        }
        if (n <= 0) {
            continue;
        }
        char buf[4096];
        ssize_t got = read(fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        if (output.size() < kMaxOutput) {
            output.append(buf, static_cast<size_t>(std::min<ssize_t>(got, kMaxOutput - output.size())));
        }
    }
    close(fds[0]);
    if (timedOut) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        r.cmdrc = 1;
        r.output = output + "ERROR: the command timed out\n";
        return r;
    }
    r.cmdrc = WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status)) : 1;
    r.output = output;
    if (!readBack.empty()) {
        std::ifstream in(folder + "/" + readBack, std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            r.output = text.str();
        } else if (r.cmdrc == 0) {
            r.cmdrc = 1;
        }
    }
    return r;
}

} // namespace websrv
