// Alias commands: registrations of data populators, MIB implementers and event plug-in implementers.
#include "ambrel.h"
#include "valias.h"
#include "vncmd_util.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// Adds, removes and lists plug-in aliases in three INI files, one per descriptor. The handlers at
// the end pick a help record and a descriptor; addCommand, removeCommand and listCommand parse the
// parameters and hand over to the VAliasEntry functions, which do the INI work. An alias lives in
// two places: a numbered key in the list section whose value is the alias name, and a section of
// that name holding its attributes. Either can exist without the other, so removing and listing
// look at both. Adding writes the list key before any load-before reordering, which searches the
// list for it.
const VAliasDescriptor gPopAliasDescriptor = {
    "qzdmdy32.ini", "Data Populators", "popalias",  "image.pathfilename", "display.name",       "popexport.dispatchfn",
    "disabled",     "manual",          "automatic", "startup.type",       "depend.on.popalias", AMBREL_PRODUCT_CORE};
// The null depend key makes AddVAliasEntry skip the dependency attribute for this kind of alias.
const VAliasDescriptor gMPIAliasDescriptor = {"qzsndy32.ini", "MIB Implementers",     "mpialias", "image.pathfilename",
                                              "display.name", "mpiexport.dispatchfn", "disabled", "manual",
                                              "automatic",    "startup.type",         nullptr,    AMBREL_PRODUCT_CORE};
// The fields are positional and all but the last are strings, so two swapped ones would still
// compile. The start-up words stand in the order disabled, manual, automatic, not in the order the
// help text gives.
const VAliasDescriptor gEPIAliasDescriptor = {"qzemdy32.ini", "Event Plugin Implementers",
                                              "epialias",     "image.pathfilename",
                                              "display.name", "epiexport.dispatchfn",
                                              "disabled",     "manual",
                                              "automatic",    "startup.type",
                                              nullptr,        AMBREL_PRODUCT_CORE};

