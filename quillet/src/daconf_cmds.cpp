// The data-accessor configuration test: test cases from INI files (a master file, a per-system file chosen by
// the managed system's identifier, included files), listed or run one by one through the data accessor.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "da.h"
#include "quillet.h"
#include "safewrite.h"

namespace {

const CmdParamRecord kDAConfParams[] = {
    {"configname", SM_VT_STRING, 0, "(opt.) master config filename (default: daconf.ini)"},
    {"configpath", SM_VT_STRING, 0, "(opt.) config base path (default: CWD)"},
    {"listonly", SM_VT_BOOLN, 0, "(opt.) display test list (no execution)"},
    {"failonly", SM_VT_BOOLN, 0, "(opt.) display failed tests only"},
    {"titleid", SM_VT_BOOLN, 0, "(opt.) display title by ID"},
    {"namefilter", SM_VT_STRING, 0, "(opt.) filter by test names (CSV)"},
    {"typefilter", SM_VT_U16, 0, "(opt.) filter by test type [get|set]"},
    {"nosyscheck", SM_VT_BOOLN, 0, "(opt.) do not look for system config (execute all)"},
    {"libpath", SM_VT_STRING, 0, "(opt.) path prefix to DA binary"},
    {"daoutpfn", SM_VT_STRING, 0, "(opt.) pathfilename to redirect XML output"},
    {"errorlogpfn", SM_VT_STRING, 0, "(opt.) pathfilename for error logging"},
    {"verbose", SM_VT_BOOLN, 0, "(opt.) verbose output"},
};
const CmdHelpRecord kDAConfHelp = {
    "Run test through QZEDA using configuration file",
    "All test cases in configuration are run except when testname is provided. \nSpecify a single testname or a "
    "comma-separated list of test to execute.\nWhen an error occurs, an error log file is created in the current "
    "working\ndirectory or as provided by the user. This file contain the error status.\n",
    kDAConfParams, 12};

#define DACONF_STATUS_KEY_ERROR 264
#define DACONF_ARGS 16

struct DAConfEntry {
    std::string id, name;
    std::vector<std::string> command, verify; // entry 0 the empty program name
    std::string resultSpec = "ObjCount", setFormat, resultFormat;
    bool hasResultFormat = false;
    s32 resultInstance = 0;
    u16 type = 0, ignoreCase = 0, failOk = 0, disable = 0, greaterOk = 0;
};

// The test list, in identifier order (byte order).
using DAConfEntryList = std::multimap<std::string, DAConfEntry>;

// One global of the files: its name and value.
struct DAGlobal {
    std::string name, value;
};
// The globals in name order (byte order), looked up by name alone.
struct DAGlobalOrder {
    using is_transparent = void;
    bool operator()(const DAGlobal &a, const DAGlobal &b) const { return a.name < b.name; }
    bool operator()(const DAGlobal &a, std::string_view b) const { return std::string_view(a.name) < b; }
    bool operator()(std::string_view a, const DAGlobal &b) const { return a < std::string_view(b.name); }
};
using DAGlobalList = std::set<DAGlobal, DAGlobalOrder>;

// The argument vector handed to the accessor: the two user pairs, then room for the entries of one request,
// then nulls (and one null behind them all).
struct DACmdArgObj {
    char **ppArgv = nullptr;
    u32 room = 0;
};

struct DAConfObj {
    CmdControl *pControl = nullptr;
    SafeWriteFile *pXMLOut = nullptr;
    std::string systemConfPath, masterPath;
    DAConfEntryList tests;
    DAGlobalList globals;
    FTestData lineOut{};
    DACmdArgObj args;
    std::vector<std::string> chain; // the files being loaded, for includes of each other
    DAPluginImports imports{};
    u16 systemId = 0, verbose = 0, failOnly = 0, titleId = 0;
};

struct DAConfRunState {
    std::vector<std::string> nameFilter;
    bool filtered = false;
    DAConfObj *pContext = nullptr;
    s32 status = 0;
    u16 tests = 0, failures = 0, warnings = 0, typeFilter = 0;
};

// ---- INI access through the support library ----

// A text value as the reader answers it (key null: the key list of `section`, or with section null the
// sections), the buffer grown once when the reader asks for more; the reader's status, the size in `size`.
s32 iniRead(const std::string &path, const char *section, const char *key, std::vector<char> &buf, u32 &size) {
    size = 1024;
    buf.assign(size, '\0');
    s32 st = SMReadINIPathFileValue(section, key, SM_INI_TYPE_TEXT, buf.data(), &size, nullptr, 0, path.c_str(), 1);
    if (st == SM_STATUS_BUF_TOO_SMALL) {
        buf.resize(size);
        st = SMReadINIPathFileValue(section, key, SM_INI_TYPE_TEXT, buf.data(), &size, nullptr, 0, path.c_str(), 1);
    }
    return st;
}

// A section or key list (section null: the sections); the reader's status.
s32 iniList(const std::string &path, const char *section, std::vector<std::string> &names) {
    names.clear();
    u32 size = 0;
    std::vector<char> buf;
    s32 st = iniRead(path, section, nullptr, buf, size);
    if (st != 0)
        return st;
    for (const char *n = buf.data(); n < buf.data() + size && *n != '\0'; n += std::strlen(n) + 1)
        names.push_back(n);
    return 0;
}

bool iniText(const std::string &path, const std::string &section, const std::string &key, std::string &value) {
    u32 size = 0;
    std::vector<char> buf;
    if (iniRead(path, section.c_str(), key.c_str(), buf, size) != 0)
        return false;
    value.assign(buf.data(), strnlen(buf.data(), size));
    return true;
}

bool exists(const std::string &path) {
    return access(path.c_str(), F_OK) == 0;
}

// Two names of one file: the same text, or another spelling of its path, or a link to it.
bool sameFile(const std::string &a, const std::string &b) {
    struct stat sa, sb;
    return a == b ||
           (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino);
}

} // namespace

