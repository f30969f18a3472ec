// INI editing and copying, file preparation, data-accessor registry, request privilege levels and
// device events.
#include "ambrel.h"
#include "vncmd_util.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Edits and copies INI files, registers data accessors, sets required privilege levels, prepares
// files for access and appends device events. Apart from the two property commands, a handler
// starts with VnCmdPrologue, returns its status if done is set, and checks its parameters before
// it changes a file. INI changes end in SMWriteINIPathFileValue, where a null value removes:
// inisetdata and the registry commands arrive through INISetKeyValue, the privilege commands
// through setRpl and writeRpl, and the copy calls it directly. Paths and split lists from the
// library are released here with SMFreeGeneric.
const u32 kMaxPath = 255;
// Room for a whole list of section or key names, in which each name ends with a zero byte and an
// empty name ends the list.
const size_t kKeyListSize = 8451;
const size_t kValueSize = 8193;

const CmdParamRecord kIniSetParams[] = {
    {"pathfname", SM_VT_STRING, 0, "the source pathfile name"},
    {"overwrite", SM_VT_BOOLN, 0, "overwrite old values; TRUE by default"},
    {"remove", SM_VT_BOOLN, 0, "if TRUE, removes a key or a section"},
    {"section", SM_VT_STRING, 0, "the section name"},
    {"key", SM_VT_STRING, 0, "the key name"},
    {"value", SM_VT_STRING, 0, "the value of the key"},
    {"fname", SM_VT_STRING, 0, "the source file name"},
    {"productid", SM_VT_U32, 0, "the product ID used to get path"},
};
const CmdParamRecord kIniCopyParams[] = {
    {"srcpfname", SM_VT_STRING, 0, "(required) source pathfile name"},
    {"dstpfname", SM_VT_STRING, 0, "(required) destination pathfile name"},
    {"skipsections", SM_VT_STRING, 0, "list of sections to skip"},
    {"skipkeys", SM_VT_STRING, 0, "list of section.keys to skip"},
    {"verbose", SM_VT_BOOLN, 0, "display verbose message"},
};
const CmdParamRecord kPrepParams[] = {
    {"dirpath", SM_VT_STRING, 0, "(required) absolute path of directory that contains files"},
    {"fileext", SM_VT_STRING, 0, "(optional) extension of files to prepare"},
    {"filename", SM_VT_STRING, 0, "(optional) name of specific file to prepare"},
};
const CmdParamRecord kAddDARegParams[] = {
    {"prefix", SM_VT_STRING, 0, "(required) the Index Prefix; example \"sampleprefix\""},
    {"product", SM_VT_STRING, 0, "(required) Product name; example \"zqvantilecore\""},
    {"enable", SM_VT_BOOLN, 0, "enable the product, default is TRUE"},
};
const CmdParamRecord kRemoveDARegParams[] = {
    {"prefix", SM_VT_STRING, 0, "(required) NDX prefix to be removed; example \"sampleprefix\""}};
const CmdParamRecord kGlobalRplParams[] = {
    {"privlevel", SM_VT_STRING, 0, "(req.) required privilege level or 'default'"}};
const CmdParamRecord kTypeRplParams[] = {
    {"reqtype", SM_VT_U32, 0, "(req.) request type"},
    {"privlevel", SM_VT_STRING, 0, "(req.) required privilege level or 'default'"},
};
const CmdParamRecord kSubtypeRplParams[] = {
    {"reqtype", SM_VT_U32, 0, "(req.) request type"},
    {"subtype", SM_VT_U32, 0, "(req.) request subtype"},
    {"privlevel", SM_VT_STRING, 0, "(req.) required privilege level or 'default'"},
};
const CmdParamRecord kDeviceEvtParams[] = {{"evtdata", SM_VT_STRING, 0, "Event data"}};

