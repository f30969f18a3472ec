// Help records, parameter validation and output streams.
#include "vncmd.h"

#include "safewrite.h"

#include <cstring>
#include <string>
#include <vector>
#include <strings.h>

namespace {

// Gives std::time the no-argument signature that VnCmdClockFn needs, so gClock can point at it
// directly.
time_t systemClock() {
    return std::time(nullptr);
}
VnCmdClockFn gClock = systemClock;

} // namespace

// Passing nullptr restores the system clock, so gClock never holds a null pointer and VnCmdOutErrf
// can call it without a check.
void VnCmdSetClock(VnCmdClockFn clock) {
    gClock = clock ? clock : systemClock;
}

// The common end of the output functions below. It returns the number of bytes written, time stamp
// included, or SM_STATUS_VNCMD_NOT_PRINTED when control or format is null. The caller owns args
// and calls va_end itself.
int VnCmdOutErrf(CmdControl *control, int errorFlag, u32, u32 priority, const char *format, va_list args) {
    if (control == nullptr || format == nullptr)
        return SM_STATUS_VNCMD_NOT_PRINTED;
    // The write runs in the export context saved at attach; the caller's context is put back
    // before the normal return. The null checks come first, so the early return has nothing to
    // restore.
    void *prev = SMSetExportContext(VnCmdModGetOrigECI());
    FILE *stream = errorFlag ? control->pErrStream : control->pOutStream;
    const char *path = errorFlag ? control->errPath : control->outPath;
    FILE *opened = nullptr;
    // A path stored without a stream is opened for this one call, in append mode so that
    // successive calls add to the file. If the open fails, stream stays null and the text goes to
    // stdout or stderr instead.
    if (stream == nullptr && path[0] != '\0') {
        opened = SafeWriteOpenInPlace(path, SAFEWRITE_APPEND);
        stream = opened;
    }
    if (stream == nullptr)
        stream = errorFlag ? stderr : stdout;
    int written = 0;
    // A stamp is written when the priority shares at least one time-stamp bit with the control's
    // flags. If the time can't be converted, the text is still printed, just without a stamp.
    if ((control->flags & VNCMD_TS_MASK) & priority) {
        time_t t = gClock();
        char stamp[32];
        struct tm tmv {};
        if (localtime_r(&t, &tmv) != nullptr && asctime_r(&tmv, stamp) != nullptr) {
            // asctime_r ends its 24 characters of text with a line feed at index 24; cutting it
            // there keeps the stamp and the text on one line.
            stamp[24] = '\0';
            int n = std::fprintf(stream, "[%s] ", stamp);
            if (n > 0)
                written += n;
        }
    }
    int n = std::vfprintf(stream, format, args);
    if (n > 0)
        written += n;
    // Flushing on each call makes the text visible at once and keeps its order against other
    // writers to the same target.
    std::fflush(stream);
    // Only the stream opened here is closed; the control's own streams and stdout or stderr stay
    // open for later calls.
    if (opened != nullptr)
        std::fclose(opened);
    SMResetExportContext(prev);
    return written;
}

int VnCmdOutf(CmdControl *control, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    int n = VnCmdOutErrf(control, 0, 0, VNCMD_PRIO_LOW, format, ap);
    va_end(ap);
    return n;
}

int VnCmdErrf(CmdControl *control, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    int n = VnCmdOutErrf(control, 1, 0, VNCMD_PRIO_LOW, format, ap);
    va_end(ap);
    return n;
}

// Each class bit in classMask must also be set in level. For example, 0x300 passes with level
// 0x380 but not with 0x80. A mask without class bits passes at any level.
static bool classEnabled(u32 classMask, u32 level) {
    u32 cls = classMask & VNCMD_CLASS_MASK;
    return (cls & level) == cls;
}

int VnCmdOutfv(CmdControl *control, u32 classMask, u32 level, const char *format, ...) {
    if (!classEnabled(classMask, level))
        return SM_STATUS_VNCMD_NOT_PRINTED;
    va_list ap;
    va_start(ap, format);
    // The one level argument does two jobs: its class bits decide above whether to print, and its
    // time-stamp bits become the priority that decides on a stamp.
    int n = VnCmdOutErrf(control, 0, 0, level & VNCMD_TS_MASK, format, ap);
    va_end(ap);
    return n;
}

