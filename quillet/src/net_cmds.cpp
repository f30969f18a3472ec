// Network-address probes: each command calls one network-address function of the support library and
// prints its answer, errors included, on the output stream.
#include <cstdlib>
#include <cstring>

#include "quillet.h"
#include "txttree.h"
#include "vncmd_util.h"

namespace {

#define ADDRTYPE_OPT "(opt.) internet address type to get (unspec | ipv4 | ipv6)"
#define ADDRTYPE_REQ "(req.) internet address type (ipv4 | ipv6)"

const CmdParamRecord kInetListParams[] = {{"addrtype", SM_VT_STRING, 0, ADDRTYPE_OPT},
                                          {"count", SM_VT_U32, 0, "(opt.) number of entries to allocate for list"}};
const CmdParamRecord kNetToUtf8Params[] = {
    {"addrtype", SM_VT_STRING, 0, ADDRTYPE_REQ},
    {"addr", SM_VT_STRING, 0, "(req.) internet address binary hex string (e.g. 01020304)"},
    {"bufsize", SM_VT_U32, 0, "(opt.) buffer size in bytes to allocate for UTF8 string"}};
const CmdParamRecord kUtf8ToNetParams[] = {
    {"addrtype", SM_VT_STRING, 0, ADDRTYPE_REQ},
    {"addr", SM_VT_STRING, 0, "(req.) internet address UTF8 string (e.g. 1.2.3.4)"},
    {"bufsize", SM_VT_U32, 0, "(opt.) buffer size in bytes to allocate for binary address"}};
const CmdParamRecord kNetToAsciiParams[] = {
    {"addr", SM_VT_STRING, 0, "(req.) IPv4 address binary network string (e.g. 01020304)"},
    {"bufsize", SM_VT_U32, 0, "(opt.) buffer size in bytes to allocate for ASCII string"}};
const CmdParamRecord kAsciiToNetParams[] = {{"addr", SM_VT_STRING, 0, "(req.) IPv4 address ASCII string"}};
const CmdParamRecord kSuffixParams[] = {
    {"bufsize", SM_VT_U32, 0, "(opt.) buffer size in bytes to allocate for suffix"}};
const CmdParamRecord kIPListParams[] = {{"count", SM_VT_U32, 0, "(opt.) number of entries to allocate for list"}};
const CmdParamRecord kHostParams[] = {
    {"bufsize", SM_VT_U32, 0, "(opt.) buffer size in bytes to allocate for host name"}};

const CmdHelpRecord kInetListHelp = {"Get Internet address list", "Tests Internet address list support.",
                                     kInetListParams, 2};
const CmdHelpRecord kNetToUtf8Help = {"Convert internet address from binary network to UTF8 string format",
                                      "Tests internet address conversion support.", kNetToUtf8Params, 3};
const CmdHelpRecord kUtf8ToNetHelp = {"Convert internet address from UTF8 string to binary network format",
                                      "Tests internet address conversion support.", kUtf8ToNetParams, 3};
const CmdHelpRecord kNetToAsciiHelp = {"Convert IPv4 address from binary network to ASCII string format",
                                       "Tests IP address conversion support.", kNetToAsciiParams, 2};
const CmdHelpRecord kAsciiToNetHelp = {"Convert IPv4 address from ASCII string to binary network format",
                                       "Tests IP address conversion support.", kAsciiToNetParams, 1};
const CmdHelpRecord kSuffixHelp = {"Get DNS suffix", "Tests DNS suffix support.", kSuffixParams, 1};
const CmdHelpRecord kIPListHelp = {"Get IP address list", "Tests IP address list support.", kIPListParams, 1};
const CmdHelpRecord kUcs2HostHelp = {"Get host name in UCS2 format", "Tests host name support.", kHostParams, 1};
const CmdHelpRecord kHostHelp = {"Get host name", "Tests host name support.", kHostParams, 1};

u32 readU32(s32 n, char **p, const char *name, u32 fallback) {
    u32 v = fallback;
    if (SMNVPUTF8ToTypeValue(n, p, name, 1, &v, sizeof v, SM_VT_U32) != 0)
        v = fallback;
    return v;
}

// count entries of `size` bytes, counted in 64 bits; null when the allocation fails.
void *allocEntries(u32 count, u32 size) {
    u64 bytes = static_cast<u64>(count) * size;
    if (bytes > SIZE_MAX - 1)
        return nullptr;
    return std::calloc(1, static_cast<size_t>(bytes) + 1);
}

// The address type word of the two internet-address conversions: 1 or 2, else 0 after its message.
u32 requiredAddrType(CmdControl *c, s32 n, char **p) {
    const char *word = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "addrtype", 1);
    if (word == nullptr) {
        VnCmdOutf(c, "Error! addrtype parameter not specified\n");
        return 0;
    }
    if (std::strcmp(word, "ipv4") == 0)
        return SM_INET_ADDR_TYPE_IPV4;
    if (std::strcmp(word, "ipv6") == 0)
        return SM_INET_ADDR_TYPE_IPV6;
    VnCmdOutf(c, "Error! invalid addrtype value: '%s'\n", word);
    return 0;
}

