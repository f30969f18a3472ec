// Instrumentation configuration utility: local response actions, master user password, fault thresholds
// and memory-device failure modes.
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "dynlib.h"
#include "qzicfl.h"
#include "qzsgen.h"
#include "qzship.h"
#include "valias.h"
#include "vncmd.h"
#include "vncmd_util.h"

const VnCmdUtilityInfo gVnCmdUtilityInfo = {"Instrumentation Configuration Utility", "8.4.0 (BLD_2193)"};

namespace {

const s32 kProductInstrumentation = 35;
const char kLraIni[] = "qzlrdy32.ini";
const char kRespSection[] = "LRA Resp Configuration Section";
const char kProtSection[] = "Prot Object Config";
const u32 kPlainPwMax = 255;
const u32 kEncodedPwMax = 514;

const CmdParamRecord kAddRespParams[] = {
    {"type", SM_VT_S32, 0, "type of response action"},
    {"settings", SM_VT_U32, 0, "BIT(0) - beep, BIT(1) - alert, ..."},
    {"epfname", SM_VT_STRING, 0, "executable path filename"},
    {"update", SM_VT_BOOLN, 0, "overwrite existing values if TRUE, default is FALSE"},
};
const CmdParamRecord kRemoveParams[] = {{"type", SM_VT_S32, 0, "type of response action to be removed"}};
const CmdParamRecord kAddProtParams[] = {
    {"type", SM_VT_S32, 0, "type of response action"},
    {"activatetimeout", SM_VT_S32, 0, "timeout for activation"},
    {"rechecktimeout", SM_VT_S32, 0, "timeout for recheck"},
    {"condition", SM_VT_U32, 0, "condition to activate protect action"},
    {"canbeforced", SM_VT_BOOLN, 0, "if the action can be forced, TRUE or FALSE"},
    {"update", SM_VT_BOOLN, 0, "overwrite existing values if TRUE, default is FALSE"},
};
char gNewPwHelp[64];
char gOldPwHelp[64];
const CmdParamRecord kMasterPwParams[] = {
    {"newpw", SM_VT_STRING, 0, gNewPwHelp},
    {"oldpw", SM_VT_STRING, 0, gOldPwHelp},
    {"encoded", SM_VT_BOOLN, 0, "new password is encoded"},
};
const CmdParamRecord kThresholdParams[] = {
    {"inifile", SM_VT_STRING, 0, "ini file name, default is qzisdy32.ini"},
    {"reboot", SM_VT_BOOLN, 0, "system will be rebooted if TRUE, default is FALSE"},
};
const CmdParamRecord kMemFailParams[] = {
    {"listonly", SM_VT_BOOLN, 0, "(opt.) list all occupied memory connectors"},
    {"connectors", SM_VT_STRING, 0, "(opt.) memory device connector name (default=all)"},
    {"failures", SM_VT_STRING, 0, "(opt.) failure type to clear (default=all)"},
};

const CmdHelpRecord kAddRespHelp = {
    "Write LRA response configure into INI file.\n",
    "Used to write LRA response configuration into INI file.\nCommand should include the response type, the settings "
    "and the path filename.\n",
    kAddRespParams, 4};
const CmdHelpRecord kRemoveRespHelp = {"Removes LRA response configuration from INI", nullptr, kRemoveParams, 1};
const CmdHelpRecord kAddProtHelp = {
    "Write LRA response configure into INI file.\n",
    "Used to write LRA protect configuration into INI file.\nCommand should include the type, activation timeout, "
    "recheck timeout and if the action can be forced.\n",
    kAddProtParams, 6};
const CmdHelpRecord kRemoveProtHelp = {"Removes protected LRA response configuration from INI", nullptr, kRemoveParams,
                                       1};
const CmdHelpRecord kMasterPwHelp = {
    "Sets password for master user",
    "This command allows you to set the password for the master user.\nIf old password is specified, the master user "
    "must exist and\nthe old password must match the current password for the master user.\nIf old password is not "
    "specified, the master user must not exist or\nthe current password for the master user must be the default "
    "password.",
    kMasterPwParams, 3};
const CmdHelpRecord kThresholdHelp = {"resets the thresholds stored in the BMC .\n",
                                      "and clears the INI file settings. provides option to reboot after the BMC is "
                                      "reset.\n",
                                      kThresholdParams, 2};
const CmdHelpRecord kMemFailHelp = {
    "Clear memory device failure mode",
    "If connectors is not specified, all memory device connectors will be scanned\nto clear errors (same as "
    "specifying \"all\"). Example of connectors is \"DIMM_A\".\nIf failures is not specified, all failure modes in "
    "the selected memory\ndevice connector will be cleared (same as specifying \"all\"). A list of \nvalues may be "
    "specified for connectors and failures. For example,\n\"connectors=DIMM_A,DIMM_B\" or \"failures=sbwe,ddvs\". "
    "All failures on all\noccupied memory connectors will be cleared if no parameters specified.\nPossible values for "
    "failures are:\n  all  = select all failures defined below\n  sbwe = single bit warning error rate exceeded\n  "
    "sbfe = single bit failure error rate exceeded\n  mbee = multi bit error encountered\n  sbel = single bit error "
    "logging disabled\n  ddvs = DIMM disabled via spare memory activation",
    kMemFailParams, 3};

const SMEnum32Row kMemFailureKinds[] = {
    {"invalid", 0, 0}, {"default", 0x1F, 0}, {"all", 0x1F, 0}, {"sbwe", 1, 0},
    {"sbfe", 2, 0},    {"mbee", 4, 0},       {"sbel", 8, 0},   {"ddvs", 0x10, 0},
};

const char *const pGSymListQZSGEN[] = {"SMILIsDataManagerReady", "SMILFreeGeneric", "SMILDOGetByOffsetUTF8Str",
                                       "SMILGetObjByOID", "SMILListChildOIDByType"};
const char *const pGSymListQZSHIP[] = {"HIPSetObjMemDevFailModeClear"};

char *lraIniPath() {
    return SMMakePathFileNameByPIDAndType(kProductInstrumentation, SM_PATH_TYPE_INI, "ini", kLraIni);
}

s32 writeU32(const char *section, const char *key, u32 v, const char *path) {
    return SMWriteINIPathFileValue(section, key, SM_INI_TYPE_U32, &v, sizeof v, path, 1);
}
s32 writeS32(const char *section, const char *key, s32 v, const char *path) {
    return SMWriteINIPathFileValue(section, key, SM_INI_TYPE_S32, &v, sizeof v, path, 1);
}

bool getS32(s32 n, char **p, const char *name, s32 *v) {
    return SMNVPUTF8ToTypeValue(n, p, name, 1, v, sizeof *v, SM_VT_S32) == 0;
}
bool getU32(s32 n, char **p, const char *name, u32 *v) {
    return SMNVPUTF8ToTypeValue(n, p, name, 1, v, sizeof *v, SM_VT_U32) == 0;
}
bool getBool(s32 n, char **p, const char *name, booln *v) {
    return SMNVPUTF8ToTypeValue(n, p, name, 1, v, sizeof *v, SM_VT_BOOLN) == 0;
}

// Allocates the list key for the type and writes it; returns the status and the type's section name.
s32 addListEntry(CmdControl *c, const char *listSection, const char *keyFormat, s32 type, bool update, const char *path,
                 char (&name)[16]) {
    sprintf_s(name, sizeof name, "%d", type);
    s32 ordinal = FindNextOrdinal(c, name, update ? VALIAS_FLAG_UPDATE : 0, path, listSection);
    if (ordinal == -2)
        return 258;
    if (ordinal < 0)
        return -1;
    char key[32];
    if (sprintf_s(key, sizeof key, keyFormat, static_cast<unsigned>(ordinal)) < 0)
        return -1;
    return VnCmdWriteINIText(listSection, key, name, path);
}

// Removes the type's entry of one list and that list's keys of the type's section; the section goes when it is
// left empty. 0 when something was removed, 264 when nothing existed, else the first failing status.
s32 RemoveLRAEntry(CmdControl *c, s32 type, const char *listSection, const char *const *keys, size_t keyCount) {
    char *path = lraIniPath();
    if (path == nullptr)
        return -1;
    std::vector<char> list(VALIAS_KEYLIST_SIZE);
    u32 size = static_cast<u32>(list.size());
    s32 st = SMReadINIPathFileValue(listSection, nullptr, SM_INI_TYPE_TEXT, list.data(), &size, nullptr, 0, path, 1);
    if (st != 0) {
        if (st == SM_STATUS_INI_NOT_FOUND)
            VnCmdErrf(c, "Failed to find INI: %s\n", path);
        else if (st == SM_STATUS_INI_NO_SECTIONS || st == SM_STATUS_INI_EMPTY_SECTION)
            VnCmdErrf(c, "The INI %s has no entries\n", path);
        else
            VnCmdErrf(c, "Failed to read INI: %s status: %d\n", path, st);
        SMFreeGeneric(path);
        return st;
    }
    char name[16];
    std::snprintf(name, sizeof name, "%d", type);
    bool removed = false;
    s32 failure = 0;
    auto account = [&](s32 rs) {
        if (rs == 0)
            removed = true;
        else if (rs != SM_STATUS_INI_NOTHING_REMOVED && failure == 0)
            failure = rs;
    };
    std::vector<char> value(VALIAS_VALUE_SIZE);
    for (const char *k = list.data(); *k != '\0'; k += std::strlen(k) + 1) {
        u32 vs = static_cast<u32>(value.size());
        if (SMReadINIPathFileValue(listSection, k, SM_INI_TYPE_TEXT, value.data(), &vs, nullptr, 0, path, 1) == 0 &&
            std::strcmp(value.data(), name) == 0) {
            account(SMWriteINIPathFileValue(listSection, k, SM_INI_TYPE_TEXT, nullptr, 0, path, 1));
            break;
        }
    }
    for (size_t i = 0; i < keyCount; ++i)
        account(SMWriteINIPathFileValue(name, keys[i], SM_INI_TYPE_TEXT, nullptr, 0, path, 1));
    size = static_cast<u32>(list.size());
    if (SMReadINIPathFileValue(name, nullptr, SM_INI_TYPE_TEXT, list.data(), &size, nullptr, 0, path, 1) ==
        SM_STATUS_INI_EMPTY_SECTION)
        account(SMWriteINIPathFileValue(name, nullptr, SM_INI_TYPE_TEXT, nullptr, 0, path, 1));
    SMFreeGeneric(path);
    if (failure != 0)
        return failure;
    return removed ? 0 : SM_STATUS_INI_NOTHING_REMOVED;
}

s32 removeCommand(CmdControl *c, s32 n, char **p, const CmdHelpRecord *help, const char *listSection,
                  const char *const *keys, size_t keyCount) {
    bool done;
    s32 st = VnCmdPrologue(c, n, p, help, &done);
    if (done)
        return st;
    s32 type = 0;
    if (!getS32(n, p, "type", &type))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    return RemoveLRAEntry(c, type, listSection, keys, keyCount);
}

int hexValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : -1;
}