u32 GetNSVCount(const char *list) {
    u32 n = 0;
    for (const char *p = list; p != nullptr && *p != '\0'; p += std::strlen(p) + 1)
        ++n;
    return n;
}

char *MakePathFileNameCheckExist(CmdControl *c, const char *folder, const char *file) {
    std::string path = folder != nullptr ? folder : "";
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += file != nullptr ? file : "";
    if (!exists(path)) {
        VnCmdErrf(c, "Failed to access file: %s\n", path.c_str());
        return nullptr;
    }
    return SMUTF8Strdup(path.c_str());
}

namespace {

std::string joinedOrNull(CmdControl *c, const std::string &folder, const std::string &name, bool *found) {
    char *p = MakePathFileNameCheckExist(c, folder.c_str(), name.c_str());
    *found = p != nullptr;
    std::string path = p != nullptr ? p : "";
    SMFreeMem(p);
    return path;
}

// A file name used unchanged when accessible, else joined to the configuration folder.
std::string locate(CmdControl *c, const std::string &folder, const std::string &name, bool *found) {
    if (exists(name)) {
        *found = true;
        return name;
    }
    return joinedOrNull(c, folder, name, found);
}

// ---- the test list and the globals ----

// The test whose identifier is `id` byte for byte, or null.
DAConfEntry *DAConfObjGet(DAConfEntryList &tests, const std::string &id) {
    auto t = tests.find(id);
    return t == tests.end() ? nullptr : &t->second;
}

// The global named `name` byte for byte, or null.
const DAGlobal *DAGlobalsGet(const DAGlobalList &globals, const char *name) {
    auto g = globals.find(std::string_view(name));
    return g == globals.end() ? nullptr : &*g;
}

// Frees every global, then every test.
void DAConfObjUnLoad(DAConfObj *ctx) {
    ctx->globals.clear();
    ctx->tests.clear();
}

// ---- ${NAME} substitution ----

// A name's value, a new text the caller frees (its length in *length), or null when the name is not defined.
typedef char *(*SubstStrResolveFn)(void *context, const char *name, u32 *length);

// Each "${NAME}" replaced by its value; scanning goes on after an inserted value, which is never scanned again.
// An undefined name ends the substitution there, the rest left as written.
std::string SubstStrReplace(const std::string &text, SubstStrResolveFn resolve, void *context) {
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t open = text.find("${", pos);
        if (open == std::string::npos) {
            out += text.substr(pos);
            break;
        }
        size_t close = text.find('}', open + 2);
        std::string name = text.substr(open + 2, close == std::string::npos ? std::string::npos : close - open - 2);
        u32 length = 0;
        char *value = resolve(context, name.c_str(), &length);
        if (value == nullptr) {
            out += text.substr(pos);
            break;
        }
        out += text.substr(pos, open - pos);
        out.append(value, length);
        SMFreeMem(value);
        if (close == std::string::npos)
            break;
        pos = close + 1;
    }
    return out;
}

// The substituted text, the input freed; the input itself when nothing was substituted (or when the new text
// cannot be allocated).
char *SubstStrReplaceFreeGeneric(char *text, SubstStrResolveFn resolve, void *context) {
    if (text == nullptr || resolve == nullptr)
        return text;
    std::string out = SubstStrReplace(text, resolve, context);
    if (out == text)
        return text;
    char *result = SMUTF8Strdup(out.c_str());
    if (result == nullptr)
        return text;
    SMFreeMem(text);
    return result;
}

// The resolver of the files: a copy of the global's value, else of the environment variable of that name, else
// null.
char *DAConfGlobalsResolve(void *context, const char *name, u32 *length) {
    const DAGlobal *g = DAGlobalsGet(static_cast<DAConfObj *>(context)->globals, name);
    char *value = g != nullptr ? SMUTF8Strdup(g->value.c_str()) : SMEnvDup(name);
    if (length != nullptr)
        *length = value != nullptr ? static_cast<u32>(std::strlen(value)) : 0;
    return value;
}

// A value of the files with its ${NAME} references replaced.
std::string substituted(DAConfObj *ctx, const std::string &value) {
    char *text = SubstStrReplaceFreeGeneric(SMUTF8Strdup(value.c_str()), DAConfGlobalsResolve, ctx);
    if (text == nullptr)
        return value;
    std::string out = text;
    SMFreeMem(text);
    return out;
}

// ---- format texts: at most one conversion of the allowed kinds, else refused ----

// A width or a precision has at most three digits: the texts formatted are shorter, and a longer one only
// makes each formatting pad for seconds.
const size_t kFormatDigits = 3;

bool formatAllowed(const std::string &f, const char *kinds) {
    int conversions = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%')
            continue;
        if (i + 1 < f.size() && f[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < f.size() && std::strchr("-+ #0", f[j]) != nullptr)
            ++j;
        size_t digits = j;
        while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j])))
            ++j;
        bool shortNumbers = j - digits <= kFormatDigits;
        if (j < f.size() && f[j] == '.') {
            digits = ++j;
            while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j])))
                ++j;
            shortNumbers = shortNumbers && j - digits <= kFormatDigits;
        }
        if (!shortNumbers || j >= f.size() || std::strchr(kinds, f[j]) == nullptr || ++conversions > 1)
            return false;
        i = j;
    }
    return true;
}

std::vector<std::string> split(const std::string &line, s32 *status) {
    s32 argc = 0;
    char **argv = nullptr;
    std::vector<std::string> out;
    *status = CmdScriptParseLine("", line.c_str(), &argc, &argv);
    if (*status != 0)
        return out;
    for (s32 i = 0; i < argc; ++i)
        out.push_back(argv[i] != nullptr ? argv[i] : "");
    SMFreeMem(argv);
    if (out.empty())
        out.push_back("");
    return out;
}

bool isTrue(const std::string &v) {
    return strcasecmp(v.c_str(), "true") == 0;
}

std::string trimmed(const std::string &v) {
    size_t a = v.find_first_not_of(" \t"), b = v.find_last_not_of(" \t");
    return a == std::string::npos ? "" : v.substr(a, b - a + 1);
}