// The closing number must equal the rows of the parameter table, here 8 for kIniSetParams; the
// other help records follow the same rule.
const CmdHelpRecord kIniSetHelp = {
    "Add, modify, or remove INI Data",
    "The file name is required; either specify pathfname or both fname and\nproductid. By default, an existing value "
    "is overwritten; specify overwrite\nto FALSE otherwise. The section, key and value parameters are required "
    "to\nset the INI. To remove an entry in the INI, specify remove to TRUE;\nspecifying just the section removes the "
    "entire section in the INI; specifying\nthe section and key removes the key entry in that section in the "
    "INI.\nParameter pathfname supercedes fname if both are specified\nLimit the path/file name length to 255",
    kIniSetParams, 8};
const CmdHelpRecord kIniCopyHelp = {
    "Copies INI data from source to destination",
    "Data from source INI is copied over to destination INI (created if does not\nexist. Note that comments and empty "
    "sections are ignored (not copied).\nIf skipsections is specified the named sections are not copied. If "
    "skipkeys\nis specified the named keys are not copied. The skipsections and skipkeys\nare in comma separated "
    "values. An item in skipkeys is of format SECTION.KEY.\nFor example: 'skipsections=sec1,sec2' will skip section "
    "sec1 and sec2;\nskipkeys=sec2.key2,sec3.key3 will skip key2 in section sec2 and key3 in\nsection sec3. Limit "
    "the pathfile name length to 255.",
    kIniCopyParams, 5};
const CmdHelpRecord kPrepHelp = {
    "Prepare files in specified directory for access",
    "The files in the specified directory are prepared for proper access by\nVantile components.  If a file extension "
    "is specified, files with\nwith that extension are prepared.  If a file name is specified, that specific\nfile is "
    "prepared.  Both file extension and file name can be specified.  If\nboth are specifed, the union of the files is "
    "prepared.  If no file extension\nor file name is specified, all files in the directory are prepared.",
    kPrepParams, 3};
const CmdHelpRecord kAddDARegHelp = {"Register a product and enable it in the Data Accessor INI", nullptr,
                                     kAddDARegParams, 3};
const CmdHelpRecord kRemoveDARegHelp = {"Removes product registration from Data Accessor INI", nullptr,
                                        kRemoveDARegParams, 1};
const CmdHelpRecord kGlobalRplHelp = {"Sets the required privilege level of all data manager requests",
                                      "This setting overrides all other SMIL required privilege settings.",
                                      kGlobalRplParams, 1};
const CmdHelpRecord kTypeRplHelp = {"Sets the required privilege level of a data manager request type", "None.",
                                    kTypeRplParams, 2};
const CmdHelpRecord kSubtypeRplHelp = {"Sets the required privilege level of data manager request subtypes",
                                       "Request subtype parameter can be comma-separated list of values.",
                                       kSubtypeRplParams, 3};
const CmdHelpRecord kDeviceEvtHelp = {"Handles device event", "None.", kDeviceEvtParams, 1};

// Gives the fallback both when the parameter is absent and when its text is not a boolean, so a
// mistyped value acts like none at all.
bool getBool(s32 n, char **p, const char *name, bool fallback) {
    booln b = 0;
    if (SMNVPUTF8ToTypeValue(n, p, name, 1, &b, sizeof b, SM_VT_BOOLN) != 0)
        return fallback;
    return b != 0;
}

// The caller owns the returned path and releases it with SMFreeGeneric; null means it could not be
// built.
char *coreIniPath(const char *file) {
    return SMMakePathFileNameByPIDAndType(AMBREL_PRODUCT_CORE, SM_PATH_TYPE_INI, "ini", file);
}

// Takes (F_LOCK: exclusive, waiting) or releases (F_ULOCK) the lock on the whole file.
s32 lockWholeFile(int fd, int op) {
    // lockf counts from the current offset, and length 0 reaches to the end of the file however
    // far it grows. Without the rewind, only the part behind the offset would be locked.
    if (::lseek(fd, 0, SEEK_SET) < 0)
        return -1;
    return ::lockf(fd, op, 0) == 0 ? 0 : -1;
}

// The exclusive lock on the whole file, waited for: 0, or -1.
s32 OSSuptLockFileByFD(int fd) {
    return lockWholeFile(fd, F_LOCK);
}