// "0x" and pairs of hexadecimal digits to bytes and a terminating NUL (out holds 257 bytes).
bool decodePassword(const char *text, char *out) {
    size_t len = std::strlen(text);
    if (len < 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X') || len % 2 != 0 || (len - 2) / 2 > 256)
        return false;
    size_t n = 0;
    for (size_t i = 2; i < len; i += 2) {
        int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out[n++] = static_cast<char>(hi << 4 | lo);
    }
    out[n] = '\0';
    return true;
}

s32 pwFailed(CmdControl *c, s32 st) {
    VnCmdOutf(c, "Password setting failed\n");
    return st;
}

const char *const kPasswordNames[] = {"newpw", "oldpw", nullptr};

} // namespace

s32 CMDAddLRARespConfig(CmdControl *c, s32 n, char **p) {
    bool done;
    s32 st = VnCmdPrologue(c, n, p, &kAddRespHelp, &done);
    if (done)
        return st;
    s32 type = 0;
    u32 settings = 0;
    booln update = 0;
    const char *epf = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "epfname", 1);
    if (!getS32(n, p, "type", &type) || !getU32(n, p, "settings", &settings) || epf == nullptr ||
        !getBool(n, p, "update", &update))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    char *path = lraIniPath();
    if (path == nullptr)
        return -1;
    char name[16];
    st = addListEntry(c, kRespSection, "lrarespid.0x%02x", type, update != 0, path, name);
    if (st == 0)
        st = writeU32(name, "settings", settings, path);
    if (st == 0)
        st = VnCmdWriteINIText(name, "epfName", epf, path);
    SMFreeGeneric(path);
    return st;
}

