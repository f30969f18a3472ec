// trevin's interactive dialogue (-i) and the input of its menus.
#include "trevin_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace trevin {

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

} // namespace trevin

using namespace trevin;

namespace {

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

} // namespace

void trevin::PrintInteractionUsage(TrevinSettings &s) {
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