s32 OSSuptUnLockFileByFD(int fd) {
    return lockWholeFile(fd, F_ULOCK);
}

// The comparison is exact, so Admin is refused. A missing parameter arrives as null and is refused
// too; default is accepted as the word for a reset.
bool isPrivLevel(const char *v) {
    return v != nullptr && (std::strcmp(v, "admin") == 0 || std::strcmp(v, "poweruser") == 0 ||
                            std::strcmp(v, "user") == 0 || std::strcmp(v, "default") == 0);
}

// Prints the message and returns the status, so that a caller can report and leave in one
// statement.
s32 invalidParam(CmdControl *c, const char *name) {
    VnCmdOutf(c, "\nError! Missing or invalid parameter: %s\n", name);
    return SM_STATUS_VNCMD_INVALID_PARAM;
}

// Turns the status into a message and passes it on unchanged; param is named only when the status
// is the invalid-parameter one.
s32 rplResult(CmdControl *c, s32 st, const char *param) {
    if (st == 0)
        VnCmdOutf(c, "Command completed successfully\n");
    else if (st == SM_STATUS_VNCMD_INVALID_PARAM)
        invalidParam(c, param);
    else
        VnCmdOutf(c, "\nError! Command failed: %d\n", st);
    return st;
}

s32 writeRpl(const char *section, const char *key, const char *level, const char *path) {
    // The word default is not stored: it becomes a null value, which removes the entry. Any other
    // level is written as text with its closing zero counted, so user has length 5.
    bool reset = std::strcmp(level, "default") == 0;
    return SMWriteINIPathFileValue(section, key, SM_INI_TYPE_TEXT, reset ? nullptr : level,
                                   static_cast<u32>(std::strlen(level) + 1), path, 1);
}

// Checks the privlevel parameter, then lets write(level, path) store it in the data manager INI and reports
// the status write returns.
template <typename W> s32 setRpl(CmdControl *c, s32 n, char **p, W &&write) {
    const char *level = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "privlevel", 1);
    // Checked before the path is built, so a refused level leaves nothing to free.
    if (!isPrivLevel(level))
        return invalidParam(c, "privlevel");
    char *path = coreIniPath("qzdmdy32.ini");
    if (path == nullptr)
        return -1;
    // The path is valid only during this call, so write must not keep it.
    s32 st = write(level, path);
    SMFreeGeneric(path);
    return rplResult(c, st, "privlevel");
}

} // namespace

// Sets or removes one key, or removes a whole section when remove is set and key is null. Setting
// needs both key and value. A library status is returned as it came, with a message for the
// failures; a null control, path or section gives -1 without one.
s32 INISetKeyValue(CmdControl *c, const char *path, const char *section, const char *key, const char *value,
                   bool overwrite, bool remove) {
    if (c == nullptr || path == nullptr || section == nullptr)
        return -1;
    u32 length = 0;
    if (remove) {
        // Null is what makes the write below a removal, so a value passed along with remove is
        // ignored and length stays 0.
        value = nullptr;
    } else {
        // Both checks print before the return, so a caller who left out key and value learns of
        // both at once.
        if (key == nullptr)
            VnCmdErrf(c, "A value for key parameter is required to set the INI.\n");
        if (value == nullptr)
            VnCmdErrf(c, "A value for value parameter is required to set the INI.\n");
        if (key == nullptr || value == nullptr)
            return SM_STATUS_VNCMD_INVALID_PARAM;
        length = static_cast<u32>(std::strlen(value) + 1);
    }
    // Only a successful read counts as an existing key; with any other status the write goes ahead
    // and reports its own error.
    if (!overwrite && key != nullptr) {
        std::vector<char> buf(kKeyListSize);
        u32 size = static_cast<u32>(buf.size());
        if (SMReadINIPathFileValue(section, key, SM_INI_TYPE_TEXT, buf.data(), &size, nullptr, 0, path, 1) == 0) {
            VnCmdErrf(c, "The key: %s under section %s exist\n", key, section);
            return SM_STATUS_VNCMD_INVALID_PARAM;
        }
    }
    s32 st = SMWriteINIPathFileValue(section, key, SM_INI_TYPE_TEXT, value, length, path, 1);
    // Removing something that is not there prints no message, but its status still goes back to
    // the caller.
    if (st == 0 || (remove && st == SM_STATUS_INI_NOTHING_REMOVED))
        return st;
    if (remove)
        VnCmdErrf(c, "Remove INI entry operation failed, status (%d)\n", st);
    else
        VnCmdErrf(c, "Add/Update INI entry operation failed, status (%d)\n", st);
    return st;
}