s32 DAConfObjLoad(DAConfObj *ctx, const std::string &folder, const std::string &path, bool isMaster);

void LoadGlobals(DAConfObj *ctx, const std::string &path, const std::string &section) {
    std::vector<std::string> keys;
    iniList(path, section.c_str(), keys);
    for (const std::string &k : keys) {
        std::string v;
        if (DAGlobalsGet(ctx->globals, k.c_str()) == nullptr && iniText(path, section, k, v))
            ctx->globals.insert(DAGlobal{k, substituted(ctx, v)});
    }
}

void LoadSystemMap(DAConfObj *ctx, const std::string &folder, const std::string &path, const std::string &section) {
    std::vector<std::string> keys;
    iniList(path, section.c_str(), keys);
    for (const std::string &k : keys) {
        u16 id = 0;
        u32 size = sizeof id;
        if (SMXLTUTF8ToTypeValue(k.c_str(), &id, &size, SM_VT_U16) != 0 &&
            (size = sizeof id, SMXLTUTF8ToTypeValue(k.c_str(), &id, &size, SM_VT_MOD_HEX | SM_VT_U16)) != 0)
            continue;
        if (id != ctx->systemId)
            continue;
        std::string v;
        if (iniText(path, section, k, v)) {
            bool found = false;
            std::string file = locate(ctx->pControl, folder, substituted(ctx, v), &found);
            if (found)
                ctx->systemConfPath = file;
        }
        return; // only the first matching key counts
    }
}

void LoadIncludes(DAConfObj *ctx, const std::string &folder, const std::string &path, const std::string &section) {
    std::vector<std::string> keys, loaded;
    iniList(path, section.c_str(), keys);
    for (const std::string &k : keys) {
        std::string v;
        if (!iniText(path, section, k, v) || !isTrue(trimmed(v)) || k == ctx->masterPath)
            continue;
        bool found = false;
        std::string file = locate(ctx->pControl, folder, k, &found);
        if (!found || file == ctx->masterPath)
            continue;
        // a file on the chain, or one this section loaded already under another name, is not loaded again
        bool onChain = false;
        for (const std::vector<std::string> *files : {&ctx->chain, &loaded})
            for (const std::string &f : *files)
                onChain = onChain || sameFile(f, file);
        if (!onChain) {
            loaded.push_back(file);
            DAConfObjLoad(ctx, folder, file, false); // an included file's failure is its own
        }
    }
}

// Calls apply(test, zero) for every test that a key of the list section names, `zero` telling a value that,
// trimmed, begins with '0'. Keys that name no test are ignored.
template <class Apply>
void forListedTests(DAConfObj *ctx, const std::string &path, const std::string &section, Apply apply) {
    std::vector<std::string> keys;
    iniList(path, section.c_str(), keys);
    for (const std::string &k : keys) {
        auto range = ctx->tests.equal_range(k);
        std::string v;
        iniText(path, section, k, v);
        bool zero = !trimmed(v).empty() && trimmed(v)[0] == '0';
        for (auto it = range.first; it != range.second; ++it)
            apply(it->second, zero);
    }
}

void LoadExclusionList(DAConfObj *ctx, const std::string &path, const std::string &section) {
    forListedTests(ctx, path, section, [](DAConfEntry &t, bool zero) { t.disable = zero ? 0 : 1; });
}

void LoadFailOKList(DAConfObj *ctx, const std::string &path, const std::string &section) {
    forListedTests(ctx, path, section, [](DAConfEntry &t, bool zero) {
        t.failOk = zero ? 0 : 1;
        t.disable = 0;
    });
}

// One key of a test section: false when missing; `empty` tells a present but empty one.
bool key(DAConfObj *ctx, const std::string &path, const std::string &section, const char *name, std::string &value,
         bool substitute) {
    if (!iniText(path, section, name, value))
        return false;
    if (substitute)
        value = substituted(ctx, value);
    return true;
}