int VnCmdErrfv(CmdControl *control, u32 classMask, u32 level, const char *format, ...) {
    if (!classEnabled(classMask, level))
        return SM_STATUS_VNCMD_NOT_PRINTED;
    va_list ap;
    va_start(ap, format);
    int n = VnCmdOutErrf(control, 1, 0, level & VNCMD_TS_MASK, format, ap);
    va_end(ap);
    return n;
}

int VnCmdOutNVLinef(CmdControl *control, const char *name, u32 width, const char *format, ...) {
    if (control == nullptr || format == nullptr)
        return SM_STATUS_VNCMD_NOT_PRINTED;
    // The precision of 62 limits the name and the width of 63 limits the padding, so the label
    // plus its terminator fits the 64 bytes. A 70-character name with width 80 gives 62 characters
    // and one space.
    if (width > 63)
        width = 63;
    char label[64];
    std::snprintf(label, sizeof label, "%-*.62s", static_cast<int>(width), name ? name : "");
    int a = VnCmdOutf(control, "%s", label);
    va_list ap;
    va_start(ap, format);
    int b = VnCmdOutErrf(control, 0, 0, VNCMD_PRIO_LOW, format, ap);
    va_end(ap);
    // A negative status from either part counts as zero, so the sum is the number of bytes that
    // were really written.
    return (a > 0 ? a : 0) + (b > 0 ? b : 0);
}

s32 VnCmdDumpBufOutf(CmdControl *control, const void *buffer, u32 size) {
    u32 need = 0;
    // The first call has no output buffer and only asks for the size, so "buffer too small" is the
    // expected answer here. Any other status ends the function and is returned as it is.
    s32 st = SMXLTTypeValueToUTF8(buffer, size, nullptr, &need, SM_VT_BINARY | SM_VT_MOD_HEXDUMP);
    if (st != SM_STATUS_BUF_TOO_SMALL)
        return st;
    char *text = static_cast<char *>(SMAllocMem(need));
    if (text == nullptr)
        return 0;
    st = SMXLTTypeValueToUTF8(buffer, size, text, &need, SM_VT_BINARY | SM_VT_MOD_HEXDUMP);
    if (st == 0)
        VnCmdOutf(control, "%s", text);
    SMFreeMem(text);
    return st;
}

// Appends one formatted message to control->errMssgs for VnCmdPrintParamErrMssg to print later.
// Formats longer than 127 characters and empty results are dropped silently.
void VnCmdControlAddErrorMssgf(CmdControl *control, const char *format, ...) {
    if (control == nullptr || format == nullptr || std::strlen(format) > 127)
        return;
    char buf[256];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n <= 0)
        return;
    // vsnprintf returns the full length even when it had to cut the text. Up to 255 characters fit
    // with the terminator; a longer message is reported on the error stream with its length and
    // raw format, and is not stored.
    if (n > 255) {
        VnCmdErrf(control, "VnCmdControlAddErrorMssgf: ERROR: buffer overflow with size (%d)\nMessage format is (%s)\n",
                  n, format);
        return;
    }
    if (control->errMssgs.pStr == nullptr)
        return;
    // The added 1 stores the terminator as well, which leaves the messages as consecutive
    // null-terminated strings. The loop in VnCmdPrintParamErrMssg depends on that.
    SMSSUTF8StrNCatUTF8Str(&control->errMssgs, buf, static_cast<u32>(n) + 1);
}

void VnCmdPrintParamErrMssg(CmdControl *control) {
    if (control == nullptr || control->errMssgs.pStr == nullptr)
        return;
    const char *p = control->errMssgs.pStr;
    const char *end = p + control->errMssgs.length;
    // Steps from one stored string to the next by its length plus the terminator, until the
    // recorded length is used up.
    while (p < end) {
        VnCmdOutf(control, "Error! %s\n", p);
        p += std::strlen(p) + 1;
    }
}

const char *VnCmdSMNativeVTypeToStr(u32 type) {
    switch (type & 0xFFFF) {
    case 0:
        return "BOOLN";
    case 1:
        return "s8";
    case 2:
        return "s16";
    case 3:
        return "s32";
    case 4:
        return "s64";
    case 5:
        return "u8";
    case 6:
        return "u16";
    case 7:
        return "u32";
    case 8:
        return "u64";
    case 9:
        return "d64";
    case 13:
        return "STRING";
    case 14:
        return "USTRING";
    case 33:
        return "S16";
    case 34:
        return "S32";
    case 35:
        return "S64";
    case 37:
        return "U16";
    case 38:
        return "U32";
    case 39:
        return "U64";
    case 40:
        return "D64";
    default:
        return "???";
    }
}