namespace {

// The platform keeps no event-log message-file registration: none exists, and adding or removing one fails.
s32 OSEvtLogRegKeyExist(const char *) {
    // Zero cuts short the && chains in CMDAddEPIAlias and CMDRemoveEPIAlias, so the message-file
    // calls behind it are not reached.
    return 0;
}
s32 OSEvtLogMsgFileExist(const char *) {
    return 0;
}
s32 OSEvtLogGetMsgFileValue(const char *, char *, u32) {
    return 0;
}
// Non-zero means failure; the caller casts the result to void, so it cannot change the status of
// the command.
s32 OSEvtLogMsgFileAdd(const char *, const char *) {
    return 1;
}
s32 OSEvtLogMsgFileRemove(const char *) {
    return 1;
}

// Attribute key that CMDAddEPIAlias writes itself, because VAliasEntry has no field for a message
// file.
const char kMsgPathKey[] = "message.pathfilename";

const CmdParamRecord kAddPopParams[] = {
    {"aliasname", SM_VT_STRING, 0, "(required) Populator name; example \"samplepop\""},
    {"displayname", SM_VT_STRING, 0, "alias description; example \"Sample Populator\""},
    {"update", SM_VT_BOOLN, 0, "overwrite existing values if TRUE, default is FALSE"},
    {"dispatchfn", SM_VT_STRING, 0, "the exported dispatch function name"},
    {"startuptype", SM_VT_STRING, 0, "startup type, TYPE=(disabled,automatic,manual)"},
    {"pathfname", SM_VT_STRING, 0, "absolute path and filename of the binary"},
    {"dependon", SM_VT_STRING, 0, "CSV list of dependent popalias(es)"},
    {"loadbefore", SM_VT_STRING, 0, "load before the specified populator alias"},
};
const CmdParamRecord kRemovePopParams[] = {
    {"aliasname", SM_VT_STRING, 0, "(required) populator name; example \"samplepop\""}};
// Shared by the three list commands; a row added here shows up in all of them.
const CmdParamRecord kListParams[] = {
    {"details", SM_VT_BOOLN, 0, "displays the alias attributes"},
    {"aliasname", SM_VT_STRING, 0, "if specified, list only this alias"},
};
const CmdParamRecord kAddMPIParams[] = {
    {"aliasname", SM_VT_STRING, 0, "(required) MIB Implementor name; example \"samplempi\""},
    {"displayname", SM_VT_STRING, 0, "alias description; example \"Sample MIB Implementer\""},
    {"update", SM_VT_BOOLN, 0, "overwrite existing values if TRUE, default is FALSE"},
    {"dispatchfn", SM_VT_STRING, 0, "the exported dispatch function name"},
    {"startuptype", SM_VT_STRING, 0, "startup type, TYPE=(disabled,automatic,manual)"},
    {"pathfname", SM_VT_STRING, 0, "absolute path and filename of the binary"},
};
const CmdParamRecord kRemoveMPIParams[] = {
    {"aliasname", SM_VT_STRING, 0, "(required) MIB Implementor name; example \"samplempi\""}};
const CmdParamRecord kAddEPIParams[] = {
    {"aliasname", SM_VT_STRING, 0, "(required) EP Implementor name; example \"sampleepi\""},
    {"displayname", SM_VT_STRING, 0, "alias description; example \"Sample EP Implementer\""},
    {"update", SM_VT_BOOLN, 0, "overwrite existing values if TRUE, default is FALSE"},
    {"dispatchfn", SM_VT_STRING, 0, "the exported dispatch function name"},
    {"startuptype", SM_VT_STRING, 0, "startup type, TYPE=(disabled,automatic,manual)"},
    {"pathfname", SM_VT_STRING, 0, "absolute path and filename of the binary"},
    {"msgpathfname", SM_VT_STRING, 0, "absolute path and filename of the message file"},
};
const CmdParamRecord kRemoveEPIParams[] = {
    {"aliasname", SM_VT_STRING, 0, "(required) EP Implementor name; example \"sampleepi\""}};

// The case described here is the one ListVAliasEntries covers when an alias name is given: it
// falls back to the section of that name.
const char kListComment[] = "There will be cases when there is no entry for an alias but its attributes\nexist. To "
                            "discover, use the command inilistsections to discover them";

// The closing number is the row count of the parameter table and is kept by hand, here 8 for
// kAddPopParams. A row added to a table needs the count raised in its help record too.
const CmdHelpRecord kAddPopHelp = {
    "Add a data populator alias",
    "When not specified, the defaults for the following are:\ndispatchfn = ALIASNAME_SMPopulatorDispatch\npathfname "
    "= aliasname.so|dll|nlm; and\ndisplayname = aliasname;\nstartup = automatic;",
    kAddPopParams, 8};
const CmdHelpRecord kRemovePopHelp = {"Remove a data populator alias", nullptr, kRemovePopParams, 1};
const CmdHelpRecord kListPopHelp = {"List data populator aliases", kListComment, kListParams, 2};
const CmdHelpRecord kAddMPIHelp = {"Add an SNMP MIB implementer alias", nullptr, kAddMPIParams, 6};
const CmdHelpRecord kRemoveMPIHelp = {"Remove an SNMP MIB implementer alias", nullptr, kRemoveMPIParams, 1};
const CmdHelpRecord kListMPIHelp = {"List SNMP MIB implementer aliases", kListComment, kListParams, 2};
const CmdHelpRecord kAddEPIHelp = {"Add an event plug-in implementer alias", nullptr, kAddEPIParams, 7};
const CmdHelpRecord kRemoveEPIHelp = {"Remove an event plug-in implementer alias", nullptr, kRemoveEPIParams, 1};
const CmdHelpRecord kListEPIHelp = {"List event plug-in implementer aliases", kListComment, kListParams, 2};

// Returns null on failure, which the callers turn into -1. Otherwise the caller owns the path and
// must release it with SMFreeGeneric on each way out.
char *aliasIniPath(const VAliasDescriptor *d) {
    return SMMakePathFileNameByPIDAndType(d->productId, SM_PATH_TYPE_INI, "ini", d->pIniFile);
}

// Reads the key names of section (a list ended by an empty name) into buf; returns the read status.
s32 readKeyNames(const char *section, const char *path, std::vector<char> &buf) {
    // With a null key the read yields names instead of a value, one after another, each ended by a
    // zero byte: keys a and b come back as a, 0, b, 0, 0.
    buf.assign(VALIAS_KEYLIST_SIZE, '\0');
    u32 size = static_cast<u32>(buf.size());
    return SMReadINIPathFileValue(section, nullptr, SM_INI_TYPE_TEXT, buf.data(), &size, nullptr, 0, path, 1);
}

// Reads the list section's key names; prints the read messages on failure.
s32 readListKeys(CmdControl *c, const VAliasDescriptor *d, const char *path, std::vector<std::string> &keys) {
    std::vector<char> buf;
    s32 st = readKeyNames(d->pListSection, path, buf);
    if (st == SM_STATUS_INI_NOT_FOUND) {
        VnCmdErrf(c, "Failed to find INI: %s\n", path);
    } else if (st == SM_STATUS_INI_NO_SECTIONS || st == SM_STATUS_INI_EMPTY_SECTION) {
        VnCmdErrf(c, "The INI %s has no entries\n", path);
    } else if (st != 0) {
        VnCmdErrf(c, "Failed to read INI: %s status: %d\n", path, st);
    } else {
        // Stops at the empty name that closes the list. On a failed read nothing is appended, so
        // keys stays as the caller passed it.
        for (const char *k = buf.data(); *k != '\0'; k += std::strlen(k) + 1)
            keys.emplace_back(k);
    }
    return st;
}

// Reads one value; out is assigned only on success, so after false it still holds what it held
// before.
bool readText(const char *section, const char *key, const char *path, std::string &out) {
    std::vector<char> buf(VALIAS_VALUE_SIZE);
    u32 size = static_cast<u32>(buf.size());
    if (SMReadINIPathFileValue(section, key, SM_INI_TYPE_TEXT, buf.data(), &size, nullptr, 0, path, 1) != 0)
        return false;
    out = buf.data();
    return true;
}

// Prints the attributes of one alias. A missing or empty section prints nothing and is no error,
// and a key whose value cannot be read is left out.
void printDetails(CmdControl *c, const char *alias, const char *path) {
    std::vector<char> buf;
    if (readKeyNames(alias, path, buf) != 0)
        return;
    for (const char *k = buf.data(); *k != '\0'; k += std::strlen(k) + 1) {
        std::string v;
        if (readText(alias, k, path, v))
            VnCmdOutf(c, "...%s=%s\n", k, v.c_str());
    }
}

// Parses the add parameters; 271 when the alias name is missing or the start-up type unknown.
s32 parseAddEntry(s32 n, char **p, VAliasEntry &e) {
    // Clearing first leaves the flags at 0 if the start-up type and update are not given.
    std::memset(&e, 0, sizeof e);
    e.pAliasName = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "aliasname", 1);
    if (e.pAliasName == nullptr)
        return SM_STATUS_VNCMD_INVALID_PARAM;
    e.pDisplayName = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "displayname", 1);
    e.pDispatchFn = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "dispatchfn", 1);
    e.pImagePath = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "pathfname", 1);
    e.pDependOn = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "dependon", 1);
    e.pLoadBefore = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "loadbefore", 1);
    const char *startup = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "startuptype", 1);
    // The words match in either case, so Manual is accepted. Without the parameter no start-up
    // flag is set and AddVAliasEntry leaves the start-up key alone.
    if (startup != nullptr) {
        if (strcasecmp(startup, "disabled") == 0)
            e.flags |= VALIAS_FLAG_DISABLED;
        else if (strcasecmp(startup, "automatic") == 0)
            e.flags |= VALIAS_FLAG_AUTOMATIC;
        else if (strcasecmp(startup, "manual") == 0)
            e.flags |= VALIAS_FLAG_MANUAL;
        else
            return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    booln update = 0;
    if (SMNVPUTF8ToTypeValue(n, p, "update", 1, &update, sizeof update, SM_VT_BOOLN) == 0 && update)
        e.flags |= VALIAS_FLAG_UPDATE;
    return 0;
}