const char *typeName(u32 type) {
    return type == SM_INET_ADDR_TYPE_IPV4 ? "IPv4" : type == SM_INET_ADDR_TYPE_IPV6 ? "IPv6" : "Unknown";
}

// The addr parameter; null after its message when missing (or empty, unless `emptyOk`).
const char *addrParam(CmdControl *c, s32 n, char **p, bool emptyOk) {
    const char *addr = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "addr", 1);
    if (addr == nullptr) {
        VnCmdOutf(c, "Error! addr parameter not specified\n");
        return nullptr;
    }
    if (*addr == '\0' && !emptyOk) {
        VnCmdOutf(c, "Error! addr value not specified\n");
        return nullptr;
    }
    return addr;
}

// A binary address written as hexadecimal text of exactly 2 * size characters, in the order written.
// 0 with the bytes, else the status to return after its message.
s32 hexAddr(CmdControl *c, const char *text, unsigned char *out, u32 size) {
    if (std::strlen(text) != 2 * static_cast<size_t>(size)) {
        VnCmdOutf(c, "Error! addr value should be %u hex characters\n", 2 * size);
        return 2;
    }
    u32 got = size;
    s32 st = SMXLTUTF8ToTypeValue(text, out, &got, SM_VT_BINARY);
    if (st != 0)
        VnCmdOutf(c, "Error! SMXLTUTF8ToTypeValue failed: status: %d\n", st);
    return st;
}

// One library call that fills a buffer of "bufsize" bytes (default `fallback`): `fill` (buffer, size in/out)
// gives the status, `show` (buffer, size) prints the success; a failure names `call`, and with `sizeLine` a
// buffer too small also prints the size required.
template <typename Fill, typename Show>
s32 bufferProbe(CmdControl *c, s32 n, char **p, u32 fallback, const char *call, bool sizeLine, Fill fill, Show show) {
    u32 size = readU32(n, p, "bufsize", fallback);
    void *buffer = allocEntries(size, 1);
    if (buffer == nullptr)
        return SM_STATUS_NO_MEMORY;
    s32 st = fill(buffer, &size);
    if (st == 0) {
        show(buffer, size);
    } else {
        VnCmdOutf(c, "Error! %s failed: status: %d\n", call, st);
        if (sizeLine && st == SM_STATUS_BUF_TOO_SMALL)
            VnCmdOutf(c, "Buffer size required: %u\n", size);
    }
    std::free(buffer);
    return st;
}

} // namespace

s32 CMDSMGetInetAddrList(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kInetListHelp, &done);
    if (done)
        return st;
    u32 type = SM_INET_ADDR_TYPE_UNSPEC;
    const char *word = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "addrtype", 1);
    if (word != nullptr) {
        if (std::strcmp(word, "unspec") == 0)
            type = SM_INET_ADDR_TYPE_UNSPEC;
        else if (std::strcmp(word, "ipv4") == 0)
            type = SM_INET_ADDR_TYPE_IPV4;
        else if (std::strcmp(word, "ipv6") == 0)
            type = SM_INET_ADDR_TYPE_IPV6;
        else {
            VnCmdOutf(c, "Error! invalid addrtype value: '%s'\n", word);
            return 2;
        }
    }
    u32 count = readU32(n, p, "count", 20);
    SMInetAddrStr *entries = static_cast<SMInetAddrStr *>(allocEntries(count, sizeof(SMInetAddrStr)));
    if (entries == nullptr)
        return SM_STATUS_NO_MEMORY;
    st = SMGetInetAddrStrList(type, &count, entries);
    if (st == 0) {
        VnCmdOutf(c, "Inet Addr count: %u\n", count);
        for (u32 i = 0; i < count; ++i)
            VnCmdOutf(c, "Inet Addr %u: %s: %s\n", i + 1, typeName(entries[i].addrType), entries[i].addr);
    } else {
        VnCmdOutf(c, "Error! SMGetINetAddrStrList failed: status: %d\n", st);
        if (st == SM_STATUS_BUF_TOO_SMALL)
            VnCmdOutf(c, "Count required: %u\n", count);
    }
    std::free(entries);
    return st;
}

s32 CMDSMInetAddrNetworkToUTF8(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kNetToUtf8Help, &done);
    if (done)
        return st;
    u32 type = requiredAddrType(c, n, p);
    if (type == 0)
        return 2;
    const char *addr = addrParam(c, n, p, false);
    if (addr == nullptr)
        return 2;
    unsigned char bytes[16] = {};
    u32 addrSize = type == SM_INET_ADDR_TYPE_IPV4 ? 4 : 16;
    st = hexAddr(c, addr, bytes, addrSize);
    if (st != 0)
        return st;
    return bufferProbe(
        c, n, p, 256, "SMInetAddrNetworkToUTF8", false,
        [&](void *b, u32 *size) {
            return SMInetAddrNetworkToUTF8(type, bytes, addrSize, static_cast<char *>(b), size);
        },
        [&](void *b, u32) { VnCmdOutf(c, "%s addr: '%s'\n", typeName(type), static_cast<char *>(b)); });
}

