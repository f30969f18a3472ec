// Placeholders: the directory listing and the rows whose tests come with the data-manager work.
#include <cstring>

#include "quillet.h"
#include "vncmd_util.h"

namespace {

const CmdParamRecord kDirListParams[] = {{"startdir", SM_VT_STRING, 0, "start list from absolute path DIR"}};
const CmdHelpRecord kDirListHelp = {"Tests text tree viewing using directory list", nullptr, kDirListParams, 1};

const CmdParamRecord kSDOTestParams[] = {{"tmpfilepfn", SM_VT_STRING, 0, "(req.) temp file to output result"}};

struct PendingRow {
    const char *name;
    CmdHelpRecord help;
};

const PendingRow kPending[] = {
    // support-library tests that this build does not carry yet
    {"suptsdotest", {"Basal tests for Self-Describing Objects (SDO) API", nullptr, kSDOTestParams, 1}},
};

} // namespace

s32 CMDDirList(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kDirListHelp, &done);
    if (done)
        return st;
    VnCmdErrf(c, "CMDDirList: not implemented yet\n");
    return SM_STATUS_VNCMD_FAILURE;
}

s32 CMDNotAvailable(CmdControl *c, s32, char **) {
    for (const PendingRow &row : kPending) {
        if (std::strcmp(row.name, c->cmdName) != 0)
            continue;
        if (VnCmdPrintHelpCmdParamList(c, &row.help))
            return 0;
        break;
    }
    VnCmdErrf(c, "Error! command %s is not available in this version\n", c->cmdName);
    return SM_STATUS_VNCMD_FAILURE;
}