namespace {

// Sets (value) or removes (remove) a product registration in the Data Accessor INI.
s32 setDAReg(CmdControl *c, const char *prefix, const char *value, bool remove) {
    char *path = coreIniPath("qzdady32.ini");
    if (path == nullptr)
        return -1;
    // Overwriting is on, so registering a prefix again replaces its earlier value.
    s32 st = INISetKeyValue(c, path, "NDXRegistry", prefix, value, true, remove);
    SMFreeGeneric(path);
    return st;
}

} // namespace

// Works out the file from the parameters and leaves the change to INISetKeyValue. Given pathfname,
// it ignores fname and productid; otherwise both of those are needed.
s32 CMDIniSetData(CmdControl *c, s32 n, char **p) {
    bool done;
    s32 st = VnCmdPrologue(c, n, p, &kIniSetHelp, &done);
    if (done)
        return st;
    std::string path;
    const char *pathfname = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "pathfname", 1);
    const char *fname = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "fname", 1);
    u32 productId = 0;
    bool haveProduct = SMNVPUTF8ToTypeValue(n, p, "productid", 1, &productId, sizeof productId, SM_VT_U32) == 0;
    if (pathfname != nullptr) {
        path = pathfname;
    } else if (fname != nullptr && haveProduct) {
        char buf[512];
        u32 size = sizeof buf;
        st = SMGetPathByProductIDandType(static_cast<s32>(productId), SM_PATH_TYPE_INI, buf, &size);
        if (st != 0) {
            VnCmdErrf(c, "Failed to get path from product ID(%u)\n", productId);
            return st;
        }
        // The file name goes below the ini directory of the product: a product path /opt/x and the
        // name a.ini give /opt/x/ini/a.ini.
        path = std::string(buf) + "/" + "ini" + "/" + fname;
    } else {
        VnCmdErrf(c, "Please specify either pathfname or fname and productid\n");
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    // Tested once for both ways of naming the file. A length of exactly 255 passes, 256 does not.
    if (path.size() > kMaxPath) {
        VnCmdErrf(c, "Error! Value (%s) exceeds max length of (%u)\n", path.c_str(), kMaxPath);
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    const char *section = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "section", 1);
    if (section == nullptr) {
        VnCmdErrf(c, "The section parameter is required.\n");
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    // Overwriting defaults to true and removing to false, so a plain call adds the key or replaces
    // its value.
    return INISetKeyValue(c, path.c_str(), section, SMNVPGetUTF8ParamValueByUTF8Name(n, p, "key", 1),
                          SMNVPGetUTF8ParamValueByUTF8Name(n, p, "value", 1), getBool(n, p, "overwrite", true),
                          getBool(n, p, "remove", false));
}

// Walks the source in three levels: the section names, the key names of each section, the value of
// each key, and writes each value under the same names to the destination. Keys that only the
// destination has are not touched. The first failing read or write ends the copy, and what was
// written by then stays.
s32 CMDIniCopyData(CmdControl *c, s32 n, char **p) {
    bool done;
    s32 st = VnCmdPrologue(c, n, p, &kIniCopyHelp, &done);
    if (done)
        return st;
    const char *src = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "srcpfname", 1);
    const char *dst = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "dstpfname", 1);
    if (src == nullptr || dst == nullptr)
        return SM_STATUS_VNCMD_INVALID_PARAM;
    for (const char *v : {src, dst}) {
        if (std::strlen(v) > kMaxPath) {
            VnCmdErrf(c, "Error! Value (%s) exceeds max length of (%u)\n", v, kMaxPath);
            return SM_STATUS_VNCMD_INVALID_PARAM;
        }
    }
    const char *skipSecText = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "skipsections", 1);
    const char *skipKeyText = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "skipkeys", 1);
    // Splitting replaces the commas by zero bytes, so sec1,sec2 becomes two strings in one block.
    // Without a list the pointer stays null.
    char *skipSections =
        (skipSecText && std::strlen(skipSecText) > 2) ? SMUTF8ConvertXSVToYSV(skipSecText, ',', 0, 0, 0) : nullptr;
    char *skipKeys =
        (skipKeyText && std::strlen(skipKeyText) > 2) ? SMUTF8ConvertXSVToYSV(skipKeyText, ',', 0, 0, 0) : nullptr;
    if (getBool(n, p, "verbose", false))
        VnCmdOutf(c, "Processing source (%s) destination (%s)\n", src, dst);

    std::vector<char> sections(kKeyListSize);
    u32 size = static_cast<u32>(sections.size());
    // With section and key both null, the read returns the names of the sections.
    st = SMReadINIPathFileValue(nullptr, nullptr, SM_INI_TYPE_TEXT, sections.data(), &size, nullptr, 0, src, 1);
    // A source without sections is a warning and not a failure: the command returns 0 and the
    // destination is not written.
    if (st == SM_STATUS_INI_NO_SECTIONS) {
        VnCmdErrf(c, "Warning, there are no sections to process\n");
        st = 0;
    } else if (st != 0) {
        VnCmdErrf(c, "Failed to read the source (%s) status (%d)\n", src, st);
    } else {
        std::vector<char> keys(kKeyListSize), value(kValueSize);
        // The test of st is needed because the breaks in the key loop leave only that loop;
        // without it the copy would go on with the next section.
        for (const char *s = sections.data(); *s != '\0' && st == 0; s += std::strlen(s) + 1) {
            if (NNSVContainsString(skipSections, s, 1)) {
                VnCmdOutf(c, "Section (%s) skipped\n", s);
                continue;
            }
            size = static_cast<u32>(keys.size());
            // Kept in rs apart from st, so that an empty section, which is skipped, does not
            // become the result of the command.
            s32 rs = SMReadINIPathFileValue(s, nullptr, SM_INI_TYPE_TEXT, keys.data(), &size, nullptr, 0, src, 1);
            if (rs == SM_STATUS_INI_EMPTY_SECTION) {
                VnCmdOutf(c, "The section: %s is empty, it will be skipped.\n", s);
                continue;
            }
            if (rs != 0) {
                VnCmdErrf(c, "Failed to read the source (%s) status (%d)\n", src, rs);
                st = rs;
                break;
            }
            for (const char *k = keys.data(); *k != '\0'; k += std::strlen(k) + 1) {
                // Entries of skipkeys name section and key together: key2 in sec2 is compared as
                // sec2.key2, so key2 in other sections is still copied.
                std::string full = std::string(s) + "." + k;
                if (NNSVContainsString(skipKeys, full.c_str(), 1)) {
                    VnCmdOutf(c, "Section.Key (%s) skipped\n", full.c_str());
                    continue;
                }
                // Set again for each key, because the read takes the size by pointer and could
                // have changed it.
                u32 vs = static_cast<u32>(value.size());
                rs = SMReadINIPathFileValue(s, k, SM_INI_TYPE_TEXT, value.data(), &vs, nullptr, 0, src, 1);
                if (rs != 0) {
                    VnCmdErrf(c, "Failed to read the source (%s) status (%d)\n", src, rs);
                    st = rs;
                    break;
                }
                rs = SMWriteINIPathFileValue(s, k, SM_INI_TYPE_TEXT, value.data(),
                                             static_cast<u32>(std::strlen(value.data()) + 1), dst, 1);
                if (rs != 0) {
                    VnCmdErrf(c, "Can't write to INI (%s) section (%s) key(%s)\n", dst, s, k);
                    st = rs;
                    break;
                }
            }
        }
    }
    // Once the lists are split, errors set st and break instead of returning, so both are released
    // on every path.
    SMFreeGeneric(skipSections);
    SMFreeGeneric(skipKeys);
    return st;
}