s32 CMDAddLRAProtConfig(CmdControl *c, s32 n, char **p) {
    bool done;
    s32 st = VnCmdPrologue(c, n, p, &kAddProtHelp, &done);
    if (done)
        return st;
    s32 type = 0, activate = 0, recheck = 0;
    u32 condition = 0;
    booln forced = 0, update = 0;
    if (!getS32(n, p, "type", &type) || !getS32(n, p, "activatetimeout", &activate) ||
        !getS32(n, p, "rechecktimeout", &recheck) || !getU32(n, p, "condition", &condition) ||
        !getBool(n, p, "canbeforced", &forced) || !getBool(n, p, "update", &update))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    char *path = lraIniPath();
    if (path == nullptr)
        return -1;
    char name[16];
    st = addListEntry(c, kProtSection, "lraprotid.0x%02x", type, update != 0, path, name);
    if (st == 0)
        st = writeS32(name, "activateTimeout", activate, path);
    if (st == 0)
        st = writeS32(name, "reCheckTimeout", recheck, path);
    if (st == 0)
        st = writeU32(name, "condition", condition, path);
    if (st == 0)
        st = SMWriteINIPathFileValue(name, "canBeForced", SM_INI_TYPE_BOOLN, &forced, sizeof forced, path, 1);
    SMFreeGeneric(path);
    return st;
}

