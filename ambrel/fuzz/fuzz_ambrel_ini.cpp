// Feeds arbitrary bytes as an INI file the event configuration utility reads, then runs one of
// its commands on it: byte 0 picks the command (and so the file), the rest is the file.  The
// commands list, add and remove the aliases of the three alias files (their ordinals), copy an
// INI section by section and key by key, set a key without overwriting, prepare a file for
// access, and update the data-accessor registry and the request privilege levels.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_command.h"

namespace {

std::string g_root;

struct Case {
    std::string file; // below the product tree; empty: a scratch file of the target
    std::vector<std::string> args;
};

const std::string kCore = "/zqvantilecore/ini/";

std::vector<Case> Cases() {
    return {
        {kCore + "qzdmdy32.ini", {"command=listpopalias", "details=true"}},
        {kCore + "qzsndy32.ini", {"command=listmpialias", "details=true"}},
        {kCore + "qzemdy32.ini", {"command=listepialias", "details=true"}},
        {kCore + "qzdmdy32.ini", {"command=listpopalias", "aliasname=dcsipop"}},
        {kCore + "qzdmdy32.ini", {"command=removepopalias", "aliasname=dcsipop"}},
        {kCore + "qzsndy32.ini", {"command=removempialias", "aliasname=dcsipop"}},
        {kCore + "qzemdy32.ini", {"command=removeepialias", "aliasname=dceda"}},
        {kCore + "qzdmdy32.ini",
         {"command=addpopalias", "aliasname=fuzzpop", "dependon=dcsipop,dceppop", "loadbefore=dcnetpop"}},
        {kCore + "qzdmdy32.ini", {"command=addpopalias", "aliasname=dcsipop", "update=true"}},
        {kCore + "qzsndy32.ini", {"command=addmpialias", "aliasname=fuzzmpi", "startuptype=manual"}},
        {kCore + "qzemdy32.ini", {"command=addepialias", "aliasname=fuzzepi", "msgpathfname=/tmp/m"}},
        {"", {"command=inicopydata", "skipsections=skip,other", "skipkeys=a.b,c.d"}},
        {"", {"command=inisetdata", "section=AMBREL", "key=prepfileaccess", "value=1", "overwrite=false"}},
        {"", {"command=prepfileaccess"}},
        {kCore + "qzdady32.ini", {"command=adddareg", "prefix=fuzz", "product=34"}},
        {kCore + "qzdady32.ini", {"command=removedareg", "prefix=fuzz"}},
        {kCore + "qzdmdy32.ini", {"command=setsmilreqsubtyperpl", "reqtype=3", "subtype=1,2", "privlevel=admin"}},
    };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    g_root = FuzzCommandInit(FUZZ_FIXTURE_ROOT);
    if (g_root.empty())
        std::abort();
    std::filesystem::create_directories(g_root + "/scratch");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 65536)
        return 0;
    static const std::vector<Case> cases = Cases();
    Case c = cases[data[0] % cases.size()];
    const std::string scratch = g_root + "/scratch/";
    const std::string path = !c.file.empty() ? g_root + c.file : scratch + "in.ini";
    std::filesystem::remove(scratch + "out.ini");
    if (!FuzzWriteFile(path, data + 1, size - 1))
        return 0;
    const std::string command = c.args[0];
    if (command == "command=inicopydata") {
        c.args.push_back("srcpfname=" + path);
        c.args.push_back("dstpfname=" + scratch + "out.ini");
    } else if (command == "command=inisetdata") {
        c.args.push_back("pathfname=" + path);
    } else if (command == "command=prepfileaccess") {
        c.args.push_back("dirpath=" + scratch);
        c.args.push_back("fileext=ini");
    }
    FuzzRunCommand(c.args);
    return 0;
}
