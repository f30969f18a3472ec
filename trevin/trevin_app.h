// Entry of trevin: options, dialogue, web login, redirection start, stop menu and eject watcher
// (one file each; see trevin_internal.h).
#pragma once

#include <string>
#include <vector>

// Run-wide settings, written by the option parser or the dialogue before the login.
struct TrevinSettings {
    char m_ipaddr[128] = "";
    int m_sslPortNum = 443;
    int m_CDPortNum = 5120;
    int m_FDPortNum = 5121;
    char g_usr_name[32] = "";
    char g_passwd[20] = "";
    char g_certPath[1024] = "";
    int m_CertValidate = 0;
    char m_session_token[18] = "";
    char FdImgIso[1024] = "";
    char CdImgIso[1024] = "";
    int IsFloppyImg = 0;
    int IsCDImg = 0;
    unsigned char m_redirectFloppy = 0;
    unsigned char m_redirectCd = 0;
    int encryption = 0;
};

// A failure to be reported through PrintErr.
struct TrevinError {
    int code = 0;
    std::string text;
    explicit operator bool() const { return code != 0; }
};

// Every wait of the program goes through this function, so that tests can shorten it.
extern void (*g_trevinSleep)(unsigned seconds);
void TrevinSleep(unsigned seconds);

// Exit status of an error code.
int TrevinExitStatus(int code);
[[noreturn]] void PrintErr(int code, const char *text);
void PrintVersion();
void PrintUsuage();

// Options (argv without the program name); code 0 when they were accepted.
enum class OptionAction { Run, Interactive, Version, Usage, Manual };
TrevinError ParseOptions(const std::vector<std::string> &args, TrevinSettings &s, OptionAction &action);
TrevinError ParseAddressValue(const char *value, TrevinSettings &s);
// Medium classification of -f (floppy) and -c (CD).
enum class MediumForm { Image, DriveLetter, Path };
MediumForm ClassifyMedium(const char *value, bool floppy, char *stored, size_t storedLen, int &imageFlag);

// Replies of the web login.
TrevinError ParseSessionCookie(const std::string &createAsp, std::string &value);
TrevinError RewriteCookieJar(const std::string &jar, const std::string &value, std::string &out);
TrevinError ParseSessionToken(const std::string &page, std::string &token);
TrevinError ParseVMediaPort(const std::string &page, const char *key, int &port, bool &found);
std::string FormEncode(const std::string &value);

// Runs a program with an argument vector and the reduced environment; its exit status, or -1.
int safe_system(const std::vector<std::string> &argv);

int TrevinMain(int argc, char **argv);