s32 CMDRemoveLRARespConfig(CmdControl *c, s32 n, char **p) {
    static const char *const keys[] = {"settings", "epfName"};
    return removeCommand(c, n, p, &kRemoveRespHelp, kRespSection, keys, 2);
}

s32 CMDRemoveLRAProtConfig(CmdControl *c, s32 n, char **p) {
    static const char *const keys[] = {"activateTimeout", "reCheckTimeout", "condition", "canBeForced"};
    return removeCommand(c, n, p, &kRemoveProtHelp, kProtSection, keys, 4);
}

s32 CMDSetMasterUserPw(CmdControl *c, s32 n, char **p) {
    std::snprintf(gNewPwHelp, sizeof gNewPwHelp, "new password (required); maximum length is %u", kPlainPwMax);
    std::snprintf(gOldPwHelp, sizeof gOldPwHelp, "old password (required); maximum length is %u", kPlainPwMax);
    if (VnCmdPrintHelpCmdParamList(c, &kMasterPwHelp))
        return 0;
    const char *newPw = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "newpw", 1);
    if (!VnCmdValidateSecretParameters(c, n, p, &kMasterPwHelp, kPasswordNames) || newPw == nullptr)
        return pwFailed(c, SM_STATUS_VNCMD_INVALID_PARAM);
    const char *oldPw = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "oldpw", 1);
    if (oldPw != nullptr && *oldPw == '\0')
        oldPw = nullptr;
    booln encoded = 0;
    if (!getBool(n, p, "encoded", &encoded))
        encoded = 0;
    size_t limit = encoded ? kEncodedPwMax : kPlainPwMax;
    if (*newPw == '\0') {
        VnCmdOutf(c, "Error! New password must be specified\n");
        return pwFailed(c, SM_STATUS_VNCMD_INVALID_PARAM);
    }
    if (std::strlen(newPw) > limit) {
        VnCmdOutf(c, "Error! New password too long; maximum length is %u\n", kPlainPwMax);
        return pwFailed(c, SM_STATUS_VNCMD_INVALID_PARAM);
    }
    if (oldPw != nullptr && std::strlen(oldPw) > limit) {
        VnCmdOutf(c, "Error! Old password too long; maximum length is %u\n", kPlainPwMax);
        return pwFailed(c, SM_STATUS_VNCMD_INVALID_PARAM);
    }
    s32 st;
    if (!encoded) {
        st = ICFLSetMasterPswd(newPw, oldPw);
    } else {
        char newBuf[257], oldBuf[257];
        if (!decodePassword(newPw, newBuf)) {
            VnCmdOutf(c, "Error! new password improperly encoded\n");
            return pwFailed(c, SM_STATUS_VNCMD_INVALID_PARAM);
        }
        if (oldPw != nullptr && !decodePassword(oldPw, oldBuf)) {
            explicit_bzero(newBuf, sizeof newBuf);
            VnCmdOutf(c, "Error! old password improperly encoded\n");
            return pwFailed(c, SM_STATUS_VNCMD_INVALID_PARAM);
        }
        st = ICFLSetMasterPswd(newBuf, oldPw ? oldBuf : nullptr);
        explicit_bzero(newBuf, sizeof newBuf);
        explicit_bzero(oldBuf, sizeof oldBuf);
    }
    return st == 0 ? 0 : pwFailed(c, st);
}