// Common body of the three add commands. Help comes first and counts as success; then the
// parameters are validated, parsed and passed on. The entry lives on the stack and only has to
// last for the AddVAliasEntry call.
s32 addCommand(CmdControl *c, s32 n, char **p, const CmdHelpRecord *help, const VAliasDescriptor *d, bool pop) {
    if (VnCmdPrintHelpCmdParamList(c, help))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, help))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    VAliasEntry e;
    s32 st = parseAddEntry(n, p, e);
    if (st != 0)
        return st;
    // Only populators are ordered and have dependencies. A null depend key would already drop the
    // dependency, but a load-before name left here would start the reordering.
    if (!pop) {
        e.pDependOn = nullptr;
        e.pLoadBefore = nullptr;
    }
    return AddVAliasEntry(c, d, &e);
}

s32 removeCommand(CmdControl *c, s32 n, char **p, const CmdHelpRecord *help, const VAliasDescriptor *d) {
    if (VnCmdPrintHelpCmdParamList(c, help))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, help))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    const char *name = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "aliasname", 1);
    if (name == nullptr)
        return SM_STATUS_VNCMD_INVALID_PARAM;
    return RemoveVAliasEntry(c, d, name);
}

// Common body of the three list commands. A details value that is absent or cannot be converted
// counts as off; a null alias name lists everything.
s32 listCommand(CmdControl *c, s32 n, char **p, const CmdHelpRecord *help, const VAliasDescriptor *d) {
    if (VnCmdPrintHelpCmdParamList(c, help))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, help))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    booln details = 0;
    if (SMNVPUTF8ToTypeValue(n, p, "details", 1, &details, sizeof details, SM_VT_BOOLN) != 0)
        details = 0;
    return ListVAliasEntries(c, d, SMNVPGetUTF8ParamValueByUTF8Name(n, p, "aliasname", 1), details ? 1 : 0);
}

} // namespace

