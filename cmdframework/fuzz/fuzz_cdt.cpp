// Command table the fuzz targets dispatch into.
#include "vncmd.h"

const VnCmdUtilityInfo gVnCmdUtilityInfo = {"Fuzz Utility", "0.0.0 (BLD_0)"};

namespace {

const CmdParamRecord kParams[] = {{"value", SM_VT_U32, 0, "a number"}, {"text", SM_VT_STRING, 0, "a text"}};
// The last number is the length of kParams and must change with it.
const CmdHelpRecord kHelp = {"Reads its parameters", "Comments.", kParams, 2};

s32 Probe(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kHelp))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, &kHelp))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    // Starts at 0 so the output line has a value to print when "value" is missing or malformed;
    // that case adds an error but does not stop the command.
    u32 v = 0;
    if (SMNVPUTF8ToTypeValue(n, p, "value", 1, &v, sizeof v, SM_VT_U32) != 0)
        VnCmdControlAddErrorMssgf(c, "bad value %s",
                                  SMNVPGetUTF8ParamValueByUTF8Name(n, p, "value", 1)
                                      ? SMNVPGetUTF8ParamValueByUTF8Name(n, p, "value", 1)
                                      : "(none)");
    const char *t = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "text", 1);
    VnCmdOutf(c, "text %s value %u\n", t ? t : "", v);
    return v == 7 ? 5 : 0;
}

// The names are not in sorted order; the fuzz targets call VnCmdSortCmdDispatchTable once before
// running any command.
CDTEntry cdt[] = {{"probe", Probe}, {"hello", CMDHello}, {"other", Probe}};

} // namespace

CDTEntry *NVPCmdGetCDT(u32 *count) {
    *count = sizeof cdt / sizeof cdt[0];
    return cdt;
}