// Opens the chosen files as INI files. With filename alone it takes just that file, with fileext
// alone the files with that extension, with both the union, and with neither all regular files of
// the directory. Subdirectories are not entered.
s32 CMDPrepFileAccess(CmdControl *c, s32 n, char **p) {
    bool done;
    s32 st = VnCmdPrologue(c, n, p, &kPrepHelp, &done);
    if (done)
        return st;
    const char *dir = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "dirpath", 1);
    const char *ext = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "fileext", 1);
    const char *file = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "filename", 1);
    if (dir == nullptr || *dir == '\0') {
        VnCmdErrf(c, "Error! dirpath value not specified\n");
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    // Leaving the parameter out is allowed and means no filter; giving it empty is an error. The
    // same holds for filename below.
    if (ext != nullptr && *ext == '\0') {
        VnCmdErrf(c, "Error! fileext value not specified\n");
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    if (file != nullptr && *file == '\0') {
        VnCmdErrf(c, "Error! filename value not specified\n");
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    DIR *d = ::opendir(dir);
    if (d == nullptr) {
        // errno is read before any other call can change it, so the message fits the failed
        // opendir.
        if (errno == ENOENT || errno == ENOTDIR) {
            VnCmdErrf(c, "Error! Directory not found\n");
            return SM_STATUS_FILE_NOT_FOUND;
        }
        if (errno == EACCES) {
            VnCmdErrf(c, "Error! Directory access denied\n");
            return SM_STATUS_NO_RIGHTS;
        }
        VnCmdErrf(c, "Error! Failed to open directory\n");
        return -1;
    }
    // dir is not empty here, so its last character can be read. The directories /a and /a/ both
    // lead to /a/x.ini.
    const char *sep = dir[std::strlen(dir) - 1] == '/' ? "" : "/";
    u32 processed = 0;
    // opens one file as an INI file; false ends the command with st set
    auto prepare = [&](const char *name) -> bool {
        char path[256];
        int len = std::snprintf(path, sizeof path, "%s%s%s", dir, sep, name);
        if (len < 0 || static_cast<size_t>(len) >= sizeof path)
            return true; // a path that does not fit is not a file we can name
        u32 v = 0, def = 0, size = sizeof v;
        // The read is made for its effect on the file, and the value is not used. Only missing
        // rights and a general failure end the command; a file that gives any other status counts
        // as processed.
        s32 rs =
            SMReadINIPathFileValue("AMBREL", "prepfileaccess", SM_INI_TYPE_U32, &v, &size, &def, sizeof def, path, 1);
        if (rs == SM_STATUS_NO_RIGHTS) {
            VnCmdErrf(c, "Error! User has insufficient rights\n");
            st = SM_STATUS_NO_RIGHTS;
            return false;
        }
        if (rs == SM_STATUS_FAILED) {
            VnCmdErrf(c, "Error! Failed to complete command\n");
            st = SM_STATUS_FAILED;
            return false;
        }
        ++processed;
        return true;
    };
    bool go = true;
    if (file != nullptr)
        go = prepare(file);
    // The scan is left out when only a file name was given. With a name and an extension, the
    // named file is done first and the scan adds the others.
    if (go && (ext != nullptr || file == nullptr)) {
        while (struct dirent *de = ::readdir(d)) {
            if (std::strcmp(de->d_name, ".") == 0 || std::strcmp(de->d_name, "..") == 0)
                continue;
            // The named file has been prepared already; without this test it would be counted
            // twice when its extension matches.
            if (file != nullptr && std::strcmp(de->d_name, file) == 0)
                continue;
            struct stat sb {};
            // Symbolic links are not followed, so a link is skipped even if it points to a regular
            // file, as are directories and entries that cannot be examined.
            if (::fstatat(dirfd(d), de->d_name, &sb, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(sb.st_mode))
                continue;
            if (ext != nullptr) {
                // The text after the last dot is compared exactly and without the dot: fileext=ini
                // takes a.b.ini but not a.INI, and a name without a dot does not match.
                const char *dot = std::strrchr(de->d_name, '.');
                if (dot == nullptr || std::strcmp(dot + 1, ext) != 0)
                    continue;
            }
            if (!prepare(de->d_name)) {
                go = false;
                break;
            }
        }
    }
    ::closedir(d);
    // prepare has set st to the reason; the directory is closed first, so this way out leaks
    // nothing.
    if (!go)
        return st;
    VnCmdOutf(c, "%u file%s processed\n", processed, processed == 1 ? "" : "s");
    return 0;
}

s32 CMDPropGetData(CmdControl *, s32, char **) {
    return 1;
}
s32 CMDPropSetData(CmdControl *, s32, char **) {
    return 1;
}

// Registers a prefix with a product, which may be given as a number or as a textual id. The stored
// value is the textual id with the enable state, for example zqvantilecore,true.
s32 CMDAddDAReg(CmdControl *c, s32 n, char **p) {
    bool done;
    s32 st = VnCmdPrologue(c, n, p, &kAddDARegHelp, &done);
    if (done)
        return st;
    const char *prefix = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "prefix", 1);
    const char *product = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "product", 1);
    if (prefix == nullptr || product == nullptr)
        return SM_STATUS_VNCMD_INVALID_PARAM;
    const char *sid = product;
    // A leading digit decides that this is a number. It must be decimal to its end, so 34x is
    // refused, and fit 32 bits before it is narrowed for the lookup.
    if (std::isdigit(static_cast<unsigned char>(product[0]))) {
        char *end = nullptr;
        long id = std::strtol(product, &end, 10);
        sid = (*end == '\0' && id <= INT32_MAX) ? SMProductIDToSID(static_cast<s32>(id)) : nullptr;
        if (sid == nullptr)
            return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    // Whichever way the product was given, its textual id must lead to a product id, so an unknown
    // name is not written.
    if (SMProductSIDToID(sid) == SM_PRODUCT_ID_NONE)
        return SM_STATUS_VNCMD_INVALID_PARAM;
    std::string value = std::string(sid) + (getBool(n, p, "enable", true) ? ",true" : ",false");
    return setDAReg(c, prefix, value.c_str(), false);
}

// Removes the entry of one prefix. If the library reports that nothing was removed, that status is
// returned without a message.
s32 CMDRemoveDAReg(CmdControl *c, s32 n, char **p) {
    bool done;
    s32 st = VnCmdPrologue(c, n, p, &kRemoveDARegHelp, &done);
    if (done)
        return st;
    const char *prefix = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "prefix", 1);
    if (prefix == nullptr)
        return SM_STATUS_VNCMD_INVALID_PARAM;
    return setDAReg(c, prefix, nullptr, true);
}

s32 CMDSetSMILReqGlobalRPL(CmdControl *c, s32 n, char **p) {
    bool done;
    s32 st = VnCmdPrologue(c, n, p, &kGlobalRplHelp, &done);
    if (done)
        return st;
    return setRpl(c, n, p, [](const char *level, const char *path) {
        return writeRpl("QZSMIL", "request.globalrpl", level, path);
    });
}

// Stores the level under the request type as a decimal key, so reqtype=3 writes the key 3. The
// type is read first, so a bad type is reported ahead of a bad level.
s32 CMDSetSMILReqTypeRPL(CmdControl *c, s32 n, char **p) {
    bool done;
    s32 st = VnCmdPrologue(c, n, p, &kTypeRplHelp, &done);
    if (done)
        return st;
    u32 type = 0;
    if (SMNVPUTF8ToTypeValue(n, p, "reqtype", 1, &type, sizeof type, SM_VT_U32) != 0)
        return invalidParam(c, "reqtype");
    return setRpl(c, n, p, [type](const char *level, const char *path) {
        char key[32];
        std::snprintf(key, sizeof key, "%u", type);
        return writeRpl("SMIL Request Type RPL", key, level, path);
    });
}

// Stores one level for several subtypes of a request type: reqtype=3 with subtype=1,2 writes the
// keys 3.1 and 3.2. The whole list is converted before the first write, so one bad item leaves the
// INI unchanged.
s32 CMDSetSMILReqSubtypeRPL(CmdControl *c, s32 n, char **p) {
    bool done;
    s32 st = VnCmdPrologue(c, n, p, &kSubtypeRplHelp, &done);
    if (done)
        return st;
    u32 type = 0;
    if (SMNVPUTF8ToTypeValue(n, p, "reqtype", 1, &type, sizeof type, SM_VT_U32) != 0)
        return invalidParam(c, "reqtype");
    const char *list = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "subtype", 1);
    if (list == nullptr || *list == '\0')
        return invalidParam(c, "subtype");
    std::vector<u32> subtypes;
    char *items = SMUTF8ConvertXSVToYSV(list, ',', 0, 0, 0);
    if (items == nullptr)
        return SM_STATUS_VNCMD_NO_MEMORY;
    bool ok = true;
    // every item, empty ones included, must be a number
    const char *end = items + std::strlen(list);
    // The walk ends by position and not at an empty string, which would let 1,,2 pass as just 1.
    // For 1,2 the end is at offset 3: the first item stops at 1, so the walk goes on; the second
    // starts at 2 and stops at 3, which ends it.
    for (const char *it = items; ok; it += std::strlen(it) + 1) {
        u32 v = 0, size = sizeof v;
        ok = SMXLTUTF8ToTypeValue(it, &v, &size, SM_VT_U32) == 0;
        if (ok)
            subtypes.push_back(v);
        if (it + std::strlen(it) >= end)
            break;
    }
    // Released before ok is tested, so the list is freed for good and bad input alike; the numbers
    // are already copied to subtypes.
    SMFreeGeneric(items);
    if (!ok)
        return invalidParam(c, "subtype");
    return setRpl(c, n, p, [&](const char *level, const char *path) {
        for (u32 s : subtypes) {
            char key[32];
            std::snprintf(key, sizeof key, "%u.%u", type, s);
            st = writeRpl("SMIL Request Subtype RPL", key, level, path);
        }
        return st;
    });
}

