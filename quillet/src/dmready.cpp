// Data-manager readiness: the wait of the data-manager tests and their common prologue.
#include "quillet.h"
#include "qzsmil.h"

namespace {

s32 readS32(s32 n, char **p, const char *name) {
    s32 v = 0;
    return SMNVPUTF8ToTypeValue(n, p, name, 1, &v, sizeof v, SM_VT_S32) == 0 ? v : 0;
}

} // namespace

s32 VnCmdIsDataManagerReady(CmdControl *control, s32 count, char **params) {
    s32 timeout = readS32(count, params, "smiltimeout");
    s32 ping = readS32(count, params, "smilping");
    if (SMILIsDataManagerReady() == 1)
        return 0;
    if (timeout != 0) {
        s32 wait, step;
        if (timeout < 0) { // poll every 3 seconds without end
            wait = 3000;
            step = 0;
            timeout = 3001;
        } else if (ping == 0 || ping >= timeout) {
            wait = step = timeout;
        } else {
            wait = step = ping;
        }
        VnCmdErrf(control, "Trying to connect to Data Manager...");
        bool ready = false;
        s64 elapsed = 0;
        while (true) {
            VnCmdModExitListenerPause(wait);
            if (SMILIsDataManagerReady() == 1) {
                ready = true;
                break;
            }
            elapsed += step;
            if (VnCmdIsModuleExiting() || elapsed >= timeout)
                break;
        }
        VnCmdErrf(control, "\n");
        if (ready)
            return 0;
    }
    VnCmdErrf(control, "Failed to connect to Data Manager, try later\n");
    return SM_STATUS_TIMEOUT;
}

s32 ProcHelpRequest_ValidateInput_CheckDataManager(CmdControl *control, s32 count, char **params,
                                                   const CmdHelpRecord *help, s32 *status) {
    s32 dummy;
    if (status == nullptr)
        status = &dummy;
    if (VnCmdPrintHelpCmdParamList(control, help)) {
        *status = 0;
        return 0;
    }
    if (!VnCmdValidateInputParameter(control, count, params, help)) {
        *status = SM_STATUS_VNCMD_INVALID_PARAM;
        return 0;
    }
    *status = VnCmdIsDataManagerReady(control, count, params);
    return *status == 0 ? 1 : 0;
}
