// Feeds arbitrary bytes as the files of the data-accessor configuration test and runs the test on
// them: byte 0 picks the command line (listing, running, verbose, filters), the rest is split at
// each 0x1E byte into the master file, the per-system file found by name, the per-system file of
// the master's system map, two included files, and then the accessor's replies.  The accessor is
// a stand-in of this target: it hands out the replies in turn (an empty one is a failed request),
// and the data manager counts as ready.  All files live in one private folder reused by every
// input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "da.h"
#include "fuzz_command.h"
#include "quillet.h"

const VnCmdUtilityInfo gVnCmdUtilityInfo = {"Fuzz Test Utility", "0.0.0 (BLD_0)"};

namespace {

std::string g_dir;
std::vector<std::string> g_replies;
size_t g_nextReply = 0;

const char kSeparator = '\x1e';
const char *const kFiles[] = {"daconf.ini", "dac05ABh.ini", "sys05ab.ini", "inc1.ini", "inc2.ini"};
const size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

// The command lines byte 0 picks from; the folder and the file options are added to each.
const std::vector<std::vector<std::string>> kCases = {
    {"listonly=true", "verbose=true"},
    {},
    {"verbose=true", "daoutpfn=out.xml"},
    {"failonly=true", "titleid=true"},
    {"namefilter=Main chassis,,Set reserved"},
    {"typefilter=2", "nosyscheck=true"},
    {"listonly=true", "typefilter=1", "namefilter=Chassis properties"},
    {"configname=inc1.ini", "listonly=true", "verbose=true"},
};

char *fakeSendCmd(s32 argc, char **argv) {
    // every text of the argument vector is read, up to its closing null
    volatile size_t length = 0;
    for (s32 i = 0; argv != nullptr && i < argc && argv[i] != nullptr; ++i)
        length = length + std::strlen(argv[i]);
    if (g_replies.empty())
        return nullptr;
    const std::string &reply = g_replies[g_nextReply++ % g_replies.size()];
    return reply.empty() ? nullptr : strdup(reply.c_str());
}

void fakeFreeData(char *xml) {
    std::free(xml);
}

void removeFolder() {
    if (!g_dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
    }
}

} // namespace

// The accessor of this target and a data manager that is always ready, in place of the library binding
// and the readiness wait.
s32 DAPluginImportsAlloc(DAPluginImports *imports, const char *, const char *name) {
    if (imports == nullptr || name == nullptr)
        return 0;
    std::memset(imports, 0, sizeof *imports);
    imports->sendCmd = fakeSendCmd;
    imports->freeData = fakeFreeData;
    return 1;
}

void DAPluginImportsFree(DAPluginImports *imports) {
    if (imports != nullptr)
        std::memset(imports, 0, sizeof *imports);
}

s32 ProcHelpRequest_ValidateInput_CheckDataManager(CmdControl *control, s32 count, char **params,
                                                   const CmdHelpRecord *help, s32 *status) {
    *status = 0;
    if (VnCmdPrintHelpCmdParamList(control, help))
        return 0;
    if (!VnCmdValidateInputParameter(control, count, params, help)) {
        *status = SM_STATUS_VNCMD_INVALID_PARAM;
        return 0;
    }
    return 1;
}

CDTEntry *NVPCmdGetCDT(u32 *count) {
    static CDTEntry cdt[] = {{"daconftest", CMDDAConfTest}};
    *count = 1;
    return cdt;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qel-fuzz-daconf.XXXXXX";
    if (mkdtemp(dir.data()) == nullptr)
        std::abort();
    g_dir = dir;
    std::atexit(removeFolder);
    VnCmdSortCmdDispatchTable();
    // the utility counts as running (its test loop stops once it is exiting); the signals stay with libFuzzer
    gCD.running = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 65536)
        return 0;
    std::vector<std::string> parts;
    const char *text = reinterpret_cast<const char *>(data) + 1;
    const char *end = reinterpret_cast<const char *>(data) + size;
    for (const char *at = text;;) {
        const char *sep = static_cast<const char *>(std::memchr(at, kSeparator, static_cast<size_t>(end - at)));
        parts.emplace_back(at, sep != nullptr ? sep : end);
        if (sep == nullptr)
            break;
        at = sep + 1;
    }
    for (size_t i = 0; i < kFileCount; ++i) {
        const std::string path = g_dir + "/" + kFiles[i];
        unlink(path.c_str());
        if (i < parts.size() &&
            !FuzzWriteFile(path, reinterpret_cast<const uint8_t *>(parts[i].data()), parts[i].size()))
            return 0;
    }
    g_replies.assign(parts.size() > kFileCount ? parts.begin() + kFileCount : parts.end(), parts.end());
    g_nextReply = 0;
    std::vector<std::string> args = {"command=daconftest", "configpath=" + g_dir,
                                     "errorlogpfn=" + g_dir + "/daconf.err"};
    for (const std::string &a : kCases[data[0] % kCases.size()])
        args.push_back(a.rfind("daoutpfn=", 0) == 0 ? "daoutpfn=" + g_dir + "/" + a.substr(9) : a);
    args.push_back("-errc");
    args.push_back("/dev/null");
    FuzzRunCommand(args);
    unlink((g_dir + "/out.xml").c_str());
    unlink((g_dir + "/daconf.err").c_str());
    return 0;
}