// Returns 1 when help was printed, which tells a handler to stop, and 0 when there was nothing to
// do. A nonzero force prints even without the help flag.
s32 VnCmdPrintHelpCmdParamListForce(CmdControl *control, const CmdHelpRecord *help, s32 force) {
    if (control == nullptr || help == nullptr)
        return 0;
    if (!(control->flags & VNCMD_FLAG_HELP) && !force)
        return 0;
    size_t nameLen = std::strlen(control->cmdName);
    // Pads the command name to a 20-character column: "echo" gets 16 spaces. A name of 20 or more
    // characters gets none, and the summary follows it directly.
    std::string pad(nameLen < 20 ? 20 - nameLen : 0, ' ');
    VnCmdOutf(control, "\nCOMMAND:\n");
    VnCmdOutf(control, "  %s", control->cmdName);
    VnCmdOutf(control, "%s", pad.c_str());
    VnCmdOutf(control, "%s\n", help->pSummary ? help->pSummary : "");
    VnCmdOutf(control, "\nPARAMETERS:\n");
    // "NONE" depends on the null pointer, not on the count: a non-null list with a count of 0
    // leaves the heading with nothing below it.
    if (help->pParams == nullptr) {
        VnCmdOutf(control, "  NONE\n");
    } else {
        for (u32 i = 0; i < help->paramCount; ++i) {
            const CmdParamRecord &p = help->pParams[i];
            const char *tn = VnCmdSMNativeVTypeToStr(p.type);
            // Name and type share 19 characters. "rc" with "s32" uses 5 and leaves 14 blanks; a
            // sum of exactly 19 leaves none. A longer pair gets a fixed 22 blanks, which also
            // keeps a negative size out of the string constructor.
            long gap = 19 - static_cast<long>(std::strlen(p.pName) + std::strlen(tn));
            std::string blanks(gap < 0 ? 22 : static_cast<size_t>(gap), ' ');
            VnCmdOutf(control, "%s%s=%s", "  ", p.pName, tn);
            VnCmdOutf(control, "%s", blanks.c_str());
            VnCmdOutf(control, "%s\n", p.pHelp ? p.pHelp : "");
        }
    }
    if (help->pComments != nullptr)
        VnCmdOutf(control, "\nCOMMENTS:\n%s\n", help->pComments);
    return 1;
}

s32 VnCmdPrintHelpCmdParamList(CmdControl *control, const CmdHelpRecord *help) {
    return VnCmdPrintHelpCmdParamListForce(control, help, 0);
}

// Returns 1 when every parameter is acceptable, also for an empty list, and 0 otherwise or when
// control is null. It goes on after a bad parameter so that each one gets its own message.
s32 VnCmdValidateInputParameter(CmdControl *control, s32 count, char **params, const CmdHelpRecord *help) {
    if (control == nullptr)
        return 0;
    if (count <= 0 || params == nullptr)
        return 1;
    s32 valid = 1;
    // Runs from last to first, so the messages are stored in reverse order of the command line.
    for (s32 i = count - 1; i >= 0; --i) {
        const char *arg = params[i];
        if (arg == nullptr)
            continue;
        // Compares only the first seven characters, so anything that begins with "command" is
        // skipped.
        if (std::strncmp(arg, "command", 7) == 0)
            continue;
        bool ok = false;
        if (help != nullptr && help->pParams != nullptr) {
            for (u32 j = 0; j < help->paramCount && !ok; ++j) {
                const char *name = help->pParams[j].pName;
                size_t len = std::strlen(name);
                // The name must match in full and in case, followed by exactly one '='. With the
                // name "rc", "rc=" and "rc=1" pass, while "rcx=1" and "rc==1" fail. The tests run
                // left to right, so arg[len + 1] is read only after arg[len] proved to be '='.
                ok = std::strncmp(arg, name, len) == 0 && arg[len] == '=' && arg[len + 1] != '=';
            }
        }
        if (!ok) {
            VnCmdControlAddErrorMssgf(control, "invalid parameter: %s", arg);
            valid = 0;
        }
    }
    return valid;
}

