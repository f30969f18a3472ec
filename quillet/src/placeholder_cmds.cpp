// Placeholders: the directory listing and the rows whose tests come with the data-manager work.
#include <cstring>

#include "quillet.h"
#include "vncmd_util.h"

namespace {

const CmdParamRecord kDirListParams[] = {{"startdir", SM_VT_STRING, 0, "start list from absolute path DIR"}};
const CmdHelpRecord kDirListHelp = {"Tests text tree viewing using directory list", nullptr, kDirListParams, 1};

struct PendingRow {
    const char *name;
    CmdHelpRecord help;
};

const PendingRow kPending[] = {
    {"oidview", {"DataObject OID Viewer", nullptr, nullptr, 0}},
    {"listchildoid", {"List Child OID", nullptr, nullptr, 0}},
    {"listparentoid", {"List Parent OID", nullptr, nullptr, 0}},
    {"datest", {"Command (CMD) driven Data Accessor (DA) tester", nullptr, nullptr, 0}},
    {"daconftest", {"Run test through QZEDA using configuration file", nullptr, nullptr, 0}},
    {"ndxtest", {"NDX API tester", nullptr, nullptr, 0}},
    {"smilgetobjtimingtest", {"SMIL Get Object Timing Test", nullptr, nullptr, 0}},
    {"smgetdnssuffixname", {"Get DNS suffix", nullptr, nullptr, 0}},
    {"smgetinetaddrlist", {"Get Internet address list", nullptr, nullptr, 0}},
    {"smgetipaddrlist", {"Get IP address list", nullptr, nullptr, 0}},
    {"smgetiphostname", {"Get host name", nullptr, nullptr, 0}},
    {"sminetaddrutf8tonet",
     {"Convert internet address from UTF8 string to binary network format", nullptr, nullptr, 0}},
    {"sminetaddrnettoutf8",
     {"Convert internet address from binary network to UTF8 string format", nullptr, nullptr, 0}},
    {"smipaddrasciitonet", {"Convert IPv4 address from ASCII string to binary network format", nullptr, nullptr, 0}},
    {"smipaddrnettoascii", {"Convert IPv4 address from binary network to ASCII string format", nullptr, nullptr, 0}},
    {"smucs2getiphostname", {"Get host name in UCS2 format", nullptr, nullptr, 0}},
    {"steventlistener", {"Data Manager Event Listener Test", nullptr, nullptr, 0}},
    {"streqstresstest", {"Data Manager Request Stress Tester", nullptr, nullptr, 0}},
    {"streqsegfault", {"Data Manager Request with Segmentation Fault", nullptr, nullptr, 0}},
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
