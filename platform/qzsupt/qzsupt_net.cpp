// Network addresses of the support library: the host's interface addresses, conversions between binary
// network addresses and text, the host name and the DNS suffix of the resolver file.
#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <limits.h>
#include <netdb.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "qzsupt.h"
#include "qzsupt_ucs2.h"

namespace {

int familyOf(u32 addrType) {
    switch (addrType) {
    case SM_INET_ADDR_TYPE_IPV4:
        return AF_INET;
    case SM_INET_ADDR_TYPE_IPV6:
        return AF_INET6;
    default:
        return -1;
    }
}

u32 addrSizeOf(u32 addrType) {
    return addrType == SM_INET_ADDR_TYPE_IPV4 ? 4u : addrType == SM_INET_ADDR_TYPE_IPV6 ? 16u : 0u;
}

// Copies `text` with its NUL when it fits `*size`; else 16 with the size needed. Answers the size used.
s32 copyText(const std::string &text, char *out, u32 *size) {
    if (size == nullptr)
        return SM_STATUS_BAD_VALUE;
    u32 need = static_cast<u32>(text.size() + 1);
    if (out == nullptr || *size < need) {
        *size = need;
        return SM_STATUS_BUF_TOO_SMALL;
    }
    std::memcpy(out, text.c_str(), need);
    *size = need;
    return 0;
}

// The entries found, when the count given holds them all; else 16 and nothing written. *count gets the number.
template <typename Entry> s32 copyEntries(const std::vector<Entry> &found, u32 *count, Entry *entries) {
    u32 given = *count;
    *count = static_cast<u32>(found.size());
    if (found.size() > given || (entries == nullptr && !found.empty()))
        return SM_STATUS_BUF_TOO_SMALL;
    for (size_t k = 0; k < found.size(); ++k)
        entries[k] = found[k];
    return 0;
}

bool hostName(std::string &name) {
    char buf[HOST_NAME_MAX + 1];
    if (gethostname(buf, sizeof buf) != 0)
        return false;
    buf[sizeof buf - 1] = '\0';
    name = buf;
    return true;
}

} // namespace

extern "C" {

s32 SMGetInetAddrStrList(u32 addrType, u32 *count, SMInetAddrStr *entries) {
    if (count == nullptr || addrType > SM_INET_ADDR_TYPE_IPV6)
        return SM_STATUS_BAD_VALUE;
    struct ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return SM_STATUS_FAILED;
    std::vector<SMInetAddrStr> found;
    for (struct ifaddrs *i = list; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr == nullptr)
            continue;
        int family = i->ifa_addr->sa_family;
        SMInetAddrStr e = {};
        const void *bytes;
        if (family == AF_INET && addrType != SM_INET_ADDR_TYPE_IPV6) {
            e.addrType = SM_INET_ADDR_TYPE_IPV4;
            bytes = &reinterpret_cast<const struct sockaddr_in *>(i->ifa_addr)->sin_addr;
        } else if (family == AF_INET6 && addrType != SM_INET_ADDR_TYPE_IPV4) {
            e.addrType = SM_INET_ADDR_TYPE_IPV6;
            bytes = &reinterpret_cast<const struct sockaddr_in6 *>(i->ifa_addr)->sin6_addr;
        } else {
            continue;
        }
        if (inet_ntop(family, bytes, e.addr, sizeof e.addr) != nullptr)
            found.push_back(e);
    }
    freeifaddrs(list);
    return copyEntries(found, count, entries);
}

s32 SMInetAddrNetworkToUTF8(u32 addrType, const void *addr, u32 addrSize, char *text, u32 *size) {
    int family = familyOf(addrType);
    if (family < 0 || addr == nullptr || addrSize != addrSizeOf(addrType) || size == nullptr)
        return SM_STATUS_BAD_VALUE;
    char buf[INET6_ADDRSTRLEN];
    if (inet_ntop(family, addr, buf, sizeof buf) == nullptr)
        return SM_STATUS_FAILED;
    return copyText(buf, text, size);
}

