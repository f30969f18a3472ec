#include "trevin_app.h"

#include "redirect.h"
#include "sslsocket.h"

#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <openssl/evp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {
void RealSleep(unsigned seconds) {
    unsigned left = seconds;
    while (left > 0)
        left = sleep(left);
}
} // namespace

void (*g_trevinSleep)(unsigned seconds) = RealSleep;
void TrevinSleep(unsigned seconds) {
    g_trevinSleep(seconds);
}

namespace {
TrevinSettings g_settings;
std::atomic<int> m_stopfd{0}, m_stopcd{0};
std::atomic<int> g_ejectWatcherRunning{0};
MediaRedirect *pFdRedir = nullptr;
MediaRedirect *pCdRedir = nullptr;

const char *const kReplyFiles[] = {"login.htm",   "create.asp",          "getzylsvnrevisions.asp",
                                   "cookies.txt", "getsessiontoken.asp", "getvmediacfg.asp",
                                   "logout.asp"};

// Private folder of the login's reply files; removed on every exit path.
char g_workDir[4096] = "";
char g_workPaths[8][4200];
char g_postFile[4200] = "";

void RemoveWorkDir() {
    if (!g_workDir[0])
        return;
    for (auto &path : g_workPaths)
        if (path[0])
            unlink(path);
    if (g_postFile[0])
        unlink(g_postFile);
    rmdir(g_workDir);
    g_workDir[0] = '\0';
}

void OnFatalSignal(int sig) {
    // Only async-signal-safe calls: the paths were prepared beforehand.
    if (g_workDir[0]) {
        for (auto &path : g_workPaths)
            if (path[0])
                unlink(path);
        if (g_postFile[0])
            unlink(g_postFile);
        rmdir(g_workDir);
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

std::string WorkPath(const char *name) {
    return std::string(g_workDir) + "/" + name;
}

bool IsIPv4(const char *t) {
    in_addr a;
    return inet_pton(AF_INET, t, &a) == 1;
}
bool IsIPv6(const char *t) {
    in6_addr a;
    return inet_pton(AF_INET6, t, &a) == 1;
}

void CopyCut(char *dst, size_t dstLen, const char *src, size_t maxChars) {
    size_t n = strnlen(src, maxChars);
    if (n >= dstLen)
        n = dstLen - 1;
    memcpy(dst, src, n);
    dst[n] = '\0';
}

bool HasControlChars(const std::string &v) {
    for (unsigned char c : v)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// Port text: its first 31 characters as a decimal number, refused outside 1..65535.
bool ParsePortText(const char *text, int &port) {
    char buf[32];
    CopyCut(buf, sizeof buf, text, 31);
    char *end = nullptr;
    errno = 0;
    long v = strtol(buf, &end, 10);
    if (end == buf || errno != 0 || v < 1 || v > 65535)
        return false;
    port = int(v);
    return true;
}
} // namespace

int TrevinExitStatus(int code) {
    switch (code) {
    case 1:
        return 111;
    case 3:
        return 2;
    case 5:
        return 122;
    case 7:
        return 107;
    case 8:
        return 108;
    case 9:
        return 113;
    default:
        return 1;
    }
}

void PrintVersion() {
    printf("Virtual Media Command Line Interface Version 2.9\n");
    printf("Copyright (c) the controller's maker. All rights reserved.\n");
    printf("Use is subject to the license terms of the controller software.\n");
}

void PrintUsuage() {
    printf("\nUsage 1: trevin -r <QEL-IP> -u <QEL-USER> -p <QEL-PASSWD> -f <FLOPPY-IMG> | -f <FD/USB Drive:\\\\>  | "
           "-c <ISO9660-IMG> | -c <CD/DVD Drive:\\\\>  [ -e ]  \n");
    printf("Usage 2: trevin -i \n");
    printf("\n");
    printf("Description:\n");
    printf("\t<QEL-IP>     - String of the form: 'QEL-IP[:https_port [Default port is 443]]'\n");
    printf("\t<QEL-USER>   - QEL user id with virtual media privilege\n");
    printf("\t<QEL-PASSWD> - QEL user password\n");
    printf("\t<ISO9660-IMG> <FLOPPY-IMG> - Bootable image files\n");
    printf("\t<CD/DVD Drive:\\\\> <FD/USB Drive:\\\\> - Valid CD/DVD and Floppy/USB drives \n");
    printf("\t[-e] - Enable encrypted data transfer through ssl\n");
    printf("\t[-i] - Interactive Mode\n");
    printf("\t[-v] - Version\n");
}

void PrintErr(int code, const char *text) {
    switch (code) {
    case 1:
        printf("Error (%d): Unable to connect to the Server : %s\n", code, text);
        printf("Please check your network/proxy settings \n");
        break;
    case 3:
        printf("Error (%d): Command line Error : %s \n", code, text);
        PrintUsuage();
        break;
    case 5:
        printf("Error (%d): %s\n", code, text);
        break;
    case 7:
        printf("Error (%d):Could not connect to Server or  Insufficient privilege to create temporary files in the "
               "current folder.You might not have administrator privileges or the current folder is Read-only.\n",
               code);
        break;
    case 8:
        printf("Error (%d): Command line Error : %s \n", code, text);
        break;
    case 9:
        printf("%s \n", text);
        break;
    default:
        printf("Error (%d): %s\n", code, text);
        break;
    }
    fflush(stdout);
    exit(TrevinExitStatus(code));
}

TrevinError ParseAddressValue(const char *value, TrevinSettings &s) {
    char v[1024];
    CopyCut(v, sizeof v, value, 1023);
    const char *open = strchr(v, '[');
    const char *close = open ? strchr(open, ']') : nullptr;
    const bool anyOpen = strchr(v, '[') != nullptr, anyClose = strchr(v, ']') != nullptr;
    if (open && close) {
        // bracket form: [IPv6 address][:port]
        const char *firstClose = strchr(v, ']');
        char addr[128];
        size_t len = size_t(firstClose - (v + 1));
        if (v[0] != '[' || firstClose < v + 1 || len >= sizeof addr)
            return {3, " Invalid IPv6 address and port No"};
        memcpy(addr, v + 1, len);
        addr[len] = '\0';
        if (!IsIPv6(addr))
            return {3, " Invalid IPv6 address and port No"};
        snprintf(s.m_ipaddr, sizeof s.m_ipaddr, "%s", addr);
        char rest[1024];
        snprintf(rest, sizeof rest, "%s", firstClose + 1);
        char *save = nullptr;
        char *tok = strtok_r(rest, ":", &save);
        if (tok && !ParsePortText(tok, s.m_sslPortNum))
            return {3, " Invalid IP address and port No"};
    } else if (anyOpen != anyClose) {
        // a lone bracket: the address stays as it was
    } else if (IsIPv6(v)) {
        CopyCut(s.m_ipaddr, sizeof s.m_ipaddr, v, 127);
    } else if (!strchr(v, ':')) {
        CopyCut(s.m_ipaddr, sizeof s.m_ipaddr, v, 127);
    } else {
        char work[1024];
        snprintf(work, sizeof work, "%s", v);
        char *save = nullptr;
        char *first = strtok_r(work, ":", &save);
        char *second = first ? strtok_r(nullptr, ":", &save) : nullptr;
        if (!first || !second)
            return {3, " Invalid IP address and port No"};
        CopyCut(s.m_ipaddr, sizeof s.m_ipaddr, first, 127);
        if (!ParsePortText(second, s.m_sslPortNum))
            return {3, " Invalid IP address and port No"};
    }
    if (!IsIPv4(s.m_ipaddr) && !IsIPv6(s.m_ipaddr))
        return {3, " Invalid IP address"};
    return {};
}

MediumForm ClassifyMedium(const char *value, bool floppy, char *stored, size_t storedLen, int &imageFlag) {
    char v[1024];
    CopyCut(v, sizeof v, value, 1023);
    char copy[1024];
    memcpy(copy, v, sizeof copy);
    size_t len = strlen(copy);
    for (size_t i = len >= 3 ? len - 3 : 0; i < len; ++i)
        copy[i] = char(tolower(static_cast<unsigned char>(copy[i])));
    const char *ext = strstr(copy, floppy ? ".img" : ".iso");
    if (ext && ext + 4 == copy + len) {
        imageFlag = 1;
        snprintf(stored, storedLen, "%s", v);
        return MediumForm::Image;
    }
    char work[1024];
    memcpy(work, copy, sizeof work);
    char *save = nullptr;
    const char *first = strtok_r(work, ":\\", &save);
    if (first && len == strlen(first) + 2) {
        imageFlag = 0;
        snprintf(stored, storedLen, "%c", toupper(static_cast<unsigned char>(v[0])));
        return MediumForm::DriveLetter;
    }
    if (floppy)
        imageFlag = strncmp(v, "/dev/", 5) == 0 ? 1 : 0;
    else
        imageFlag = 0;
    snprintf(stored, storedLen, "%s", v);
    return MediumForm::Path;
}

TrevinError ParseOptions(const std::vector<std::string> &args, TrevinSettings &s, OptionAction &action) {
    action = OptionAction::Run;
    if (args.size() == 1 && args[0] == "-i") {
        action = OptionAction::Interactive;
        return {};
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &w = args[i];
        const bool hasValue = i + 1 < args.size();
        const char *val = hasValue ? args[i + 1].c_str() : "";
        if (w == "-r") {
            if (!hasValue)
                return {3, " No ip is provided "};
            TrevinError e = ParseAddressValue(val, s);
            if (e)
                return e;
            ++i;
        } else if (w == "-u") {
            if (!hasValue)
                return {3, " No  User Name is provided "};
            CopyCut(s.g_usr_name, sizeof s.g_usr_name, val, 31);
            ++i;
        } else if (w == "-p") {
            if (!hasValue)
                return {3, " No Password is provided "};
            CopyCut(s.g_passwd, sizeof s.g_passwd, val, 19);
            ++i;
        } else if (w == "-f") {
            if (!hasValue)
                return {3, " No Floppy path is provided "};
            ClassifyMedium(val, true, s.FdImgIso, sizeof s.FdImgIso, s.IsFloppyImg);
            s.m_redirectFloppy = 1;
            ++i;
        } else if (w == "-c") {
            if (!hasValue)
                return {3, " No Cd path is provided "};
            ClassifyMedium(val, false, s.CdImgIso, sizeof s.CdImgIso, s.IsCDImg);
            s.m_redirectCd = 1;
            ++i;
        } else if (w == "-e") {
            s.encryption = 1;
        } else if (w == "-S") {
            if (!hasValue)
                return {3, " No Certificate Path is provided "};
            CopyCut(s.g_certPath, sizeof s.g_certPath, val, 1023);
            s.m_CertValidate = 1;
            ++i;
        } else if (w == "-v") {
            action = OptionAction::Version;
            return {};
        } else if (w == "-h") {
            action = OptionAction::Usage;
            return {};
        } else if (w == "-m") {
            action = OptionAction::Manual;
            return {};
        } else {
            return {3, "Invalid command line arguments "};
        }
    }
    if (args.size() < 8)
        return {3, "Invalid No of Arguments\n"};
    return {};
}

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
// ---- input of the dialogue and the menus ----

void DiscardLine() {
    int c;
    while ((c = getchar()) != EOF && c != '\n') {
    }
}

// One whitespace-delimited word of at most maxChars characters; false at end of input.
bool ReadWord(char *out, size_t outLen, size_t maxChars) {
    char format[32];
    snprintf(format, sizeof format, " %%%zus", maxChars < outLen ? maxChars : outLen - 1);
    out[0] = '\0';
    return scanf(format, out) == 1;
}

int get_choice() {
    for (;;) {
        char line[129];
        if (!fgets(line, sizeof line, stdin)) {
            fflush(stdout);
            TrevinSleep(1);
            clearerr(stdin);
            continue;
        }
        size_t len = strlen(line);
        if (len > 0 && line[len - 1] == '\n')
            line[--len] = '\0';
        else if (len == 128)
            DiscardLine();
        if (len <= 1)
            return int(static_cast<unsigned char>(line[0])) - '0';
        printf("Invalid Choice. Please select a valid one.\n");
    }
}

void ReadPasswordNoEcho(char *out, size_t outLen) {
    termios old{};
    bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= tcflag_t(~ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    ReadWord(out, outLen, 19);
    DiscardLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        printf("\n");
    }
}

void GetIpaddress(TrevinSettings &s) {
    printf("\nIP Address :");
    fflush(stdout);
    char word[64];
    ReadWord(word, sizeof word, 63);
    if (!strchr(word, ':'))
        CopyCut(s.m_ipaddr, sizeof s.m_ipaddr, word, 127);
    else if (IsIPv6(word))
        CopyCut(s.m_ipaddr, sizeof s.m_ipaddr, word, 127);
    else
        PrintErr(8, " Invalid IPv6 address ");
    if (!IsIPv4(s.m_ipaddr) && !IsIPv6(s.m_ipaddr))
        PrintErr(8, " Invalid IP address");
}

void GetPortNum(TrevinSettings &s) {
    DiscardLine();
    printf("Port Num[Press enter for Default port]: ");
    fflush(stdout);
    char line[256] = "";
    if (fgets(line, 255, stdin) && !strchr(line, '\n'))
        DiscardLine();
    long v = strtol(line, nullptr, 10);
    if (v == 0)
        s.m_sslPortNum = 443;
    else if (v < 0 || v > 65535)
        PrintErr(8, " Invalid port Number..");
    else
        s.m_sslPortNum = int(v);
}

void GetUserName(TrevinSettings &s) {
    printf("Username:");
    fflush(stdout);
    char word[1024];
    ReadWord(word, sizeof word, 1023);
    if (strlen(word) > 31)
        PrintErr(8, " Invalid Username Length..");
    size_t n = strnlen(word, sizeof s.g_usr_name - 1);
    memcpy(s.g_usr_name, word, n);
    s.g_usr_name[n] = '\0';
}

void GetPassword(TrevinSettings &s) {
    printf("Password:");
    fflush(stdout);
    ReadPasswordNoEcho(s.g_passwd, sizeof s.g_passwd);
    TrevinSleep(1);
}

void ReadMediumPath(TrevinSettings &s, bool floppy) {
    printf(floppy ? "Floppy Path:" : "CD/DVD Path:");
    fflush(stdout);
    char word[1024];
    ReadWord(word, sizeof word, 1023);
    if (floppy) {
        s.m_redirectFloppy = 1;
        ClassifyMedium(word, true, s.FdImgIso, sizeof s.FdImgIso, s.IsFloppyImg);
    } else {
        s.m_redirectCd = 1;
        MediumForm form = ClassifyMedium(word, false, s.CdImgIso, sizeof s.CdImgIso, s.IsCDImg);
        struct stat st;
        if (form == MediumForm::Path && stat(s.CdImgIso, &st) != 0 && errno == ENOENT)
            PrintErr(8, " Invalid drive or Image for CD ");
    }
    DiscardLine();
    TrevinSleep(1);
}

void GetMedia(TrevinSettings &s) {
    for (;;) {
        printf("Enter the media:\n1.Redirect Floppy/USB key \n2.Redirect CD/DVD \n"
               "3.Redirect Both (Floppy/USB key)/(CD/DVD) \n4.Quit \n");
        fflush(stdout);
        int c = get_choice();
        if (c == 1 || c == 3)
            ReadMediumPath(s, true);
        if (c == 2 || c == 3)
            ReadMediumPath(s, false);
        if (c >= 1 && c <= 3)
            return;
        if (c == 4) {
            fflush(stdout);
            exit(1);
        }
        printf("Invalid choice. Please select a valid one..\n");
        TrevinSleep(1);
    }
}

void PrintInteractionUsage(TrevinSettings &s) {
    for (;;) {
        printf("\nPlease Select a Choice.\n1.To Continue \n2.To Quit \n\nEnter the choice : ");
        fflush(stdout);
        int c = get_choice();
        if (c == 1)
            break;
        if (c == 2) {
            fflush(stdout);
            exit(0);
        }
        printf("Invalid choice.Please enter the right choice.\n ");
        TrevinSleep(1);
    }
    GetIpaddress(s);
    GetPortNum(s);
    GetUserName(s);
    GetPassword(s);
    GetMedia(s);
}

// ---- web login ----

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
    argv.push_back("--directory-prefix=" + std::string(g_workDir));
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
    snprintf(g_workDir, sizeof g_workDir, "%s/trevin.XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(g_workDir)) {
        g_workDir[0] = '\0';
        PrintErr(7, "");
    }
    for (size_t i = 0; i < sizeof kReplyFiles / sizeof kReplyFiles[0]; ++i)
        snprintf(g_workPaths[i], sizeof g_workPaths[i], "%s/%s", g_workDir, kReplyFiles[i]);
    snprintf(g_workPaths[7], sizeof g_workPaths[7], "%s/login.htm.1", g_workDir);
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

void WebLogin(TrevinSettings &s) {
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
    snprintf(g_postFile, sizeof g_postFile, "%s/post.XXXXXX", g_workDir);
    int pf = mkstemp(g_postFile);
    if (pf < 0)
        PrintErr(7, "");
    fchmod(pf, 0600);
    bool written = write(pf, body.data(), body.size()) == ssize_t(body.size());
    close(pf);
    if (!written) {
        unlink(g_postFile);
        PrintErr(7, "");
    }
    const std::string cookies = WorkPath("cookies.txt");
    rc = RunWget(later, s.m_sslPortNum, "/Applications/zorvUI/RPC/WEBSES/create.asp",
                 {"--keep-session-cookies", "--save-cookies", cookies, "--post-file=" + std::string(g_postFile)});
    unlink(g_postFile);
    g_postFile[0] = '\0';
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

// ---- stop menu and eject watcher ----

[[noreturn]] void EndProgram(int status) {
    // Redirection objects are released only when their thread has ended.
    if (pFdRedir && !floppythreadrunning)
        delete pFdRedir;
    if (pCdRedir && !cdromthreadrunning)
        delete pCdRedir;
    fflush(stdout);
    _exit(status);
}

void PrintMenu(const char *floppyFormat) {
    m_HandleEjectCmd = 0;
    m_stopcd = 0;
    m_stopfd = 0;
    printf("\nEnter the Media to be stopped from redirecting... \n");
    if (floppykiller)
        printf("Floppy/USB is not redirected at this time ..\n");
    if (cdromkiller)
        printf("CD/DVD is not redirected at this time ..\n");
    int n = 1;
    if (!floppykiller) {
        printf(floppyFormat, n);
        m_stopfd = n++;
    }
    if (!cdromkiller) {
        printf("%d.Cdrom/DVD  \n", n);
        m_stopcd = n;
    }
    fflush(stdout);
}

void *HandleEjectCommand(void *) {
    for (;;) {
        if (!floppyimage && !cdromimage) {
            if (floppykiller && cdromkiller)
                EndProgram(1);
            break;
        }
        while (!m_HandleEjectCmd) {
            fflush(stdout);
            TrevinSleep(1);
        }
        if (floppykiller && floppyimage) {
            pFdRedir->StopRedirection();
            floppyimage = 0;
        } else if (cdromkiller && cdromimage) {
            pCdRedir->StopRedirection();
            cdromimage = 0;
        }
        if (floppykiller && cdromkiller)
            EndProgram(1);
        PrintMenu("%d.Floppy/USB \n");
    }
    g_ejectWatcherRunning = 0;
    return nullptr;
}

int StopMenu() {
    for (;;) {
        if (floppykiller && cdromkiller) {
            printf("No media is redirected...Quiting... \n");
            return 1;
        }
        PrintMenu("%d.Floppy/USB  \n");
        if ((floppyimage || cdromimage) && !g_ejectWatcherRunning.exchange(1)) {
            pthread_t t;
            if (pthread_create(&t, nullptr, HandleEjectCommand, nullptr) == 0)
                pthread_detach(t);
            else
                g_ejectWatcherRunning = 0;
        }
        int c = get_choice();
        if (c == m_stopfd && !floppykiller)
            pFdRedir->StopRedirection();
        else if (c == m_stopcd && !cdromkiller)
            pCdRedir->StopRedirection();
        else
            printf("Invalid choice\n");
        if (floppykiller && cdromkiller)
            return 0;
    }
}
} // namespace

int TrevinMain(int argc, char **argv) {
    signal(SIGPIPE, SIG_IGN);
    umask(077);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    TrevinSettings &s = g_settings;
    std::vector<std::string> args(argv + 1, argv + argc);
    OptionAction action;
    TrevinError e = ParseOptions(args, s, action);
    if (e)
        PrintErr(e.code, e.text.c_str());
    switch (action) {
    case OptionAction::Version:
        PrintVersion();
        return 0;
    case OptionAction::Usage:
        PrintUsuage();
        return 0;
    case OptionAction::Manual:
        if (system("man trevin ") != 0) {
        }
        return 0;
    case OptionAction::Interactive:
        PrintVersion();
        PrintInteractionUsage(s);
        if (isatty(STDIN_FILENO))
            tcflush(STDIN_FILENO, TCIFLUSH);
        break;
    case OptionAction::Run:
        PrintVersion();
        break;
    }

    WebLogin(s);

    if (s.m_redirectCd) {
        pCdRedir = new CDRedirect(s.encryption, s.CdImgIso, s.m_ipaddr, s.m_session_token, s.m_CDPortNum, s.IsCDImg);
        pCdRedir->StartRedirection();
    } else {
        cdromkiller = 1;
    }
    if (s.m_redirectFloppy) {
        pFdRedir =
            new FDRedirect(s.encryption, s.FdImgIso, s.m_ipaddr, s.m_session_token, s.m_FDPortNum, s.IsFloppyImg);
        pFdRedir->StartRedirection();
    } else {
        floppykiller = 1;
    }
    if (s.m_redirectCd || s.m_redirectFloppy)
        TrevinSleep(3);
    EndProgram(StopMenu());
}