// The validator quotes a rejected argument in full, so secret values have to be masked before it
// sees them. secretNames must end with a null pointer.
s32 VnCmdValidateSecretParameters(CmdControl *control, s32 count, char **params, const CmdHelpRecord *help,
                                  const char *const *secretNames) {
    if (count <= 0 || params == nullptr || secretNames == nullptr)
        return VnCmdValidateInputParameter(control, count, params, help);
    // validate a copy in which each secret value is replaced by a mask that keeps its validity
    std::vector<std::string> masked(static_cast<size_t>(count));
    // The pointers refer to the strings in masked, which has its full size from the start, so no
    // later growth can move them.
    std::vector<char *> copy(static_cast<size_t>(count) + 1, nullptr);
    for (s32 i = 0; i < count; ++i) {
        std::string arg = params[i] ? params[i] : "";
        for (const char *const *s = secretNames; *s != nullptr; ++s) {
            size_t len = std::strlen(*s);
            if (arg.size() > len && strncasecmp(arg.c_str(), *s, len) == 0 && arg[len] == '=') {
                // Keeps a second '=' because the validator rejects on it: "pw=abc" becomes
                // "pw=***" and passes as before, while "pw==abc" becomes "pw==***" and still
                // fails.
                arg = arg.substr(0, len + 1) + (arg.size() > len + 1 && arg[len + 1] == '=' ? "=" : "") + "***";
                break;
            }
        }
        masked[static_cast<size_t>(i)] = arg;
        copy[static_cast<size_t>(i)] = params[i] ? masked[static_cast<size_t>(i)].data() : nullptr;
    }
    return VnCmdValidateInputParameter(control, count, copy.data(), help);
}

// Searches without regard to case and skips index 0, the program name. A nonzero flag returns the
// matching argument in the caller's spelling, zero returns the argument after it, or nullptr when
// the key is last. The first match decides.
const char *VnCmdGetArgKeyValue(s32 count, char **args, const char *key, s32 flag) {
    if (count <= 1 || args == nullptr || key == nullptr)
        return nullptr;
    for (s32 i = 1; i < count; ++i) {
        if (args[i] != nullptr && strcasecmp(args[i], key) == 0) {
            if (flag)
                return args[i];
            return i + 1 < count ? args[i + 1] : nullptr;
        }
    }
    return nullptr;
}

// Compares whole arguments, so "x" does not match "x=1". Null entries are skipped.
s32 VnCmdNVPIsUTF8ParamPresent(s32 count, char **args, const char *text, s32 caseInsensitive) {
    if (text == nullptr || args == nullptr)
        return 0;
    for (s32 i = count - 1; i >= 0; --i) {
        if (args[i] == nullptr)
            continue;
        if (caseInsensitive ? strcasecmp(args[i], text) == 0 : std::strcmp(args[i], text) == 0)
            return 1;
    }
    return 0;
}

// The list is a row of null-terminated strings closed by an empty one. Ignoring case takes a
// caseInsensitive of exactly 1; other values compare exactly.
s32 NNSVContainsString(const char *list, const char *text, s32 caseInsensitive) {
    if (list == nullptr || *list == '\0' || text == nullptr)
        return 0;
    for (const char *p = list; *p != '\0'; p += std::strlen(p) + 1) {
        if (caseInsensitive == 1 ? strcasecmp(p, text) == 0 : std::strcmp(p, text) == 0)
            return 1;
    }
    return 0;
}

// With no parameter list, the validator rejects each argument that does not begin with "command".
const CmdHelpRecord gCMDHelloHelp = {"", nullptr, nullptr, 0};

s32 CMDHello(CmdControl *control, s32 count, char **params) {
    // Help comes first: once it is printed, the parameters are not looked at and the status is 0.
    if (VnCmdPrintHelpCmdParamList(control, &gCMDHelloHelp))
        return 0;
    if (!VnCmdValidateInputParameter(control, count, params, &gCMDHelloHelp))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    char name[] = "ambrel.exe";
    char *dot = std::strchr(name, '.');
    if (dot != nullptr)
        *dot = '\0';
    VnCmdOutf(control, "Hello from %s\n", name);
    return 0;
}