s32 CMDClearThresholds(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kThresholdHelp))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, &kThresholdHelp))
        return -1;
    const char *ini = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "inifile", 1);
    return ICFLClearFaultThresholds(ini ? ini : "qzisdy32.ini");
}

namespace {

u32 leU32(const unsigned char *b) {
    return static_cast<u32>(b[0]) | static_cast<u32>(b[1]) << 8 | static_cast<u32>(b[2]) << 16 |
           static_cast<u32>(b[3]) << 24;
}

// Reads the u32 field at offset of an object whose first word is its size; false when it lies outside.
bool objField(const void *obj, u32 offset, u32 *out) {
    if (obj == nullptr)
        return false;
    const unsigned char *b = static_cast<const unsigned char *>(obj);
    u32 size = leU32(b);
    if (size < 8 || offset > size - 4)
        return false;
    *out = leU32(b + offset);
    return true;
}

struct ChildList {
    const unsigned char *data = nullptr;
    u32 count = 0;
    ObjID at(u32 i) const { return ObjID{leU32(data + 4 + 4 * static_cast<size_t>(i))}; }
};

ChildList asList(void *raw) {
    ChildList l;
    if (raw != nullptr) {
        l.data = static_cast<const unsigned char *>(raw);
        l.count = leU32(l.data);
    }
    return l;
}

} // namespace