namespace {

// The list section's keys with their values; a key whose value cannot be read is not readable.
struct AliasList {
    // Parallel arrays: index i means the same entry in all three, so they must have equal length
    // before the list is searched or reordered.
    std::vector<std::string> keys, values;
    std::vector<bool> readable;
};

// The first readable key whose value is `name`, or the key count.
size_t FindMatchingPopAlias(const AliasList &list, const char *name) {
    for (size_t i = 0; i < list.keys.size(); ++i)
        if (list.readable[i] && list.values[i] == name)
            return i;
    return list.keys.size();
}

// Takes the alias out of the list (its own key may stand before or after key `at`, the load-before alias's),
// then puts it back just before the load-before alias; the keys keep their order and every other alias its place
// relative to the others. 0, or the status of the first write that fails.
s32 InsertPopAlias(const VAliasDescriptor *d, const AliasList &list, size_t at, const char *alias, const char *path) {
    // Builds the wanted sequence of values in order and the indexes of the keys that take them in
    // slots, then writes the values back in place. With values A, B, C, moving C before A gives C,
    // A, B and rewrites three keys. With C, A, B, moving C before B gives A, C, B and rewrites
    // only the first two.
    const std::vector<std::string> &keys = list.keys, &values = list.values;
    std::vector<std::string> order;
    std::vector<size_t> slots;
    size_t aliasSlot = keys.size();
    for (size_t i = 0; i < keys.size(); ++i) {
        // An unreadable key gets neither a slot nor a value, so it keeps its content and the
        // others move around it.
        if (!list.readable[i])
            continue;
        // Only the first key holding the alias is taken as its own; a second one would be carried
        // along like any other entry. Its slot is kept, but its value enters order only at the
        // load-before position.
        if (values[i] == alias && aliasSlot == keys.size()) {
            aliasSlot = i;
            slots.push_back(i);
            continue;
        }
        slots.push_back(i);
        if (i == at)
            order.emplace_back(alias);
        order.push_back(values[i]);
    }
    // Without a slot for the alias, order would be one longer than slots and the last value would
    // be lost in the write-back.
    if (aliasSlot == keys.size())
        return 0;
    for (size_t j = 0; j < slots.size(); ++j) {
        size_t k = slots[j];
        if (values[k] == order[j])
            continue;
        s32 st = VnCmdWriteINIText(d->pListSection, keys[k].c_str(), order[j].c_str(), path);
        if (st != 0)
            return st;
    }
    return 0;
}

} // namespace