// Fills a new test `e` from the keys of its section, or overrides an existing one.
s32 DAConfProcessEntry(DAConfObj *ctx, const std::string &path, const std::string &section, DAConfEntry *e,
                       bool isNew) {
    CmdControl *c = ctx->pControl;
    std::string v;
    auto required = [&](const char *name, bool substitute) -> s32 {
        if (!key(ctx, path, section, name, v, substitute)) {
            VnCmdErrf(c, "Error section: %s, required key not present: %s\n", section.c_str(), name);
            return DACONF_STATUS_KEY_ERROR;
        }
        if (v.empty()) {
            VnCmdErrf(c, "Error section: %s, required key is empty: %s\n", section.c_str(), name);
            return DACONF_STATUS_KEY_ERROR;
        }
        return 0;
    };
    auto badFormat = [&](const std::string &text) {
        VnCmdErrf(c, "Error section: %s, invalid format: %s\n", section.c_str(), text.c_str());
        return DACONF_STATUS_KEY_ERROR;
    };
    s32 st;
    if (isNew) {
        if ((st = required("type", false)) != 0)
            return st;
        if (strcasecmp(v.c_str(), "get") == 0)
            e->type = 1;
        else if (strcasecmp(v.c_str(), "set") == 0)
            e->type = 2;
        else {
            VnCmdErrf(c, "Error section: %s, unknown type: %s\n", section.c_str(), v.c_str());
            return DACONF_STATUS_KEY_ERROR;
        }
        if ((st = required("desc", true)) != 0)
            return st;
        e->name = v.substr(0, 40);
        if ((st = required("nvpcmd", true)) != 0)
            return st;
        e->command = split(v, &st);
        if (st != 0) {
            VnCmdErrf(c, "Error parsing config file: %s\ninvalid format: %s\n", path.c_str(), v.c_str());
            return st;
        }
    } else {
        if (key(ctx, path, section, "desc", v, true) && !v.empty())
            e->name = v.substr(0, 40);
        if (key(ctx, path, section, "nvpcmd", v, true) && !v.empty()) {
            std::vector<std::string> cmd = split(v, &st);
            if (st != 0) {
                VnCmdErrf(c, "Error parsing config file: %s\ninvalid format: %s\n", path.c_str(), v.c_str());
                return st;
            }
            e->command = cmd;
        }
    }
    if (key(ctx, path, section, "nvpresult", v, true) && (!v.empty() || isNew)) {
        e->resultSpec = v.empty() ? "ObjCount" : v;
        if (e->resultSpec.find('=') != std::string::npos && !formatAllowed(e->resultSpec, "diuxXo"))
            return badFormat(e->resultSpec);
    }
    if (key(ctx, path, section, "resultdesc", v, true)) {
        if (!formatAllowed(v, "s"))
            return badFormat(v);
        e->resultFormat = v;
        e->hasResultFormat = true;
    }
    s32 instance = 0;
    u32 size = sizeof instance;
    if (SMReadINIPathFileValue(section.c_str(), "resultinstance", SM_INI_TYPE_S32, &instance, &size, nullptr, 0,
                               path.c_str(), 1) == 0)
        e->resultInstance = instance;
    struct Flag {
        const char *name;
        u16 *flag;
    } flags[] = {{"resultcmpignorecase", &e->ignoreCase},
                 {"failok", &e->failOk},
                 {"disable", &e->disable},
                 {"resultgtok", &e->greaterOk}};
    for (const Flag &f : flags)
        if (key(ctx, path, section, f.name, v, false))
            *f.flag = isTrue(trimmed(v)) ? 1 : 0;
    if (e->type != 2)
        return 0;
    if (isNew) {
        if ((st = required("nvpcmdverify", true)) != 0)
            return st;
    } else if (!key(ctx, path, section, "nvpcmdverify", v, true) || v.empty()) {
        v.clear();
    }
    if (!v.empty()) {
        std::vector<std::string> verify = split(v, &st);
        if (st != 0) {
            VnCmdErrf(c, "Error section: %s, invalid format: %s\n", section.c_str(), v.c_str());
            return st;
        }
        e->verify = verify;
    }
    if (isNew) {
        if ((st = required("setvalue", true)) != 0)
            return st;
    } else if (!key(ctx, path, section, "setvalue", v, true) || v.empty()) {
        return 0;
    }
    if (!formatAllowed(v, "diuxXo"))
        return badFormat(v);
    e->setFormat = v;
    return 0;
}

// One test section: the test of the whole section name is overridden, or created (zero-filled, in identifier
// order) and filled.
s32 LoadTestCases(DAConfObj *ctx, const std::string &path, const std::string &section) {
    DAConfEntry *e = DAConfObjGet(ctx->tests, section);
    const bool isNew = e == nullptr;
    if (isNew) {
        DAConfEntry fresh;
        fresh.id = section.substr(0, 35);
        e = &ctx->tests.emplace(fresh.id, fresh)->second;
    }
    return DAConfProcessEntry(ctx, path, section, e, isNew);
}

s32 DAConfObjLoad(DAConfObj *ctx, const std::string &folder, const std::string &path, bool isMaster) {
    std::vector<std::string> sections;
    s32 st = iniList(path, nullptr, sections);
    if (st == SM_STATUS_INI_NO_SECTIONS) // empty, or only comments: nothing to load
        return 0;
    if (st != 0) {
        VnCmdErrf(ctx->pControl, "Failed to read configuration file: %s status: %d\n", path.c_str(), st);
        return SM_STATUS_DATA_NOT_FOUND;
    }
    ctx->chain.push_back(path);
    s32 result = 0;
    for (const std::string &s : sections) {
        if (strcasecmp(s.c_str(), "GLOBALS") == 0)
            LoadGlobals(ctx, path, s);
        else if (strcasecmp(s.c_str(), "SYSTEMMAP") == 0) {
            if (isMaster)
                LoadSystemMap(ctx, folder, path, s);
        } else if (strcasecmp(s.c_str(), "INCLUDE") == 0) {
            if (!isMaster)
                LoadIncludes(ctx, folder, path, s);
        } else if (strcasecmp(s.c_str(), "EXCLUSIONLIST") == 0) {
            if (!isMaster)
                LoadExclusionList(ctx, path, s);
        } else if (strcasecmp(s.c_str(), "FAILOKLIST") == 0) {
            if (!isMaster)
                LoadFailOKList(ctx, path, s);
        } else if ((result = LoadTestCases(ctx, path, s)) != 0) {
            break;
        }
    }
    ctx->chain.pop_back();
    return result;
}

s32 LoadSystemConf(DAConfObj *ctx, const std::string &folder) {
    std::string file = ctx->systemConfPath;
    bool found = !file.empty();
    if (!found) {
        char name[16];
        std::snprintf(name, sizeof name, "dac%04Xh.ini", ctx->systemId);
        file = locate(ctx->pControl, folder, name, &found);
    }
    if (!found) {
        VnCmdErrf(ctx->pControl, "Warning: no system configuration file found, ignoring\n");
        return 0;
    }
    return DAConfObjLoad(ctx, folder, file, false);
}

// ---- XML value search (plain text, no parser) ----

// The first occurrence of the element whose end tag is `close`: its value between the nearest '>' before the end
// tag and the end tag (that '>' inside `xml`), and where a search for the next one goes on. False when none.
bool valueAt(std::string_view xml, std::string_view close, size_t *start, size_t *length, size_t *next) {
    size_t end = xml.find(close);
    if (end == std::string_view::npos || end == 0)
        return false;
    size_t gt = xml.rfind('>', end - 1);
    if (gt == std::string_view::npos)
        return false;
    *start = gt + 1;
    *length = end - gt - 1;
    *next = end + close.size();
    return true;
}

// A new text holding `length` bytes of `text`, or null.
char *copyOf(const char *text, size_t length) {
    char *out = static_cast<char *>(SMAllocMem(length + 1));
    if (out != nullptr) {
        std::memcpy(out, text, length);
        out[length] = '\0';
    }
    return out;
}

