// trevin's web login through wget: the private folder of the replies, the
// certificate step, the login form, the session cookie and token and the
// virtual-media ports (the parsers of the replies are declared in trevin_app.h).
#include "trevin_internal.h"

#include "sslsocket.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace trevin;

namespace {

const char *const kReplyFiles[] = {"login.htm",   "create.asp",          "getzylsvnrevisions.asp",
                                   "cookies.txt", "getsessiontoken.asp", "getvmediacfg.asp",
                                   "logout.asp"};

// Removes the reply files, the post file and the folder.  Only
// async-signal-safe calls: the paths were prepared beforehand.
void RemoveWorkFiles() {
    for (auto &path : g_trevin.workPaths)
        if (path[0])
            unlink(path);
    if (g_trevin.postFile[0])
        unlink(g_trevin.postFile);
    rmdir(g_trevin.workDir);
}

void RemoveWorkDir() {
    if (!g_trevin.workDir[0])
        return;
    RemoveWorkFiles();
    g_trevin.workDir[0] = '\0';
}

void OnFatalSignal(int sig) {
    if (g_trevin.workDir[0])
        RemoveWorkFiles();
    signal(sig, SIG_DFL);
    raise(sig);
}

std::string WorkPath(const char *name) {
    return std::string(g_trevin.workDir) + "/" + name;
}

bool HasControlChars(const std::string &v) {
    for (unsigned char c : v)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

} // namespace

std::string FormEncode(const std::string &value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        if (isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

TrevinError ParseSessionCookie(const std::string &page, std::string &value) {
    size_t s = page.find("SESSION_COOKIE");
    size_t e = s == std::string::npos ? s : page.find("IPMI_PRIV", s);
    if (s == std::string::npos || e == std::string::npos)
        return {1, "Unable to find Session Cookie Info"};
    long len = long(e) - 3 - long(s + 19);
    if (len < 0 || len > 1024)
        return {5, "Buffer over flow"};
    value = page.substr(s + 19, size_t(len));
    if (HasControlChars(value))
        return {1, "Unable to find Session Cookie Info"};
    return {};
}

TrevinError RewriteCookieJar(const std::string &jar, const std::string &value, std::string &out) {
    std::string head = jar.substr(0, 1024);
    size_t pos = head.find("test");
    if (pos == std::string::npos)
        return {1, "Invalid Cookie file got"};
    std::string line = "SessionCookie\t" + value + "\r\n";
    if (line.size() > 99)
        line.resize(99);
    out = head.substr(0, pos) + line;
    if (out.size() > 1024)
        out.resize(1024);
    return {};
}

TrevinError ParseSessionToken(const std::string &page, std::string &token) {
    size_t s = page.find("SESSION_TOKEN");
    if (s == std::string::npos)
        return {1, ""};
    size_t e = page.find("},", s);
    // the token lies between 'SESSION_TOKEN' : ' and ' },; it must hold 1 to 16 characters
    if (e == std::string::npos || e < s + 21)
        return {1, " Cannot get the SessionToken Info "};
    token = page.substr(s + 18, e - 2 - (s + 18));
    if (token.size() > 16)
        token.resize(16);
    if (HasControlChars(token))
        return {1, " Cannot get the SessionToken Info "};
    return {};
}

TrevinError ParseVMediaPort(const std::string &page, const char *key, int &port, bool &found) {
    found = false;
    size_t pos = page.find(key);
    if (pos == std::string::npos)
        return {1, "Unable to get the VMedia Configurations\n"};
    std::string format = std::string(key) + "' : %7[^,],";
    char value[8] = "";
    if (sscanf(page.c_str() + pos, format.c_str(), value) != 1)
        return {1, "Unable to get the VMedia Configurations\n"};
    if (strlen(value) > 6)
        return {5, "Buffer over flow while getting port"};
    char *end = nullptr;
    long v = strtol(value, &end, 10);
    while (end && *end && isspace(static_cast<unsigned char>(*end)))
        ++end;
    // the floppy service listens on the next port, so both must be valid port numbers
    if (end == value || (end && *end) || v < 1 || v > 65534)
        return {1, "Unable to get the VMedia Configurations\n"};
    port = int(v);
    found = true;
    return {};
}

int safe_system(const std::vector<std::string> &argv) {
    if (argv.empty())
        return -1;
    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (clearenv() != 0 || setenv("PATH", "/sbin:/usr/sbin:/bin:/usr/bin", 1) != 0 ||
            setenv("IFS", " \t\n", 1) != 0)
            _exit(127);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

bool FileExists(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

void Delete_File(const char *name) {
    unlink(WorkPath(name).c_str());
}

// Reads at most limit + 1 bytes, so that an oversized reply can be recognised.
bool ReadSmallFile(const std::string &path, size_t limit, std::string &out) {
    out.clear();
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buf[2048];
    size_t n = fread(buf, 1, limit + 1 < sizeof buf ? limit + 1 : sizeof buf, f);
    fclose(f);
    out.assign(buf, n);
    return true;
}

struct WebTarget {
    std::string host;                  // URL host (IPv6 in brackets)
    std::vector<std::string> certOpts; // certificate options of the request
};

std::string UrlHost(const char *address) {
    return strchr(address, ':') ? "[" + std::string(address) + "]" : std::string(address);
}

int RunWget(const WebTarget &t, int port, const char *path, const std::vector<std::string> &extra) {
    std::vector<std::string> argv = {"wget", "--read-timeout=120", "--tries=2", "-q", "--no-verbose"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.insert(argv.end(), t.certOpts.begin(), t.certOpts.end());
    argv.push_back("--directory-prefix=" + std::string(g_trevin.workDir));
    argv.push_back("https://" + t.host + ":" + std::to_string(port) + path);
    return safe_system(argv);
}

// Reverse resolution of the controller's address to its short host name.
bool ResolveShortName(const char *address, std::string &name) {
    sockaddr_storage ss{};
    socklen_t len;
    if (IsIPv4(address)) {
        auto *sin = reinterpret_cast<sockaddr_in *>(&ss);
        sin->sin_family = AF_INET;
        inet_pton(AF_INET, address, &sin->sin_addr);
        len = sizeof *sin;
    } else {
        auto *sin6 = reinterpret_cast<sockaddr_in6 *>(&ss);
        sin6->sin6_family = AF_INET6;
        inet_pton(AF_INET6, address, &sin6->sin6_addr);
        len = sizeof *sin6;
    }
    char host[NI_MAXHOST];
    if (getnameinfo(reinterpret_cast<sockaddr *>(&ss), len, host, sizeof host, nullptr, 0, NI_NAMEREQD | NI_NOFQDN) !=
        0)
        return false;
    if (strcmp(host, address) == 0)
        return false;
    name = host;
    size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return !name.empty();
}

std::string Base64(const std::vector<uint8_t> &bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()), bytes.data(), int(bytes.size()));
    out.resize(size_t(n > 0 ? n : 0));
    return out;
}

void PrepareWorkDir() {
    const char *tmp = getenv("TMPDIR");
    snprintf(g_trevin.workDir, sizeof g_trevin.workDir, "%s/trevin.XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(g_trevin.workDir)) {
        g_trevin.workDir[0] = '\0';
        PrintErr(7, "");
    }
    for (size_t i = 0; i < sizeof kReplyFiles / sizeof kReplyFiles[0]; ++i)
        snprintf(g_trevin.workPaths[i], sizeof g_trevin.workPaths[i], "%s/%s", g_trevin.workDir, kReplyFiles[i]);
    snprintf(g_trevin.workPaths[7], sizeof g_trevin.workPaths[7], "%s/login.htm.1", g_trevin.workDir);
    atexit(RemoveWorkDir);
    struct sigaction sa {};
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

void Fail(const TrevinError &e) {
    if (e)
        PrintErr(e.code, e.text.c_str());
}

void CertificatePrompt() {
    printf("Server Certificate Verification failed.\nEnter \"Yes\" to Continue or Any other key to quit.  ");
    fflush(stdout);
    char word[64] = "";
    // Without a terminal nobody can answer: that counts as quitting, as does the end of input.
    if (!isatty(STDIN_FILENO) || !ReadWord(word, sizeof word, 63))
        PrintErr(9, "Quiting since Certificate Validation failed. ");
    for (char *p = word; *p; ++p)
        *p = char(toupper(static_cast<unsigned char>(*p)));
    if (strcmp(word, "YES") != 0)
        PrintErr(9, "Quiting since Certificate Validation failed. ");
    DiscardLine();
}

} // namespace

void trevin::WebLogin(TrevinSettings &s) {
    PrepareWorkDir();
    const std::string addrHost = UrlHost(s.m_ipaddr);
    const char *loginPage = "/Applications/zorvUI/login.htm";

    // Requests to the address: the -S file or else the default trust store (SSL_CERT_FILE when it is set).
    WebTarget first{addrHost, {}};
    const char *envCa = getenv("SSL_CERT_FILE");
    if (s.m_CertValidate)
        first.certOpts.push_back("--ca-certificate=" + std::string(s.g_certPath));
    else if (envCa && *envCa)
        first.certOpts.push_back("--ca-certificate=" + std::string(envCa));

    // 1. the login page must be reachable; a refused certificate is decided in the next step
    int rc = RunWget(first, s.m_sslPortNum, loginPage, {"--keep-session-cookies"});
    const bool refusedCert = rc == 5;
    if (!FileExists(WorkPath("login.htm")) && !refusedCert) {
        if (TlsVersionRefused(s.m_ipaddr, s.m_sslPortNum))
            printf("The controller's web server offers only an old TLS protocol version (or its legacy algorithms), "
                   "which this system does not accept\n");
        PrintErr(7, s.m_ipaddr);
    }
    Delete_File("login.htm");
    if (FileExists(WorkPath("login.htm")))
        PrintErr(7, s.m_ipaddr);

    // 2. certificate step
    WebTarget later = first;
    TlsPeerCheck tls;
    tls.mode = TlsPeerCheck::SystemStoreAddress;
    if (s.m_CertValidate) {
        std::string name;
        if (!ResolveShortName(s.m_ipaddr, name))
            PrintErr(9, "Could not resolve IP Address. Please register Pelmo in DNS. ");
        later.host = name;
        tls.mode = TlsPeerCheck::CaFileName;
        tls.caFile = s.g_certPath;
        tls.expectedName = name;
    }
    RunWget(later, s.m_sslPortNum, loginPage, {"--keep-session-cookies"});
    if (!FileExists(WorkPath("login.htm"))) {
        CertificatePrompt();
        // The user accepted this controller's key: later requests and the redirection pin it.
        std::vector<uint8_t> key = FetchPeerKeySha256(s.m_ipaddr, s.m_sslPortNum);
        if (key.empty())
            PrintErr(1, s.m_ipaddr);
        later.host = addrHost;
        later.certOpts = {"--no-check-certificate", "--pinnedpubkey=sha256//" + Base64(key)};
        tls.mode = TlsPeerCheck::PinnedKey;
        tls.pinnedKeySha256 = key;
    }
    Delete_File("login.htm");
    Delete_File("login.htm.1");
    SetTlsPeerCheck(tls);

    // 3. login form
    for (const char *f : {"create.asp", "getzylsvnrevisions.asp", "login.htm", "cookies.txt", "getsessiontoken.asp",
                          "getvmediacfg.asp"})
        Delete_File(f);
    const std::string body = "WEBVAR_USERNAME=" + FormEncode(s.g_usr_name) +
                             "&WEBVAR_PASSWORD=" + FormEncode(s.g_passwd) + "&WEBVAR_ISQVTLOGIN=0";
    snprintf(g_trevin.postFile, sizeof g_trevin.postFile, "%s/post.XXXXXX", g_trevin.workDir);
    int pf = mkstemp(g_trevin.postFile);
    if (pf < 0)
        PrintErr(7, "");
    fchmod(pf, 0600);
    bool written = write(pf, body.data(), body.size()) == ssize_t(body.size());
    close(pf);
    if (!written) {
        unlink(g_trevin.postFile);
        PrintErr(7, "");
    }
    const std::string cookies = WorkPath("cookies.txt");
    rc =
        RunWget(later, s.m_sslPortNum, "/Applications/zorvUI/RPC/WEBSES/create.asp",
                {"--keep-session-cookies", "--save-cookies", cookies, "--post-file=" + std::string(g_trevin.postFile)});
    unlink(g_trevin.postFile);
    g_trevin.postFile[0] = '\0';
    if (rc != 0)
        PrintErr(1, s.m_ipaddr);
    if (!FileExists(cookies))
        PrintErr(1, "No cookies are genrated..");
    if (!FileExists(WorkPath("create.asp")))
        PrintErr(1, "No create.asp file found");

    // 4. session cookie
    std::string page;
    ReadSmallFile(WorkPath("create.asp"), 1024, page);
    if (page.size() > 1024)
        PrintErr(5, "Buffer over flow during create.asp file read");
    std::string cookieValue;
    Fail(ParseSessionCookie(page, cookieValue));

    // 5. the jar line of the server's "test" cookie now carries the session cookie
    std::string jar, newJar;
    ReadSmallFile(cookies, 1023, jar);
    Fail(RewriteCookieJar(jar, cookieValue, newJar));
    if (FILE *f = fopen(cookies.c_str(), "wb")) {
        fwrite(newJar.data(), 1, newJar.size(), f);
        fclose(f);
    } else {
        printf("Unable to open the file for wrinting..\n");
    }
    const std::vector<std::string> loadCookies = {"--load-cookies", cookies};

    // 6. session token
    rc = RunWget(later, s.m_sslPortNum, "/Applications/zorvUI/RPC/getsessiontoken.asp", loadCookies);
    if (rc != 0)
        PrintErr(1, "Unable to create SessionToken.asp");
    if (!ReadSmallFile(WorkPath("getsessiontoken.asp"), 1024, page))
        PrintErr(1, " Cannot get the SessionToken Info ");
    if (page.size() > 1024)
        PrintErr(5, "Buffer over flow during SessionToken file read");
    std::string token;
    Fail(ParseSessionToken(page, token));
    snprintf(s.m_session_token, sizeof s.m_session_token, "%s", token.c_str());

    // 7. virtual-media ports; TLS whenever the controller offers its secure port
    RunWget(later, s.m_sslPortNum, "/Applications/zorvUI/RPC/getvmediacfg.asp", loadCookies);
    if (!ReadSmallFile(WorkPath("getvmediacfg.asp"), 1024, page))
        PrintErr(1, "Unable to get the VMedia Configurations");
    if (page.size() > 1024)
        PrintErr(5, "Buffer over flow during VMedia Configurations file read");
    int port = 0;
    bool secure = false;
    TrevinError secureErr = ParseVMediaPort(page, "V_STR_SECURE_PORT", port, secure);
    if (s.encryption) {
        Fail(secureErr);
    } else if (!secure) {
        bool plain = false;
        Fail(ParseVMediaPort(page, "V_STR_PORT", port, plain));
    }
    s.encryption = secure ? 1 : 0;
    s.m_CDPortNum = port;
    s.m_FDPortNum = port + 1;

    // 8. the web session ends before any redirection starts
    RunWget(later, s.m_sslPortNum, "/Applications/zorvUI/RPC/WEBSES/logout.asp", loadCookies);
    for (const char *f : {"create.asp", "getzylsvnrevisions.asp", "cookies.txt", "getsessiontoken.asp",
                          "getvmediacfg.asp", "logout.asp"})
        Delete_File(f);
    RemoveWorkDir();
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
}
