// INI file listings and the typed read/repair grid.
#include <cstring>

#include "quillet.h"
#include "vncmd_util.h"

namespace {

const CmdParamRecord kListSectionsParams[] = {
    {"inipfname", SM_VT_STRING, 0, "(req.) Absolute pathfilename of INI file"},
    {"hexdump", SM_VT_BOOLN, 0, "(opt.) Dump section data in hex format"},
};
const CmdHelpRecord kListSectionsHelp = {"List all section names in INI file", "None", kListSectionsParams, 2};
const CmdParamRecord kListKeysParams[] = {
    {"inipfname", SM_VT_STRING, 0, "(req.) Absolute pathfilename of INI file"},
    {"secname", SM_VT_STRING, 0, "(req.) Section name"},
    {"hexdump", SM_VT_BOOLN, 0, "(opt.) Dump key data in hex format"},
};
const CmdHelpRecord kListKeysHelp = {"List all keys for specified section in INI file", "None", kListKeysParams, 3};
const CmdParamRecord kIniTestParams[] = {
    {"iniPFName", SM_VT_STRING, 0, "ini path file name"},
    {"numiterate", SM_VT_S32, 0, "(opt.) number of iterations"},
};
const CmdHelpRecord kIniTestHelp = {"Module qzsupt ini file tests",
                                    "Range for numiterate [1...-1], default (1), and (-N) indicates infinite",
                                    kIniTestParams, 2};

// Reads a name list (section names when section is null) growing the buffer as the library asks; prints the
// list or the failure. Returns the read status.
s32 listNames(CmdControl *c, const char *path, const char *section, u16 hexdump, const char *title,
              const char *underline) {
    u32 size = 2;
    char *buf = static_cast<char *>(SMAllocMem(size));
    if (buf == nullptr)
        return SM_STATUS_VNCMD_NO_MEMORY;
    s32 st = SMReadINIPathFileValue(section, nullptr, SM_INI_TYPE_TEXT, buf, &size, nullptr, 0, path, 1);
    while (st == SM_STATUS_BUF_TOO_SMALL) {
        SMFreeMem(buf);
        buf = static_cast<char *>(SMAllocMem(size));
        if (buf == nullptr)
            return SM_STATUS_VNCMD_NO_MEMORY;
        st = SMReadINIPathFileValue(section, nullptr, SM_INI_TYPE_TEXT, buf, &size, nullptr, 0, path, 1);
    }
    if (st == SM_STATUS_INI_NOT_FOUND)
        VnCmdErrf(c, "Error! INI file not found\n");
    else if (st == SM_STATUS_INI_NO_SECTIONS && section != nullptr)
        VnCmdErrf(c, "Error! Section not found\n");
    else if (st != 0)
        VnCmdErrf(c, "Error! Command failed with status: %d\n", st);
    else {
        VnCmdOutf(c, "%s", title);
        VnCmdOutf(c, "%s", underline);
        for (const char *name = buf; name < buf + size && *name != '\0'; name += std::strlen(name) + 1)
            VnCmdOutf(c, "%s\n", name);
        VnCmdOutf(c, "\n");
        if (hexdump == 1) {
            VnCmdOutf(c, "Data size: %u\n", size);
            VnCmdDumpBufOutf(c, buf, size);
            VnCmdOutf(c, "\n");
        }
    }
    SMFreeMem(buf);
    return st;
}

u16 readHexdump(s32 n, char **p) {
    u16 hexdump = 0;
    if (SMNVPUTF8ToTypeValue(n, p, "hexdump", 1, &hexdump, sizeof hexdump, SM_VT_BOOLN) != 0)
        hexdump = 0;
    return hexdump;
}

struct IniTestData {
    CmdControl *pControl;
    const char *path;
};

s32 SuptINITestIterator(void *data, s32 i, s32) {
    auto *d = static_cast<IniTestData *>(data);
    CmdControl *c = d->pControl;
    if (VnCmdIsModuleExiting())
        return 0;
    VnCmdOutf(c, "Enter iteration: %d\n", i);
    s32 st = 0;
    for (u32 s = 1; s <= 10; ++s) {
        char section[256];
        SMsnprintf(section, sizeof section, "%s %d", "Section Header Number", static_cast<int>(s));
        for (u32 k = 1; k <= 10; ++k) {
            char key[256];
            SMsnprintf(key, sizeof key, "%s %d", "Key Number", static_cast<int>(k));
            u32 value = 0, size = sizeof value, def = k;
            st = SMReadINIPathFileValue(section, key, SM_INI_TYPE_U32, &value, &size, &def, sizeof def, d->path, 1);
            if (st == 0) {
                VnCmdOutf(c, "SMReadINIPathFileValue: Read Section:%s Key:%s Value:%d\n", section, key,
                          static_cast<int>(value));
            } else {
                VnCmdErrf(c, "SMReadINIPathFileValue: Read Section:%s Key:%s failed with status:%d\n", section, key,
                          st);
                st = SMWriteINIPathFileValue(section, key, SM_INI_TYPE_U32, &k, sizeof k, d->path, 1);
                VnCmdErrf(c, "SMWriteINIPathFileValue: Write Section:%s Key:%s Value:%d returned with status:%d\n",
                          section, key, static_cast<int>(k), st);
            }
            SMThreadYield();
        }
        SMThreadYield();
    }
    VnCmdOutf(c, "Exit iteration: %d\n", i);
    return st;
}

} // namespace

namespace {

// The two listing commands: the section names, or the key names of secname when withSection is set.
s32 listCommand(CmdControl *c, s32 n, char **p, const CmdHelpRecord *help, bool withSection) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, help, &done);
    if (done)
        return st;
    const char *path = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "inipfname", 1);
    if (path == nullptr) {
        VnCmdErrf(c, "Error! INI pathfilename not specified\n");
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    const char *section = nullptr;
    if (withSection && (section = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "secname", 1)) == nullptr) {
        VnCmdErrf(c, "Error! Section name not specified\n");
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    u16 hexdump = readHexdump(n, p);
    if (withSection) {
        VnCmdOutf(c, "\nINI file: %s\nSection name: %s\n\n", path, section);
        return listNames(c, path, section, hexdump, "Keys\n", "----\n");
    }
    VnCmdOutf(c, "\nINI file: %s\n\n", path);
    return listNames(c, path, nullptr, hexdump, "Sections\n", "--------\n");
}

} // namespace

s32 CMDSuptINIListSections(CmdControl *c, s32 n, char **p) {
    return listCommand(c, n, p, &kListSectionsHelp, false);
}

s32 CMDSuptINIListSecKeys(CmdControl *c, s32 n, char **p) {
    return listCommand(c, n, p, &kListKeysHelp, true);
}

s32 CMDSuptINITest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kIniTestHelp, &done);
    if (done)
        return st;
    const char *path = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "iniPFName", 1);
    IniTestData d{c, path != nullptr ? path : "quillet.ini"};
    VnCmdOutf(c, "Start testing INI file routines\n");
    s32 status = 0;
    VnCmdFunctionIterator(c, n, p, SuptINITestIterator, &d, &status, 1, -1, 1);
    VnCmdOutf(c, status != 0 ? "\nTest failed\n" : "\nTest successful\n");
    return status;
}
