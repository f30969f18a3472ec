// The directory listing, a placeholder of the table.
#include "quillet.h"
#include "vncmd_util.h"

namespace {

const CmdParamRecord kDirListParams[] = {{"startdir", SM_VT_STRING, 0, "start list from absolute path DIR"}};
const CmdHelpRecord kDirListHelp = {"Tests text tree viewing using directory list", nullptr, kDirListParams, 1};

} // namespace

s32 CMDDirList(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kDirListHelp, &done);
    if (done)
        return st;
    VnCmdErrf(c, "CMDDirList: not implemented yet\n");
    return SM_STATUS_VNCMD_FAILURE;
}