// Appends one line to the device event file of the core product. The lock is held around the
// write, so that others who take the same lock do not mix their lines with this one.
s32 CMDDeviceEvt(CmdControl *c, s32 n, char **p) {
    bool done;
    s32 st = VnCmdPrologue(c, n, p, &kDeviceEvtHelp, &done);
    if (done)
        return st;
    const char *data = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "evtdata", 1);
    // one event per line: a line break in the data would forge further events
    if (data == nullptr || *data == '\0' || std::strlen(data) > 254 || std::strpbrk(data, "\r\n") != nullptr)
        return SM_STATUS_VNCMD_INVALID_PARAM;
    char base[275];
    u32 size = sizeof base;
    st = SMGetPathByProductIDandType(AMBREL_PRODUCT_CORE, SM_PATH_TYPE_VDAT, base, &size);
    if (st != 0)
        return st;
    std::string path = std::string(base) + "/log/" + "deviceadd.evt";
    struct stat sb {};
    // Opening in append mode would create a missing file; this check reports its absence instead.
    if (::stat(path.c_str(), &sb) != 0)
        return SM_STATUS_FILE_NOT_FOUND;
    // In append mode writes go to the end of the file wherever the offset is, so the rewind done
    // for the lock does not move them.
    FILE *f = std::fopen(path.c_str(), "a+");
    if (f == nullptr)
        return 9;
    int fd = fileno(f);
    if (OSSuptLockFileByFD(fd) != 0) {
        std::fclose(f);
        return 8;
    }
    // The flush must come before the unlock. Otherwise the line could stay in the stream buffer
    // until fclose and reach the file after the lock is gone.
    bool ok = std::fprintf(f, "%s\n", data) >= 0 && std::fflush(f) == 0;
    OSSuptUnLockFileByFD(fd);
    std::fclose(f);
    return ok ? 0 : 9;
}
