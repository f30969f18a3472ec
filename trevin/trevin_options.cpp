// trevin's options: the command line, the address and medium forms, the
// usage and version texts and the error report with its exit status.
#include "trevin_internal.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace trevin;

namespace trevin {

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

} // namespace trevin

namespace {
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