// Examines the values of the elements whose end tag is `close`, from the first on, until match(value) holds. The
// last examined value goes to *last and *lastLength (*last stays null when there is none); true when match held.
template <class Match>
bool walkValues(const char *xml, std::string_view close, Match match, const char **last, size_t *lastLength) {
    std::string_view rest(xml);
    size_t start = 0, length = 0, next = 0;
    bool found = false;
    while (!found && valueAt(rest, close, &start, &length, &next)) {
        *last = rest.data() + start;
        *lastLength = length;
        found = match(std::string_view(*last, length));
        rest.remove_prefix(next);
    }
    return found;
}

// The value of the (instance + 1)-th occurrence of the element `tag` (its first tagLength characters), or of
// the last one for a negative instance: a new text (its start in the XML to *valueStart), or null when there are
// too few occurrences.
char *XMLGetStrValue(const char *xml, const char *tag, u32 tagLength, s32 instance, const char **valueStart) {
    if (xml == nullptr || tag == nullptr)
        return nullptr;
    const std::string close = "</" + std::string(tag, tagLength) + ">";
    const char *last = nullptr;
    size_t lastLength = 0;
    s32 n = 0;
    const bool reached = walkValues(
        xml, close, [&](std::string_view) { return n++ == instance; }, &last, &lastLength);
    if (last == nullptr || (instance >= 0 && !reached))
        return nullptr;
    if (valueStart != nullptr)
        *valueStart = last;
    return copyOf(last, lastLength);
}

// The last SMStatus of the XML, a new text, or null.
char *GetXMLSMStatusStr(const char *xml) {
    return XMLGetStrValue(xml, "SMStatus", 8, -1, nullptr);
}

// The value of an element as text; false when there is none.
bool xmlText(const char *xml, const std::string &tag, s32 instance, std::string *value) {
    char *text = XMLGetStrValue(xml, tag.c_str(), static_cast<u32>(tag.size()), instance, nullptr);
    if (text == nullptr)
        return false;
    *value = text;
    SMFreeMem(text);
    return true;
}

bool readU32(const std::string &text, u32 *v) {
    u32 size = sizeof *v;
    if (SMXLTUTF8ToTypeValue(text.c_str(), v, &size, SM_VT_U32) == 0)
        return true;
    size = sizeof *v;
    return SMXLTUTF8ToTypeValue(text.c_str(), v, &size, SM_VT_MOD_HEX | SM_VT_U32) == 0;
}

// Examines the occurrences of the element `tag` in `xml` from the first on until match(value) holds: 1 then,
// else 0. The start of the last examined value goes to *valueStart and a new copy of its text to *seen, both
// left as they are when there is no occurrence.
template <class Match>
s32 xmlExist(const char *xml, const char *tag, Match match, const char **valueStart, char **seen) {
    if (xml == nullptr || tag == nullptr)
        return 0;
    const std::string close = std::string("</") + tag + ">";
    const char *last = nullptr;
    size_t lastLength = 0;
    const bool found = walkValues(
        xml, close, [&](std::string_view value) { return match(std::string(value)); }, &last, &lastLength);
    if (last != nullptr) {
        *valueStart = last;
        *seen = copyOf(last, lastLength);
    }
    return found ? 1 : 0;
}

// An occurrence whose text is `expected` (without regard to case when ignoreCase is 1).
s32 XMLExistStrValue(const char *xml, const char *tag, const char *expected, s32 ignoreCase, const char **valueStart,
                     char **seen) {
    return xmlExist(
        xml, tag,
        [&](const std::string &v) { return ignoreCase ? strcasecmp(v.c_str(), expected) == 0 : v == expected; },
        valueStart, seen);
}

// An occurrence whose value, read as an unsigned 32-bit number, is `expected` (or greater when greaterOk is 1).
s32 XMLExistNumValue(const char *xml, const char *tag, u32 expected, s32 greaterOk, const char **valueStart,
                     char **seen) {
    return xmlExist(
        xml, tag,
        [&](const std::string &v) {
            u32 got = 0;
            return readU32(v, &got) && (got == expected || (greaterOk && got > expected));
        },
        valueStart, seen);
}

// ---- requests ----

void DACmdArgObjDetach(DACmdArgObj *obj);

// 0 with the argument vector allocated for `room` request entries and its user pairs in entries 0 and 1, else
// 272 with nothing left allocated.
s32 DACmdArgObjAttach(DACmdArgObj *obj, u32 room) {
    const size_t entries = static_cast<size_t>(room) + 3;
    obj->ppArgv = static_cast<char **>(SMAllocMem(entries * sizeof(char *)));
    if (obj->ppArgv == nullptr)
        return SM_STATUS_VNCMD_NO_MEMORY;
    std::memset(obj->ppArgv, 0, entries * sizeof(char *));
    obj->room = room;
    obj->ppArgv[0] = SMUTF8Strdup("zqausrinfo=quillet_daconftest");
    obj->ppArgv[1] = SMUTF8Strdup("zqausrmask=7");
    if (obj->ppArgv[0] == nullptr || obj->ppArgv[1] == nullptr) {
        DACmdArgObjDetach(obj);
        return SM_STATUS_VNCMD_NO_MEMORY;
    }
    return 0;
}

// Clears and frees the argument vector (the request entries belong to the tests).
void DACmdArgObjDetach(DACmdArgObj *obj) {
    if (obj->ppArgv != nullptr) {
        SMFreeMem(obj->ppArgv[0]);
        SMFreeMem(obj->ppArgv[1]);
        std::memset(obj->ppArgv, 0, (static_cast<size_t>(obj->room) + 3) * sizeof(char *));
        SMFreeMem(obj->ppArgv);
    }
    obj->ppArgv = nullptr;
    obj->room = 0;
}

struct Request {
    DAConfObj *ctx;
    char *xml = nullptr;
    ~Request() {
        if (xml != nullptr)
            ctx->imports.freeData(xml);
    }
};