// Moves an alias that is already listed to just before e->pLoadBefore. It reads the list afresh,
// because AddVAliasEntry has only just written the alias's key. The caller must pass a non-null
// pLoadBefore, since it is compared without a check.
s32 AddPrecedingVAliasEntry(CmdControl *c, const VAliasDescriptor *d, const VAliasEntry *e, const char *path) {
    AliasList list;
    s32 st = readListKeys(c, d, path, list.keys);
    if (st != 0)
        return st;
    list.values.resize(list.keys.size());
    list.readable.resize(list.keys.size());
    for (size_t i = 0; i < list.keys.size(); ++i)
        list.readable[i] = readText(d->pListSection, list.keys[i].c_str(), path, list.values[i]);
    size_t at = FindMatchingPopAlias(list, e->pLoadBefore);
    // Nothing to move: the load-before alias is not listed, or the alias names itself. Both count
    // as success and leave the alias at the ordinal it got.
    if (at == list.keys.size() || list.values[at] == e->pAliasName)
        return 0;
    return InsertPopAlias(d, list, at, e->pAliasName, path);
}

// Writes the list key, then reorders if asked, then writes the attributes into the alias's own
// section. The first failing step sets st and stops the rest; what was written before stays. Null
// arguments and a path that cannot be built give -1.
s32 AddVAliasEntry(CmdControl *c, const VAliasDescriptor *d, const VAliasEntry *e) {
    if (c == nullptr || d == nullptr || e == nullptr || e->pAliasName == nullptr)
        return -1;
    char *path = aliasIniPath(d);
    if (path == nullptr)
        return -1;
    s32 st = 0;
    s32 ordinal = FindNextOrdinal(c, e->pAliasName, e->flags, path, d->pListSection);
    // FindNextOrdinal answers -2 when the name is already listed, and the caller gets 258 for it,
    // distinct from the -1 of other failures.
    if (ordinal == -2) {
        st = 258;
    } else if (ordinal < 0) {
        st = -1;
    } else {
        char key[64];
        // The ordinal is written as at least two hex digits: ordinal 10 under the prefix popalias
        // gives popalias.0x0A. Ordinals end at 63, so the highest is 0x3F.
        std::snprintf(key, sizeof key, "%s.0x%02X", d->pKeyPrefix, static_cast<unsigned>(ordinal));
        st = VnCmdWriteINIText(d->pListSection, key, e->pAliasName, path);
        if (st == 0 && e->pLoadBefore != nullptr)
            st = AddPrecedingVAliasEntry(c, d, e, path);
        // Disabled wins over manual and manual over automatic if a caller sets several flags;
        // parseAddEntry sets at most one.
        const char *startup = nullptr;
        if (e->flags & VALIAS_FLAG_DISABLED)
            startup = d->pStartupDisabled;
        else if (e->flags & VALIAS_FLAG_MANUAL)
            startup = d->pStartupManual;
        else if (e->flags & VALIAS_FLAG_AUTOMATIC)
            startup = d->pStartupAutomatic;
        const struct {
            const char *key;
            const char *value;
        } attrs[] = {{d->pImageKey, e->pImagePath},
                     {d->pDisplayNameKey, e->pDisplayName},
                     {d->pDispatchKey, e->pDispatchFn},
                     {d->pStartupKey, startup},
                     {d->pDependKey, e->pDependOn}};
        // A null key means this kind of alias lacks the attribute, a null value that it was not
        // given. Neither is written, so an update changes just the attributes supplied and keeps
        // the rest.
        for (const auto &a : attrs) {
            if (st != 0)
                break;
            if (a.key != nullptr && a.value != nullptr)
                st = VnCmdWriteINIText(e->pAliasName, a.key, a.value, path);
        }
    }
    SMFreeGeneric(path);
    return st;
}