s32 CMDSMInetAddrUTF8ToNetwork(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kUtf8ToNetHelp, &done);
    if (done)
        return st;
    u32 type = requiredAddrType(c, n, p);
    if (type == 0)
        return 2;
    const char *addr = addrParam(c, n, p, true);
    if (addr == nullptr)
        return 2;
    return bufferProbe(
        c, n, p, type == SM_INET_ADDR_TYPE_IPV4 ? 4 : 16, "SMInetAddrUTF8ToNetwork", false,
        [&](void *b, u32 *size) { return SMInetAddrUTF8ToNetwork(type, addr, b, size); },
        [&](void *b, u32 size) {
            VnCmdOutf(c, "%s addr:\n", typeName(type));
            VnCmdDumpBufOutf(c, b, size);
        });
}

s32 CMDSMIPAddrNetworkToASCII(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kNetToAsciiHelp, &done);
    if (done)
        return st;
    const char *addr = addrParam(c, n, p, false);
    if (addr == nullptr)
        return 2;
    unsigned char bytes[4] = {};
    st = hexAddr(c, addr, bytes, sizeof bytes);
    if (st != 0)
        return st;
    u32 net;
    std::memcpy(&net, bytes, sizeof net);
    return bufferProbe(
        c, n, p, 16, "SMIPAddrNetworkToASCII", true,
        [&](void *b, u32 *size) { return SMIPAddrNetworkToASCII(net, static_cast<char *>(b), size); },
        [&](void *b, u32) { VnCmdOutf(c, "IP addr: '%s'\n", static_cast<char *>(b)); });
}

s32 CMDSMIPAddrASCIIToNetwork(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kAsciiToNetHelp, &done);
    if (done)
        return st;
    const char *addr = addrParam(c, n, p, false);
    if (addr == nullptr)
        return 2;
    u32 net = 0;
    st = SMIPAddrASCIIToNetwork(addr, &net);
    if (st == 0) {
        VnCmdOutf(c, "IP addr:\n");
        VnCmdDumpBufOutf(c, &net, sizeof net);
    } else {
        VnCmdOutf(c, "Error! SMIPAddrASCIIToNetwork failed: status: %d\n", st);
    }
    return st;
}

s32 CMDSMGetDNSSuffixName(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kSuffixHelp, &done);
    if (done)
        return st;
    return bufferProbe(
        c, n, p, 64, "SMGetDNSSuffixName", true,
        [](void *b, u32 *size) { return SMGetDNSSuffixNameName(static_cast<char *>(b), size); },
        [&](void *b, u32) { VnCmdOutf(c, "DNS suffix: '%s'\n", static_cast<char *>(b)); });
}

s32 CMDSMGetIPHostName(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kHostHelp, &done);
    if (done)
        return st;
    return bufferProbe(
        c, n, p, 64, "SMGetIPHostName", false,
        [](void *b, u32 *size) { return SMGetIPHostName(static_cast<char *>(b), size); },
        [&](void *b, u32) { VnCmdOutf(c, "Host name: '%s'\n", static_cast<char *>(b)); });
}

s32 CMDSMUCS2GetIPHostName(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kUcs2HostHelp, &done);
    if (done)
        return st;
    return bufferProbe(
        c, n, p, 128, "SMUCS2GetIPHostName", false,
        [](void *b, u32 *size) { return SMUCS2GetIPHostName(static_cast<u16 *>(b), size); },
        [&](void *b, u32 size) {
            VnCmdOutf(c, "Host name:\n");
            VnCmdDumpBufOutf(c, b, size);
        });
}

s32 CMDSMGetIPAddrList(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kIPListHelp, &done);
    if (done)
        return st;
    char host[64];
    u32 hostSize = sizeof host;
    st = SMGetIPHostName(host, &hostSize);
    if (st != 0)
        return st;
    u32 count = readU32(n, p, "count", 20);
    SMIPAddrStr *entries = static_cast<SMIPAddrStr *>(allocEntries(count, sizeof(SMIPAddrStr)));
    if (entries == nullptr)
        return SM_STATUS_NO_MEMORY;
    st = SMGetIPAddrStrList(host, &count, entries);
    if (st == 0) {
        VnCmdOutf(c, "IP Addr count: %u\n", count);
        for (u32 i = 0; i < count; ++i)
            VnCmdOutf(c, "IP Addr %u: %s\n", i + 1, entries[i].addr);
    } else {
        VnCmdOutf(c, "Error! SMGetIPAddrStrList failed: status: %d\n", st);
        if (st == SM_STATUS_BUF_TOO_SMALL)
            VnCmdOutf(c, "Count required: %u\n", count);
    }
    std::free(entries);
    return st;
}