s32 SMInetAddrUTF8ToNetwork(u32 addrType, const char *text, void *addr, u32 *size) {
    int family = familyOf(addrType);
    if (family < 0 || text == nullptr || size == nullptr)
        return SM_STATUS_BAD_VALUE;
    unsigned char buf[16];
    if (inet_pton(family, text, buf) != 1)
        return SM_STATUS_BAD_VALUE;
    u32 need = addrSizeOf(addrType);
    if (addr == nullptr || *size < need) {
        *size = need;
        return SM_STATUS_BUF_TOO_SMALL;
    }
    std::memcpy(addr, buf, need);
    *size = need;
    return 0;
}

s32 SMIPAddrNetworkToASCII(u32 addr, char *text, u32 *size) {
    return SMInetAddrNetworkToUTF8(SM_INET_ADDR_TYPE_IPV4, &addr, sizeof addr, text, size);
}

s32 SMIPAddrASCIIToNetwork(const char *text, u32 *addr) {
    u32 size = sizeof(u32);
    return addr == nullptr ? SM_STATUS_BAD_VALUE : SMInetAddrUTF8ToNetwork(SM_INET_ADDR_TYPE_IPV4, text, addr, &size);
}

s32 SMGetDNSSuffixNameName(char *text, u32 *size) {
    if (size == nullptr)
        return SM_STATUS_BAD_VALUE;
    const char *path = std::getenv(SM_RESOLV_CONF_ENV);
    std::ifstream in(path != nullptr && *path != '\0' ? path : "/etc/resolv.conf");
    if (!in)
        return SM_STATUS_FILE_NOT_FOUND;
    // the last "domain" or "search" line decides, as for the resolver; its first name is the suffix
    std::string line, suffix;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, name;
        if ((words >> key) && (key == "domain" || key == "search") && (words >> name) && name[0] != '#' &&
            name[0] != ';')
            suffix = name;
    }
    if (suffix.empty())
        return SM_STATUS_DATA_NOT_FOUND;
    return copyText(suffix, text, size);
}

s32 SMGetIPHostName(char *text, u32 *size) {
    std::string name;
    if (size == nullptr)
        return SM_STATUS_BAD_VALUE;
    if (!hostName(name))
        return SM_STATUS_FAILED;
    return copyText(name, text, size);
}

s32 SMUCS2GetIPHostName(u16 *text, u32 *size) {
    std::string name;
    std::u16string wide;
    if (size == nullptr)
        return SM_STATUS_BAD_VALUE;
    if (!hostName(name) || !qzsuptUtf8ToUcs2(name.c_str(), wide))
        return SM_STATUS_FAILED;
    u32 need = static_cast<u32>((wide.size() + 1) * 2);
    if (text == nullptr || *size < need) {
        *size = need;
        return SM_STATUS_BUF_TOO_SMALL;
    }
    wide.push_back(0);
    std::memcpy(text, wide.data(), need);
    *size = need;
    return 0;
}

s32 SMGetIPAddrStrList(const char *hostName, u32 *count, SMIPAddrStr *entries) {
    if (hostName == nullptr || count == nullptr)
        return SM_STATUS_BAD_VALUE;
    struct addrinfo hints = {};
    hints.ai_family = AF_INET; // a 16-byte entry holds an IPv4 text only
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo *res = nullptr;
    if (getaddrinfo(hostName, nullptr, &hints, &res) != 0)
        return SM_STATUS_FAILED;
    std::vector<SMIPAddrStr> found;
    for (struct addrinfo *a = res; a != nullptr; a = a->ai_next) {
        if (a->ai_family != AF_INET || a->ai_addr == nullptr)
            continue;
        SMIPAddrStr e = {};
        if (inet_ntop(AF_INET, &reinterpret_cast<const struct sockaddr_in *>(a->ai_addr)->sin_addr, e.addr,
                      sizeof e.addr) == nullptr)
            continue;
        bool seen = false;
        for (const SMIPAddrStr &f : found)
            seen = seen || std::strcmp(f.addr, e.addr) == 0;
        if (!seen)
            found.push_back(e);
    }
    freeaddrinfo(res);
    return copyEntries(found, count, entries);
}

} // extern "C"