// Removes the first list key that holds the name and then the alias's section. Finding either is
// enough, so an alias left with only one half can still be removed. A list section that cannot be
// read, or has no entries, ends the call before the attribute section is looked at.
s32 RemoveVAliasEntry(CmdControl *c, const VAliasDescriptor *d, const char *name) {
    if (c == nullptr || d == nullptr || name == nullptr)
        return -1;
    char *path = aliasIniPath(d);
    if (path == nullptr)
        return -1;
    std::vector<std::string> keys;
    s32 st = readListKeys(c, d, path, keys);
    if (st != 0) {
        SMFreeGeneric(path);
        return st;
    }
    bool removedKey = false;
    for (const std::string &k : keys) {
        std::string v;
        if (readText(d->pListSection, k.c_str(), path, v) && v == name) {
            // A null value removes the key; below, a null key as well removes the whole section.
            st = SMWriteINIPathFileValue(d->pListSection, k.c_str(), SM_INI_TYPE_TEXT, nullptr, 0, path, 1);
            removedKey = st == 0;
            break;
        }
    }
    std::vector<char> buf;
    // An empty section gives a non-zero status here and so counts as absent.
    bool hasSection = readKeyNames(name, path, buf) == 0;
    s32 result = 0;
    if (hasSection) {
        if (SMWriteINIPathFileValue(name, nullptr, SM_INI_TYPE_TEXT, nullptr, 0, path, 1) != 0)
            result = -1;
    } else if (!removedKey) {
        VnCmdErrf(c, "Error! There are no entries for alias name (%s)\n", name);
        // If no list key matched, st is still 0 from reading the list and the result is data not
        // found. If a key matched but could not be removed, that status is returned, unless it
        // says that nothing was removed.
        result = (st != 0 && st != SM_STATUS_INI_NOTHING_REMOVED) ? st : SM_STATUS_DATA_NOT_FOUND;
    }
    SMFreeGeneric(path);
    return result;
}

// Prints alias names in the order of the list keys, each followed by its attributes when details
// is set. With a name it stops at the first match, so a name listed twice is printed once.
s32 ListVAliasEntries(CmdControl *c, const VAliasDescriptor *d, const char *name, s32 details) {
    if (c == nullptr || d == nullptr)
        return -1;
    char *path = aliasIniPath(d);
    if (path == nullptr)
        return -1;
    std::vector<std::string> keys;
    s32 st = readListKeys(c, d, path, keys);
    if (st != 0) {
        SMFreeGeneric(path);
        return st;
    }
    bool matched = false;
    for (const std::string &k : keys) {
        std::string v;
        if (!readText(d->pListSection, k.c_str(), path, v))
            continue;
        if (name != nullptr && v != name)
            continue;
        VnCmdOutf(c, "%s\n", v.c_str());
        if (details)
            printDetails(c, v.c_str(), path);
        if (name != nullptr) {
            matched = true;
            break;
        }
    }
    // The name is not in the list but may still have a section; such an alias is printed like a
    // listed one and the status comes from reading the section.
    if (name != nullptr && !matched) {
        std::vector<char> buf;
        st = readKeyNames(name, path, buf);
        if (st == 0) {
            VnCmdOutf(c, "%s\n", name);
            if (details)
                printDetails(c, name, path);
        } else if (st == SM_STATUS_INI_EMPTY_SECTION) {
            VnCmdOutf(c, "Attribute section (%s) exist but no entries\n", name);
            st = 0;
        } else {
            VnCmdErrf(c, "Error! There are no entries for alias name (%s)\n", name);
            st = SM_STATUS_DATA_NOT_FOUND;
        }
    }
    SMFreeGeneric(path);
    return st;
}