s32 CMDClearMemFailures(CmdControl *c, s32 n, char **p) {
    bool done;
    s32 st = VnCmdPrologue(c, n, p, &kMemFailHelp, &done);
    if (done)
        return st;
    const char *listText = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "listonly", 1);
    bool listOnly = listText != nullptr && strcasecmp(listText, "true") == 0;
    const char *connText = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "connectors", 1);
    if (connText == nullptr)
        connText = "all";
    bool allConnectors = strcasecmp(connText, "all") == 0;
    char *connectors = SMUTF8ConvertXSVToYSV(connText, ',', 0, 0, 0);
    if (connectors == nullptr)
        return SM_STATUS_VNCMD_NO_MEMORY;
    u32 mask = SMNVPGetEnums32Value(n, p, "failures", 1, kMemFailureKinds, 8, 1);

    DynamicLibraryObj *sgen = DynamicLibraryObjCreate("libqzsgen.so", pGSymListQZSGEN, 5);
    if (sgen == nullptr) {
        VnCmdOutf(c, "failed to load libqzsgen.so\n");
        SMFreeGeneric(connectors);
        return -1;
    }
    DynamicLibraryObj *ship = DynamicLibraryObjCreate("libqzship.so", pGSymListQZSHIP, 1);
    if (ship == nullptr) {
        VnCmdOutf(c, "failed to load libqzship.so\n");
        DynamicLibraryObjDestroy(sgen);
        SMFreeGeneric(connectors);
        return -1;
    }
    auto isReady = reinterpret_cast<SMILIsDataManagerReadyFn>(DLOGetSymbolHandle(sgen, "SMILIsDataManagerReady"));
    auto freeGeneric = reinterpret_cast<SMILFreeGenericFn>(DLOGetSymbolHandle(sgen, "SMILFreeGeneric"));
    auto getName = reinterpret_cast<SMILDOGetByOffsetUTF8StrFn>(DLOGetSymbolHandle(sgen, "SMILDOGetByOffsetUTF8Str"));
    auto getObj = reinterpret_cast<SMILGetObjByOIDFn>(DLOGetSymbolHandle(sgen, "SMILGetObjByOID"));
    auto listChildren = reinterpret_cast<SMILListChildOIDByTypeFn>(DLOGetSymbolHandle(sgen, "SMILListChildOIDByType"));
    auto clearMode =
        reinterpret_cast<HIPSetObjMemDevFailModeClearFn>(DLOGetSymbolHandle(ship, "HIPSetObjMemDevFailModeClear"));

    st = 0;
    if (isReady() != 1) {
        VnCmdOutf(c, "failed to connect to Data Manager, try later\n");
        st = -1;
    } else {
        if (listOnly)
            VnCmdOutf(c, "List of occupied memory connectors:\n");
        else
            VnCmdOutf(c, "Clearing failures using mask: %u\n", mask);
        u32 taken = 0;
        bool stop = false;
        ObjID root{2};
        void *groupsRaw = listChildren(&root, SMIL_OBJ_TYPE_MEMDEV_GROUP);
        ChildList groups = asList(groupsRaw);
        for (u32 g = 0; g < groups.count && !stop; ++g) {
            ObjID gid = groups.at(g);
            void *connRaw = listChildren(&gid, SMIL_OBJ_TYPE_MEMDEV_CONNECTOR);
            ChildList conns = asList(connRaw);
            for (u32 k = 0; k < conns.count && !stop; ++k) {
                ObjID cid = conns.at(k);
                void *obj = getObj(&cid);
                u32 nameOffset = 0;
                char *name = objField(obj, 28, &nameOffset) ? getName(obj, nameOffset) : nullptr;
                const char *shown = name ? name : "";
                if (listOnly || allConnectors || NNSVContainsString(connectors, shown, 1)) {
                    ++taken;
                    void *modesRaw = listChildren(&cid, SMIL_OBJ_TYPE_MEMDEV_FAILMODE);
                    ChildList modes = asList(modesRaw);
                    if (modes.count >= 1) {
                        ObjID mid = modes.at(0);
                        if (listOnly) {
                            void *mobj = getObj(&mid);
                            u32 mode = 0;
                            if (objField(mobj, 76, &mode))
                                VnCmdOutf(c, "%s failure mode: %u\n", shown, mode);
                            if (mobj != nullptr)
                                freeGeneric(mobj);
                        } else {
                            VnCmdOutf(c, "%s: ", shown);
                            s32 rs = clearMode(&mid, mask);
                            if (rs == 0) {
                                VnCmdOutf(c, "ok\n");
                            } else {
                                VnCmdErrf(c, "failed status: %d\n", rs);
                                st = rs;
                                stop = true;
                            }
                        }
                    }
                    if (modesRaw != nullptr)
                        freeGeneric(modesRaw);
                }
                if (name != nullptr)
                    freeGeneric(name);
                if (obj != nullptr)
                    freeGeneric(obj);
            }
            if (connRaw != nullptr)
                freeGeneric(connRaw);
        }
        if (groupsRaw != nullptr)
            freeGeneric(groupsRaw);
        if (taken == 0) {
            VnCmdErrf(c,
                      listOnly ? "none found\n" : "failed to find any memory connector based on the names provided\n");
            st = SM_STATUS_DATA_NOT_FOUND;
        }
    }
    DynamicLibraryObjDestroy(ship);
    DynamicLibraryObjDestroy(sgen);
    SMFreeGeneric(connectors);
    return st;
}

static CDTEntry cdt[] = {
    {"addlrarespconfig", CMDAddLRARespConfig}, {"removelrarespconfig", CMDRemoveLRARespConfig},
    {"addlraprotconfig", CMDAddLRAProtConfig}, {"removelraprotconfig", CMDRemoveLRAProtConfig},
    {"setmasteruserpw", CMDSetMasterUserPw},   {"clearthresholds", CMDClearThresholds},
    {"clearmemfailures", CMDClearMemFailures}, {"hello", CMDHello},
};

CDTEntry *NVPCmdGetCDT(u32 *count) {
    if (count != nullptr)
        *count = sizeof cdt / sizeof cdt[0];
    return cdt;
}