// One request: the user pairs, the command's entries from its entry 1 on, the set text, nulls up to the end;
// false when the command has more entries than the vector has room for.
bool send(DAConfObj *ctx, const std::vector<std::string> &command, const std::string *setText, Request &r) {
    DACmdArgObj &args = ctx->args;
    size_t entries = command.empty() ? 0 : command.size() - 1;
    if (args.ppArgv == nullptr || entries + (setText != nullptr ? 1 : 0) > args.room)
        return false;
    r.ctx = ctx;
    s32 argc = 2;
    for (size_t i = 1; i < command.size(); ++i)
        args.ppArgv[argc++] = const_cast<char *>(command[i].c_str());
    if (setText != nullptr)
        args.ppArgv[argc++] = const_cast<char *>(setText->c_str());
    for (u32 i = static_cast<u32>(argc); i < args.room + 3; ++i)
        args.ppArgv[i] = nullptr;
    r.xml = ctx->imports.sendCmd(argc, args.ppArgv);
    return true;
}

u16 GetSystemIDExt(DAConfObj *ctx) {
    std::vector<std::string> cmd = {"", "zqacmd=getobject", "ons=Root/MainSystemChassis/ChassisProps1Obj"};
    Request r;
    std::string v;
    u16 id = 0xFFFF;
    if (send(ctx, cmd, nullptr, r) && r.xml != nullptr && xmlText(r.xml, "machineID", 0, &v)) {
        u16 machine = 0;
        u32 size = sizeof machine;
        if (SMXLTUTF8ToTypeValue(v.c_str(), &machine, &size, SM_VT_U16) == 0) {
            id = machine;
            size = sizeof machine;
            if (machine == 0xFE)
                id = xmlText(r.xml, "systemIDExt", 0, &v) &&
                             SMXLTUTF8ToTypeValue(v.c_str(), &machine, &size, SM_VT_U16) == 0
                         ? machine
                         : 0xFFFF;
        }
    }
    if (id == 0xFFFF && ctx->verbose)
        VnCmdErrf(ctx->pControl, "Failed to get system ID\n");
    return id;
}

void detail(DAConfObj *ctx, const std::string &text) {
    FTestOutf(&ctx->lineOut, "%s", text.c_str());
}

void successLine(DAConfObj *ctx, const DAConfEntry &t, const std::string &value) {
    std::string format = t.hasResultFormat ? t.resultFormat : "%s";
    char text[512];
    std::snprintf(text, sizeof text, "%s", ""); // the format was checked at load: at most one %s
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format.c_str(), value.c_str());
#pragma GCC diagnostic pop
    detail(ctx, text);
}

// `text` formatted with one unsigned value (into twice its length; a longer result is cut) and split like a
// command line: the argument block of CmdScriptParseLine (entry 0 the empty program name) with its count, which
// the caller frees; null after a message when the text cannot be split.
char **ResultNVPStrToStrArray(CmdControl *control, s32 *count, const char *text, u32 value) {
    std::vector<char> buf(2 * std::strlen(text) + 1);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buf.data(), buf.size(), text, value); // checked at load: one integer at most
#pragma GCC diagnostic pop
    char **argv = nullptr;
    if (CmdScriptParseLine("", buf.data(), count, &argv) != 0) {
        VnCmdErrf(control, "Error parsing nvp string: %s\n", buf.data());
        return nullptr;
    }
    return argv;
}

// Takes the copy a search gave back, when it gave one.
void takeSeen(char *text, std::string *seen) {
    if (text != nullptr) {
        *seen = text;
        SMFreeMem(text);
    }
}

// The pair check: every name=value the test expects (formatted with `value`) is found in order from a moving cursor.
bool checkPairs(DAConfObj *ctx, const DAConfEntry &t, const char *xml, u32 value, bool showSuccess) {
    s32 count = 0;
    char **pairs = ResultNVPStrToStrArray(ctx->pControl, &count, t.resultSpec.c_str(), value);
    if (pairs == nullptr)
        return false;
    const char *cursor = xml;
    std::string seen = "NULL";
    bool pass = true;
    for (s32 i = 1; pass && i < count; ++i) {
        std::string pair = pairs[i] != nullptr ? pairs[i] : "";
        size_t eq = pair.find('=');
        std::string name = pair.substr(0, eq), expected = eq == std::string::npos ? "" : pair.substr(eq + 1);
        const char *at = cursor;
        char *text = nullptr;
        s32 found = XMLExistStrValue(cursor, name.c_str(), expected.c_str(), t.ignoreCase != 0 ? 1 : 0, &at, &text);
        takeSeen(text, &seen);
        u32 number = 0;
        if (found == 0 && readU32(expected, &number)) {
            at = cursor;
            text = nullptr;
            found = XMLExistNumValue(cursor, name.c_str(), number, t.greaterOk != 0 ? 1 : 0, &at, &text);
            takeSeen(text, &seen);
        }
        if (found == 0) {
            detail(ctx, "found: " + seen + ", expected: " + t.resultSpec);
            pass = false;
        }
        cursor = at;
    }
    SMFreeMem(pairs);
    if (pass && showSuccess)
        successLine(ctx, t, seen);
    return pass;
}

// The result check of a get test or of a set test's verification.
bool checkResult(DAConfObj *ctx, const DAConfEntry &t, const char *xml, u32 value, bool quiet) {
    if (t.resultSpec.empty())
        return true;
    if (t.resultSpec.find('=') != std::string::npos)
        return checkPairs(ctx, t, xml, value, !quiet);
    std::string v;
    if (xmlText(xml, t.resultSpec, t.resultInstance, &v)) {
        if (!quiet)
            successLine(ctx, t, v);
        return true;
    }
    if (!quiet)
        detail(ctx, "failed to validate XML with " + t.resultSpec);
    return false;
}