s32 CMDAddPopAlias(CmdControl *c, s32 n, char **p) {
    return addCommand(c, n, p, &kAddPopHelp, &gPopAliasDescriptor, true);
}
s32 CMDAddMPIAlias(CmdControl *c, s32 n, char **p) {
    return addCommand(c, n, p, &kAddMPIHelp, &gMPIAliasDescriptor, false);
}

// Help is tested here although addCommand does it too: addCommand returns 0 after printing help,
// which would look like a successful add and let the message path be written.
s32 CMDAddEPIAlias(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kAddEPIHelp))
        return 0;
    s32 st = addCommand(c, n, p, &kAddEPIHelp, &gEPIAliasDescriptor, false);
    const char *msgPath = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "msgpathfname", 1);
    if (st != 0 || msgPath == nullptr)
        return st;
    char *path = aliasIniPath(&gEPIAliasDescriptor);
    if (path == nullptr)
        return -1;
    // Not null at this point, because addCommand succeeds only after finding an alias name.
    const char *alias = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "aliasname", 1);
    st = VnCmdWriteINIText(alias, kMsgPathKey, msgPath, path);
    // the message file is also registered with the platform's event log, which keeps no such registration here
    if (st == 0 && OSEvtLogRegKeyExist(alias) && !OSEvtLogMsgFileExist(msgPath))
        (void)OSEvtLogMsgFileAdd(alias, msgPath);
    SMFreeGeneric(path);
    return st;
}

s32 CMDRemovePopAlias(CmdControl *c, s32 n, char **p) {
    return removeCommand(c, n, p, &kRemovePopHelp, &gPopAliasDescriptor);
}
s32 CMDRemoveMPIAlias(CmdControl *c, s32 n, char **p) {
    return removeCommand(c, n, p, &kRemoveMPIHelp, &gMPIAliasDescriptor);
}

s32 CMDRemoveEPIAlias(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kRemoveEPIHelp))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, &kRemoveEPIHelp))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    const char *name = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "aliasname", 1);
    if (name == nullptr)
        return SM_STATUS_VNCMD_INVALID_PARAM;
    char *path = aliasIniPath(&gEPIAliasDescriptor);
    if (path == nullptr)
        return -1;
    SMFreeGeneric(path);
    char *image = static_cast<char *>(SMAllocMem(VALIAS_VALUE_SIZE));
    char *message = static_cast<char *>(SMAllocMem(VALIAS_VALUE_SIZE));
    // The buffers are obtained before the removal, so a shortage of memory is reported while the
    // INI is still unchanged.
    s32 st = (image == nullptr || message == nullptr) ? SM_STATUS_VNCMD_NO_MEMORY
                                                      : RemoveVAliasEntry(c, &gEPIAliasDescriptor, name);
    // and so is its registration with the platform's event log, which keeps none here
    if (st == 0 && OSEvtLogRegKeyExist(name) && OSEvtLogGetMsgFileValue(name, message, VALIAS_VALUE_SIZE))
        (void)OSEvtLogMsgFileRemove(name);
    SMFreeMem(image);
    SMFreeMem(message);
    return st;
}

s32 CMDListPopAlias(CmdControl *c, s32 n, char **p) {
    return listCommand(c, n, p, &kListPopHelp, &gPopAliasDescriptor);
}
s32 CMDListMPIAlias(CmdControl *c, s32 n, char **p) {
    return listCommand(c, n, p, &kListMPIHelp, &gMPIAliasDescriptor);
}
s32 CMDListEPIAlias(CmdControl *c, s32 n, char **p) {
    return listCommand(c, n, p, &kListEPIHelp, &gEPIAliasDescriptor);
}
