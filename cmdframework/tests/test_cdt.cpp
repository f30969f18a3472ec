// A small command table for the framework tests.
#include "test_cdt.h"

#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

TestRecord gTest;

const VnCmdUtilityInfo gVnCmdUtilityInfo = {"Test Utility", "1.0.0 (BLD_1)"};

namespace {

const CmdParamRecord kEchoParams[] = {
    {"rc", SM_VT_S32, 0, "status to return"},
    {"text", SM_VT_STRING, 0, "text to print"},
};
const CmdHelpRecord kEchoHelp = {"Echo the parameters", "Test comments.", kEchoParams, 2};
const CmdParamRecord kWaitParams[] = {{"signal", SM_VT_S32, 0, "signal to raise"},
                                      {"pause", SM_VT_S32, 0, "pause instead of waiting"}};
const CmdHelpRecord kWaitHelp = {"Wait for the exit signal", nullptr, kWaitParams, 2};

s32 Echo(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kEchoHelp))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, &kEchoHelp))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    ++gTest.calls;
    gTest.params.clear();
    for (s32 i = 0; i < n; ++i)
        gTest.params.emplace_back(p[i]);
    s32 rc = 0;
    if (SMNVPUTF8ToTypeValue(n, p, "rc", 1, &rc, sizeof rc, SM_VT_S32) != 0)
        rc = 0;
    const char *text = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "text", 1);
    VnCmdOutf(c, "echo %s\n", text ? text : "");
    if (rc != 0 && rc != SM_STATUS_VNCMD_INVALID_PARAM)
        VnCmdControlAddErrorMssgf(c, "handler says %d", rc);
    return rc;
}

void listener(void *arg) {
    gTest.listenerOrder.push_back(static_cast<int>(reinterpret_cast<intptr_t>(arg)));
}

s32 Wait(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kWaitHelp))
        return 0;
    s32 sig = SIGINT;
    if (SMNVPUTF8ToTypeValue(n, p, "signal", 1, &sig, sizeof sig, SM_VT_S32) != 0)
        sig = SIGINT;
    ModExitSignalListenerAdd(listener, reinterpret_cast<void *>(1));
    ModExitSignalListenerAdd(listener, reinterpret_cast<void *>(2));
    // started after the module blocked the signals, so this thread never takes them itself
    std::thread t([sig] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(::getpid(), sig);
    });
    s32 pause = 0;
    if (SMNVPUTF8ToTypeValue(n, p, "pause", 1, &pause, sizeof pause, SM_VT_S32) == 0) {
        u64 start = SMRefTicksGet();
        VnCmdModExitListenerPause(pause);
        gTest.pausedMs = SMRefTicksDiffCheckTimer(start);
    } else {
        VnCmdModExitListenerWait();
    }
    t.join();
    gTest.exitingAfterWait = VnCmdIsModuleExiting();
    // a second signal calls no listener (after SIGTERM the signal thread is busy until the detach)
    if (sig == SIGINT) {
        ::kill(::getpid(), SIGINT);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    gTest.listenerAddAfterExit = ModExitSignalListenerAdd(listener, nullptr);
    return 0;
}

s32 Alpha(CmdControl *, s32, char **) {
    return 0;
}

CDTEntry cdt[] = {
    {"zeta", Alpha},
    {"echo", Echo},
    {"wait", Wait},
    {"alpha", Alpha},
};

} // namespace

CDTEntry *NVPCmdGetCDT(u32 *count) {
    if (count != nullptr)
        *count = sizeof cdt / sizeof cdt[0];
    return cdt;
}