void verboseXML(DAConfObj *ctx, const std::vector<std::string> &cmd, const char *xml, const char *after) {
    CmdControl *c = ctx->pControl;
    VnCmdOutf(c, "\nCMD:");
    for (size_t i = 1; i < cmd.size(); ++i)
        VnCmdOutf(c, " %s", cmd[i].c_str());
    if (ctx->pXMLOut != nullptr) {
        VnCmdOutf(c, "%s", after);
        std::fputs(xml != nullptr ? xml : "", SafeWriteStream(ctx->pXMLOut));
    } else {
        VnCmdOutf(c, "\n%s\n", xml != nullptr ? xml : "");
    }
    ctx->lineOut.column = 0;
}

s32 ProcessDACGet(DAConfObj *ctx, const DAConfEntry &t) {
    Request r;
    if (!send(ctx, t.command, nullptr, r)) {
        detail(ctx, "too many name=value pairs");
        return -1;
    }
    if (r.xml == nullptr) {
        detail(ctx, "NULL == XML");
        return -1;
    }
    std::string count;
    bool pass;
    if (!xmlText(r.xml, "ObjCount", 0, &count)) {
        detail(ctx, "XML incomplete");
        pass = false;
    } else {
        pass = count != "0" && checkResult(ctx, t, r.xml, 0, ctx->failOnly != 0);
    }
    if (ctx->verbose)
        verboseXML(ctx, t.command, r.xml, "\n\n");
    return pass ? 0 : -1;
}

s32 ProcessDACSet(DAConfObj *ctx, const DAConfEntry &t) {
    s64 now = 0;
    GetCurrentRawTime(&now);
    std::srand(static_cast<unsigned>(now));
    u32 value = static_cast<u32>(std::rand()) & 0xFFFF;
    char text[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, t.setFormat.c_str(), value); // checked at load: one integer at most
#pragma GCC diagnostic pop
    std::string setText = text;
    if (t.verify.size() > ctx->args.room + 1) {
        detail(ctx, "too many name=value pairs");
        return -1;
    }
    Request r;
    if (!send(ctx, t.command, &setText, r)) {
        detail(ctx, "too many name=value pairs");
        return -1;
    }
    if (r.xml == nullptr) {
        detail(ctx, "NULL == XML");
        return -1;
    }
    std::string st;
    bool pass = true;
    char *status = GetXMLSMStatusStr(r.xml);
    const bool hasStatus = status != nullptr;
    if (hasStatus) {
        st = status;
        SMFreeMem(status);
    }
    if (!hasStatus) {
        detail(ctx, "no SMStatus in XML");
        pass = false;
    } else if (st != "0") {
        detail(ctx, "failed XML SMStatus " + st);
        pass = false;
    } else {
        Request v;
        send(ctx, t.verify, nullptr, v);
        if (v.xml == nullptr) {
            detail(ctx, "NULL == validatingXML");
            pass = false;
        } else {
            bool pairs = t.resultSpec.find('=') != std::string::npos;
            pass = checkResult(ctx, t, v.xml, value, pairs && ctx->failOnly != 0);
        }
        if (ctx->verbose)
            verboseXML(ctx, t.verify, v.xml, "\n");
    }
    if (ctx->verbose) {
        verboseXML(ctx, t.command, nullptr, "");
        VnCmdOutf(ctx->pControl, " %s\n", setText.c_str());
        if (ctx->pXMLOut != nullptr)
            std::fprintf(SafeWriteStream(ctx->pXMLOut), "%s\n", r.xml);
        else
            VnCmdOutf(ctx->pControl, "%s\n", r.xml);
    }
    return pass ? 0 : -1;
}

bool selected(const DAConfRunState &s, const DAConfEntry &t) {
    if (s.typeFilter != 0 && s.typeFilter != t.type)
        return false;
    if (!s.filtered)
        return true;
    for (const std::string &n : s.nameFilter)
        if (n == t.name)
            return true;
    return false;
}

void listTests(DAConfRunState &s) {
    DAConfObj *ctx = s.pContext;
    CmdControl *c = ctx->pControl;
    for (const auto &[id, t] : ctx->tests) {
        if (!selected(s, t))
            continue;
        VnCmdOutf(c, "%-36s%s\n", t.id.c_str(), t.name.c_str());
        if (ctx->verbose) {
            VnCmdOutf(c, "NVPCommand:");
            for (size_t i = 1; i < t.command.size(); ++i)
                VnCmdOutf(c, " %s", t.command[i].c_str());
            VnCmdOutf(c, "\nNVPCommandVerify:");
            for (size_t i = 1; i < t.verify.size(); ++i)
                VnCmdOutf(c, " %s", t.verify[i].c_str());
            VnCmdOutf(c, "\nResultTagName: %s\nSetValue: %s\nResultDesc: %s\nResultInstance: %d", t.resultSpec.c_str(),
                      t.setFormat.c_str(), t.resultFormat.c_str(), t.resultInstance);
            VnCmdOutf(c, "\nResultCmpIgnoreCase: %s", t.ignoreCase ? "true" : "false");
            VnCmdOutf(c, "\nFailOK: %s\nDisable: %s\nType: %u\n\n", t.failOk ? "true" : "false",
                      t.disable ? "true" : "false", t.type);
        }
        ++s.tests;
    }
}

void runTests(DAConfRunState &s) {
    DAConfObj *ctx = s.pContext;
    for (const auto &[id, t] : ctx->tests) {
        if (VnCmdIsModuleExiting()) {
            VnCmdErrf(ctx->pControl, "\nAbort: user interrupt\n");
            s.status = -1;
            return;
        }
        if (t.disable || !selected(s, t))
            continue;
        if (!ctx->failOnly)
            FTestBeginOutf(&ctx->lineOut, "%s: ", ctx->titleId ? t.id.c_str() : t.name.c_str());
        s32 st = t.type == 1 ? ProcessDACGet(ctx, t) : ProcessDACSet(ctx, t);
        if (st != 0 && t.failOk) {
            ++s.warnings;
            st = SM_STATUS_PATH_WARNING;
            if (ctx->failOnly)
                VnCmdOutf(ctx->pControl, "%s=WARNING\n", t.id.c_str());
        } else if (st != 0) {
            ++s.failures;
            if (ctx->failOnly)
                VnCmdOutf(ctx->pControl, "%s=FAILURE\n", t.id.c_str());
        }
        if (!ctx->failOnly)
            FTestEndOutf(&ctx->lineOut, st);
        ++s.tests;
    }
}

