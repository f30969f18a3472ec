// Named semaphore and mutex commands: create or open an object by name, take it, hold it, let it go.
#include <cstring>

#include "quillet.h"
#include "vncmd_util.h"

namespace {

const CmdParamRecord kSemOpenParams[] = {
    {"semname", SM_VT_STRING, 0, "(req.) Semaphore name"},
    {"sleepsecs", SM_VT_U32, 0, "(opt.) Number of seconds to sleep after semaphore acquired"},
};
const CmdParamRecord kSemCreateParams[] = {
    {"semname", SM_VT_STRING, 0, "(req.) Semaphore name"},
    {"adminaccess", SM_VT_STRING, 0, "(opt.) Administrator access type"},
    {"poweraccess", SM_VT_STRING, 0, "(opt.) Power User access type"},
    {"useraccess", SM_VT_STRING, 0, "(opt.) User access type"},
    {"initialcnt", SM_VT_S32, 0, "(opt.) Initial count"},
    {"sleepsecs", SM_VT_U32, 0, "(opt.) Number of seconds to sleep after semaphore acquired"},
};
const CmdParamRecord kMtxOpenParams[] = {
    {"mtxname", SM_VT_STRING, 0, "(req.) Mutex name"},
    {"sleepsecs", SM_VT_U32, 0, "Number of seconds to sleep after mutex acquired"},
};
const CmdParamRecord kMtxCreateParams[] = {
    {"mtxname", SM_VT_STRING, 0, "(req.) Mutex name"},
    {"adminaccess", SM_VT_STRING, 0, "(opt.) Administrator access type"},
    {"poweraccess", SM_VT_STRING, 0, "(opt.) Power User access type"},
    {"useraccess", SM_VT_STRING, 0, "(opt.) User access type"},
    {"sleepsecs", SM_VT_U32, 0, "(opt.) Number of seconds to sleep after mutex acquired"},
};
const char kAccessComment[] = "Supported access types: all, readonly, readwrite, readexecute";
const CmdHelpRecord kSemOpenHelp = {"Open a semaphore", "", kSemOpenParams, 2};
const CmdHelpRecord kSemCreateHelp = {"Create a semaphore", kAccessComment, kSemCreateParams, 6};
const CmdHelpRecord kMtxOpenHelp = {"Open a mutex", "", kMtxOpenParams, 2};
const CmdHelpRecord kMtxCreateHelp = {"Create a mutex", kAccessComment, kMtxCreateParams, 5};

// The longest single wait of an acquire, so that an exit of the module ends it soon.
const s32 kAcquireSliceMs = 250;

// Reads the three access parameters into the attribute word; false (after the message) for a bad value.
bool readAccess(CmdControl *c, s32 n, char **p, u32 *word) {
    struct Class {
        const char *name;
        u32 shift;
    } classes[] = {{"adminaccess", 24}, {"poweraccess", 16}, {"useraccess", 8}};
    struct Value {
        const char *word;
        u32 field;
    } values[] = {{"all", 0x1}, {"readonly", 0x2}, {"readwrite", 0x6}, {"readexecute", 0xA}};
    *word = 0;
    for (const Class &cl : classes) {
        const char *v = SMNVPGetUTF8ParamValueByUTF8Name(n, p, cl.name, 1);
        if (v == nullptr)
            continue;
        u32 field = 0;
        for (const Value &val : values)
            if (std::strcmp(v, val.word) == 0)
                field = val.field;
        if (field == 0) {
            VnCmdErrf(c, "Invalid %s value\n", cl.name);
            return false;
        }
        *word |= field << cl.shift;
    }
    return true;
}

u32 readU32(s32 n, char **p, const char *name, u32 fallback) {
    u32 v = 0;
    return SMNVPUTF8ToTypeValue(n, p, name, 1, &v, sizeof v, SM_VT_U32) == 0 ? v : fallback;
}

// What tells the four commands apart.
struct NamedCommand {
    bool semaphore;
    bool create;
    const CmdHelpRecord *help;
    const char *nameParam;
    u32 defaultSleep;
};

s32 acquire(bool semaphore, void *h) {
    while (true) {
        s32 st = semaphore ? SMSemaphoreAcquireWait(h, kAcquireSliceMs) : SMMutexLock(h, kAcquireSliceMs);
        if (st != SM_STATUS_TIMEOUT)
            return st;
        if (VnCmdIsModuleExiting())
            return SM_STATUS_TIMEOUT;
    }
}

// Holds for the seconds given, in pieces of the framework's pause; an exit of the module ends it early.
void hold(u32 seconds) {
    u64 left = static_cast<u64>(seconds) * 1000;
    while (left > 0 && !VnCmdIsModuleExiting()) {
        s32 piece = left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<s32>(left);
        u64 start = SMRefTicksGet();
        VnCmdModExitListenerPause(piece);
        u64 spent = SMRefTicksGet() - start;
        left = spent >= left ? 0 : left - spent;
    }
}

s32 runNamed(CmdControl *c, s32 n, char **p, const NamedCommand &cmd) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, cmd.help, &done);
    if (done)
        return st;
    const char *what = cmd.semaphore ? "Semaphore" : "Mutex";
    const char *lower = cmd.semaphore ? "semaphore" : "mutex";
    const char *name = SMNVPGetUTF8ParamValueByUTF8Name(n, p, cmd.nameParam, 1);
    if (name == nullptr) {
        VnCmdErrf(c, "Error! %s name not specified\n", what);
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    u32 access = 0;
    if (cmd.create && !readAccess(c, n, p, &access))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    s32 count = 1;
    if (cmd.semaphore && cmd.create && SMNVPUTF8ToTypeValue(n, p, "initialcnt", 1, &count, sizeof count, SM_VT_S32))
        count = 1;
    u32 sleepSecs = readU32(n, p, "sleepsecs", cmd.defaultSleep);

    if (cmd.semaphore && cmd.create)
        VnCmdOutf(c, "\nSemaphore name: %s\nInitial count:  %d\nACL attribute:  0x%08X\n\n", name, count, access);
    else if (cmd.create)
        VnCmdOutf(c, "\nMutex name:    %s\nACL attribute: 0x%08X\n\n", name, access);
    else
        VnCmdOutf(c, "\n%s name: %s\n\n", what, name);

    void *h;
    if (cmd.semaphore)
        h = cmd.create ? SMSemaphoreCreate_s(name, count, access) : SMSemaphoreOpen(name);
    else
        h = cmd.create ? SMMutexCreate_s(name, access) : SMMutexOpen(name);
    if (h == nullptr) {
        VnCmdErrf(c, "Error! Failed to %s %s\n", cmd.create ? "create" : "open", lower);
        return -1;
    }
    VnCmdOutf(c, "%s %s\n", what, cmd.create ? "created" : "opened");
    VnCmdOutf(c, "Waiting to acquire %s\n", lower);
    s32 status = acquire(cmd.semaphore, h);
    if (status != 0) {
        VnCmdErrf(c, "Error! Failed to acquire %s\n", lower);
    } else {
        VnCmdOutf(c, "%s acquired\n", what);
        VnCmdOutf(c, "Sleeping for %u second%s\n", sleepSecs, sleepSecs == 1 ? "" : "s");
        hold(sleepSecs);
        // the line comes before the release, so a waiting process's "acquired" always follows it
        if (cmd.create)
            VnCmdOutf(c, "%s released\n", what);
        if (cmd.semaphore)
            SMSemaphoreRelease(h, 1, nullptr);
        else
            SMMutexUnLock(h);
    }
    if (cmd.semaphore)
        SMSemaphoreDestroy(h);
    else
        SMMutexDestroy(h);
    VnCmdOutf(c, "%s %s\n", what, cmd.create ? "destroyed" : "closed");
    return status;
}

} // namespace

s32 CMDSuptSemCreate(CmdControl *c, s32 n, char **p) {
    return runNamed(c, n, p, {true, true, &kSemCreateHelp, "semname", 15});
}

s32 CMDSuptSemOpen(CmdControl *c, s32 n, char **p) {
    return runNamed(c, n, p, {true, false, &kSemOpenHelp, "semname", 1});
}

s32 CMDSuptMtxCreate(CmdControl *c, s32 n, char **p) {
    return runNamed(c, n, p, {false, true, &kMtxCreateHelp, "mtxname", 15});
}

s32 CMDSuptMtxOpen(CmdControl *c, s32 n, char **p) {
    return runNamed(c, n, p, {false, false, &kMtxOpenHelp, "mtxname", 1});
}