bool flag(s32 n, char **p, const char *name) {
    const char *v = SMNVPGetUTF8ParamValueByUTF8Name(n, p, name, 1);
    return v != nullptr && strcasecmp(v, "true") == 0;
}

s32 runConfTest(CmdControl *c, s32 n, char **p, DAConfObj &ctx, DAConfRunState &s) {
    const char *name = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "configname", 1);
    const char *folderText = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "configpath", 1);
    std::string folder = folderText != nullptr ? folderText : ".";
    bool found = false;
    ctx.masterPath = joinedOrNull(c, folder, name != nullptr ? name : "daconf.ini", &found);
    if (!found)
        return SM_STATUS_VNCMD_INVALID_PARAM;
    ctx.verbose = flag(n, p, "verbose") ? 1 : 0;
    u16 typeFilter = 0;
    if (SMNVPUTF8ToTypeValue(n, p, "typefilter", 1, &typeFilter, sizeof typeFilter, SM_VT_U16) != 0)
        typeFilter = 0;
    s.typeFilter = typeFilter;
    VnCmdOutf(c, "Please wait while loading Data Accessor...");
    bool bound = DAPluginImportsAlloc(&ctx.imports, SMNVPGetUTF8ParamValueByUTF8Name(n, p, "libpath", 1), "qzeda");
    VnCmdOutf(c, "\n");
    if (!bound)
        return -1;
    if (DACmdArgObjAttach(&ctx.args, DACONF_ARGS) != 0)
        return -1;
    ctx.systemId = GetSystemIDExt(&ctx);
    if (ctx.systemId == 0xFFFF) {
        VnCmdErrf(c, "Failed to get system id\n");
        return -1;
    }
    VnCmdOutf(c, "Using system ID: 0x%04x\n", ctx.systemId);
    VnCmdOutf(c, "Please wait while loading test configuration...");
    s32 st = DAConfObjLoad(&ctx, folder, ctx.masterPath, true);
    if (st == 0 && !flag(n, p, "nosyscheck"))
        st = LoadSystemConf(&ctx, folder);
    VnCmdOutf(c, "\n");
    if (st != 0)
        return st;
    const char *filter = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "namefilter", 1);
    if (filter != nullptr) {
        s.filtered = true;
        std::string list = filter;
        for (size_t at = 0; at <= list.size();) {
            size_t comma = list.find(',', at);
            if (comma == std::string::npos)
                comma = list.size();
            s.nameFilter.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
    }
    if (flag(n, p, "listonly")) {
        VnCmdOutf(c, "List of available built-in tests:\n\n");
        listTests(s);
        VnCmdOutNVLinef(c, "\nNumber of test cases: ", 25, "%u\n", s.tests);
        return 0;
    }
    ctx.failOnly = flag(n, p, "failonly") ? 1 : 0;
    ctx.titleId = flag(n, p, "titleid") ? 1 : 0;
    const char *xmlPath = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "daoutpfn", 1);
    if (xmlPath != nullptr && ctx.verbose) {
        ctx.pXMLOut = SafeWriteOpen(xmlPath, 0);
        if (ctx.pXMLOut == nullptr)
            VnCmdErrf(c, "Failed to open: %s, ignoring\n", xmlPath);
        else
            std::fprintf(SafeWriteStream(ctx.pXMLOut), "%s<%s>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                         "daconf");
    }
    FTestDataInit(&ctx.lineOut, c);
    runTests(s);
    s32 result;
    if (s.tests > 0) {
        VnCmdOutf(c, "\n");
        VnCmdOutNVLinef(c, "Number of tests: ", 25, "%u\n", s.tests);
        VnCmdOutNVLinef(c, "Number of warnings: ", 25, "%u\n", s.warnings);
        VnCmdOutNVLinef(c, "Number of failures: ", 25, "%u\n", s.failures);
        VnCmdOutNVLinef(c, "Failure Rate: ", 25, "%.2f %%\n", 100.0 * s.failures / s.tests);
        result = s.failures > 0 ? -1 : s.status;
    } else {
        VnCmdErrf(c, "No test executed, please check parameters or see help (-?)\n");
        result = -1;
    }
    if (ctx.pXMLOut != nullptr) {
        std::fprintf(SafeWriteStream(ctx.pXMLOut), "</%s>", "daconf");
        SafeWriteCommit(ctx.pXMLOut);
        ctx.pXMLOut = nullptr;
    }
    return result;
}

} // namespace

s32 CMDDAConfTest(CmdControl *c, s32 n, char **p) {
    s32 st = 0;
    if (!ProcHelpRequest_ValidateInput_CheckDataManager(c, n, p, &kDAConfHelp, &st))
        return st;
    VnCmdOutf(c, "\n");
    const char *logName = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "errorlogpfn", 1);
    std::string log = logName != nullptr ? logName : "daconf.err";
    unlink(log.c_str());
    DAConfObj ctx;
    ctx.pControl = c;
    DAConfRunState s;
    s.pContext = &ctx;
    s32 result = runConfTest(c, n, p, ctx, s);
    if (ctx.pXMLOut != nullptr)
        SafeWriteAbort(ctx.pXMLOut);
    DAConfObjUnLoad(&ctx);
    DACmdArgObjDetach(&ctx.args);
    DAPluginImportsFree(&ctx.imports);
    if (result != 0) {
        char text[64];
        int len = std::snprintf(text, sizeof text, "smstatus=%d\nnumfail=%u\n", result, s.failures);
        if (SafeWriteWhole(log.c_str(), text, static_cast<size_t>(len), 0) != SAFEWRITE_OK)
            VnCmdErrf(c, "\nFailed to open error log file: %s\n", log.c_str());
    }
    return result;
}
