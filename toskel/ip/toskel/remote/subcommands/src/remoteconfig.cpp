// Remote configuration files: getconfig -f saves the controller's whole
// configuration to a local file, group by group; config -f verifies every
// section of such a file on the controller and then applies them.
//
// Older controllers take the file as the general INI reader gives it; newer
// ones get it through RemoteToskelIniFileOpen, which keeps the index lines and
// the administrator and directory bind password lines that the saved file has
// commented out.
#include <argtable2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>

#include "inifile.h"
#include "inisecrets.h"
#include "remotehandler.h"
#include "remotesubcommands.h"
#include "safewrite.h"
#include "toskelout.h"
#include "tracelog.h"

namespace {

using remotehandler::IsSubcommand;
using remotehandler::SessionOf;

const char kModule[] = "remoteconfig.cpp";

const char kOpenForWriting[] = "Unable to open file %s for writing";
const char kWriteFailed[] = "Unable to write to file %s";
const char kGroupNameTooLong[] = "The list of configuration groups holds a name of more than %u characters";
const char kSavedOk[] = "QEL configuration saved to file successfully";
const char kFileNotOpened[] = "Unable to open file.";
const char kNoSections[] = "The specified configuration file does not seem to contain valid data";
const char kFileValid[] = "QEL configuration file is valid";
const char kAppliedOk[] = "QEL configuration from file completed successfully";
const char kSectionTooBig[] = "Section [%s] holds more keys than one configuration command can carry";
const char kGroupListHeader[] = "Available Configuration Groups:";
const char kVersionElement[] = "idQelVersionInfo=";

constexpr uint32_t kOutputSize = 65536;
constexpr uint32_t kGroupListSize = 2048;
constexpr size_t kSectionTextSize = 4096;
constexpr size_t kGroupNameMax = 254;
constexpr size_t kVersionTextMax = 31;
constexpr size_t kIniPieceSize = 256;
constexpr size_t kIniTextMax = INIFILE_NAME_SIZE - 1;

constexpr int kResultFailed = 1;
constexpr int kResultFile = 17;

#define CONFIG_DEBUG(fmt, ...)                                                                                         \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt, kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define CONFIG_INFO(fmt, ...) TraceLogMessage(TRACE_INFO, "INFO:  " fmt __VA_OPT__(, ) __VA_ARGS__)

// Frees the argtable2 entries of one call when the call ends, whatever way.
template <size_t N> struct ArgTableGuard {
    void *entries[N];
    ~ArgTableGuard() { arg_freetable(entries, N); }
};

// Zero-filled heap buffer for one controller reply.
std::unique_ptr<char[]> ReplyBuffer(size_t size) {
    return std::unique_ptr<char[]>(new (std::nothrow) char[size]());
}

// ---- saving ---------------------------------------------------------------

// Fetches one group and adds its text (with CR LF) to the file.  Returns 0,
// or the handler's result after the message.
int SaveGroup(XmlHttpSession *session, const std::string &group, char *output, FILE *file, const char *path) {
    ToskelPrintNoNewline("[%s]", group.c_str());
    const std::string command = "toskel getconfig -f config -g " + group;
    uint32_t returnCode = 1;
    const int sent = xmlHttpSendCommand(session, command.c_str(), output, kOutputSize, &returnCode);
    RemoteToskelClearLine();
    if (sent != XMLHTTP_SUCCESS) {
        CONFIG_DEBUG("getconfig of group %s not sent: %d\n", group.c_str(), sent);
        return kResultFailed;
    }
    if (returnCode != 0) {
        RemoteToskelReportCommandFailure(output, returnCode);
        return kResultFailed;
    }
    if (std::strstr(output, "ERROR:") != nullptr) {
        CONFIG_INFO("group %s left out of the file\n", group.c_str());
        return 0;
    }
    const size_t length = std::strlen(output);
    if (std::fwrite(output, 1, length, file) != length || std::fwrite("\r\n", 1, 2, file) != 2) {
        ToskelError(kWriteFailed, path);
        return kResultFailed;
    }
    return 0;
}

// Walks the CR LF separated group list and saves every group.
int SaveGroups(XmlHttpSession *session, const char *list, char *output, FILE *file, const char *path) {
    const char *at = list;
    while (*at != '\0') {
        const char *end = std::strstr(at, "\r\n");
        // A last line without CR LF still names a group.
        const size_t length = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
        if (length > kGroupNameMax) {
            ToskelError(kGroupNameTooLong, static_cast<unsigned>(kGroupNameMax));
            return kResultFailed;
        }
        const std::string line(at, length);
        at += length + (end != nullptr ? 2 : 0);
        if (line == kGroupListHeader) {
            continue;
        }
        const int result = SaveGroup(session, line, output, file, path);
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

// ---- applying -------------------------------------------------------------

double ControllerVersion(const char *info) {
    const char *at = std::strstr(info, kVersionElement);
    if (at == nullptr) {
        return 0.0;
    }
    at += std::strlen(kVersionElement);
    const char *cr = std::strchr(at, '\r');
    if (cr == nullptr) {
        return 0.0;
    }
    size_t length = static_cast<size_t>(cr - at);
    if (length > kVersionTextMax) {
        length = kVersionTextMax;
    }
    const std::string text(at, length);
    return std::strtod(text.c_str(), nullptr);
}

// True when the controller takes the file through the general INI reader.
bool UsesGeneralReader(const char *endpoint, double version) {
    if (endpoint == nullptr) {
        return false;
    }
    if (std::strcmp(endpoint, "Tirn3") == 0 || std::strcmp(endpoint, "Tirn4") == 0 ||
        std::strcmp(endpoint, "Tirn5") == 0) {
        return true;
    }
    if (std::strcmp(endpoint, "Pelmo") == 0) {
        return version < 1.5;
    }
    if (std::strcmp(endpoint, "QVT") == 0 || std::strcmp(endpoint, "Pelmo6M") == 0) {
        return version < 3.0;
    }
    return false;
}

// One pass over the sections.  A controller's rejection of a section is
// reported and the pass goes on; a section that could not be sent ends the
// pass with 1, so a partly applied file is never reported as done.
int ConfigPass(XmlHttpSession **ppSession, IniFile *ini, int apply) {
    int result = 0;
    for (int n = 0;; ++n) {
        IniSection *section = inifileGetSection(ini, n);
        if (section == nullptr) {
            break;
        }
        result = configSection(ppSession, section, apply);
        if (result != 0) {
            CONFIG_INFO("%s pass ended at section %d\n", apply ? "apply" : "verify", n);
            break;
        }
    }
    return result;
}

int ApplyFile(XmlHttpSession **ppSession, const char *path, bool verifyOnly) {
    XmlHttpSession *session = SessionOf(ppSession);
    auto output = ReplyBuffer(kOutputSize);
    if (!output) {
        ToskelError("Unable to allocate memory needed to perform operation.");
        return kResultFailed;
    }
    uint32_t returnCode = 1;
    const int sent =
        xmlHttpSendCommand(session, "toskel getconfig -g idqelinfo", output.get(), kOutputSize, &returnCode);
    if (sent != XMLHTTP_SUCCESS) {
        CONFIG_DEBUG("controller information not read: %d\n", sent);
        return kResultFailed;
    }
    if (returnCode != 0) {
        RemoteToskelReportCommandFailure(output.get(), returnCode);
        return kResultFailed;
    }
    const double version = ControllerVersion(output.get());
    const bool general = UsesGeneralReader(remoteEndpoint, version);
    CONFIG_DEBUG("endpoint %s version %.2f: %s reader\n", remoteEndpoint != nullptr ? remoteEndpoint : "(none)",
                 version, general ? "general" : "remote");
    output.reset();

    IniFile *ini = nullptr;
    const int opened = general ? inifileOpen(path, &ini) : RemoteToskelIniFileOpen(path, &ini);
    if (opened != INIFILE_OK || ini == nullptr) {
        ToskelError("%s", kFileNotOpened);
        return kResultFile;
    }
    std::unique_ptr<IniFile, int (*)(IniFile *)> closer(ini, inifileClose);
    if (inifileGetSection(ini, 0) == nullptr) {
        ToskelError("%s", kNoSections);
        return kResultFile;
    }
    int result = ConfigPass(ppSession, ini, 0);
    if (result != 0) {
        return result;
    }
    if (verifyOnly) {
        ToskelPrint("%s", kFileValid);
        return 0;
    }
    result = ConfigPass(ppSession, ini, 1);
    if (result != 0) {
        return result;
    }
    ToskelPrint("%s", kAppliedOk);
    return 0;
}

// ---- remote INI reader ----------------------------------------------------

void TrimBlanks(char *text) {
    RemoteinifileTrimLeft(text);
    inifileTrimRight(text);
}

// Handles one line of the file; false stops the reading.
bool ReadIniLine(IniFile *ini, IniSection **current, char *line, int32_t lineNumber) {
    RemoteinifileTrimLeft(line);
    if (line[0] == '#') {
        if (std::strstr(line, "Index") == nullptr && std::strstr(line, "cfgUserAdminPassword") == nullptr &&
            std::strstr(line, "cfgLdapBindPassword") == nullptr) {
            return true;
        }
        QelIniFileTrimLeft(line); // the saved file commented it out: read it as a key line
    }
    if (line[0] == ';') {
        return true;
    }
    for (const char *cut : {"\r\n", "\n", ";"}) {
        char *at = std::strstr(line, cut);
        if (at != nullptr) {
            *at = '\0';
        }
    }
    inifileStripChar(line, '\t');

    char *close = line[0] == '[' ? std::strchr(line, ']') : nullptr;
    if (close != nullptr) {
        *close = '\0';
        char *name = line + 1;
        TrimBlanks(name);
        if (std::strlen(name) > kIniTextMax) {
            CONFIG_DEBUG("section name of line %d too long: reading stops\n", lineNumber);
            return false;
        }
        const uint32_t before = ini->sectionCount;
        IniSection *section = inifileAddNewSection(ini, name);
        if (section == nullptr || ini->sectionCount == before) {
            CONFIG_DEBUG("no memory for the section of line %d: reading stops\n", lineNumber);
            return false;
        }
        section->lineNumber = lineNumber;
        *current = section;
        return true;
    }

    char *equals = std::strchr(line, '=');
    if (equals == nullptr) {
        return true;
    }
    *equals = '\0';
    char *name = line;
    char *value = equals + 1;
    TrimBlanks(name);
    TrimBlanks(value);
    if (std::strlen(name) > kIniTextMax) {
        CONFIG_DEBUG("key name of line %d too long: reading stops\n", lineNumber);
        return false;
    }
    if (std::strlen(value) > kIniTextMax) {
        CONFIG_DEBUG("value of line %d too long: reading stops\n", lineNumber);
        return false;
    }
    if (std::strcmp(value, INIFILE_WRITE_ONLY_PLACEHOLDER) == 0 || *current == nullptr) {
        return true;
    }
    if (inifileAppendKey(*current, name, value, lineNumber) == nullptr) {
        CONFIG_DEBUG("no memory for the key of line %d: reading stops\n", lineNumber);
        return false;
    }
    return true;
}

} // namespace

extern "C" void RemoteinifileTrimLeft(char *text) {
    inifileTrimLeft(text);
}

extern "C" int RemoteToskelIniFileOpen(const char *path, IniFile **out) {
    if (out != nullptr) {
        *out = nullptr;
    }
    // The record keeps the path with its terminator in 256 bytes.
    if (path == nullptr || out == nullptr || std::strlen(path) >= INIFILE_PATH_SIZE) {
        TRACE_ASSERT(kModule);
        return INIFILE_ERR_OPEN;
    }
    FILE *stream = std::fopen(path, "r");
    if (stream == nullptr) {
        return INIFILE_ERR_OPEN;
    }
    IniFile *ini = inifileCreate();
    auto *piece = static_cast<char *>(std::malloc(kIniPieceSize));
    if (ini == nullptr || piece == nullptr) {
        std::free(piece);
        inifileClose(ini);
        std::fclose(stream);
        return INIFILE_ERR_NO_MEMORY;
    }
    std::strcpy(ini->path, path);

    // The file is read in pieces of the buffer's size; the pieces of a longer
    // line are put together again, so that a long line is judged whole (its
    // name or value over 255 characters stops the reading) rather than as
    // several lines.
    IniSection *current = nullptr;
    int32_t lineNumber = 0;
    std::string line;
    bool reading = true;
    while (reading && std::fgets(piece, static_cast<int>(kIniPieceSize), stream) != nullptr) {
        const size_t got = std::strlen(piece);
        try {
            line.append(piece, got);
        } catch (const std::bad_alloc &) {
            CONFIG_DEBUG("no memory for line %d: reading stops\n", lineNumber + 1);
            line.clear();
            break;
        }
        if (got + 1 == kIniPieceSize && piece[got - 1] != '\n') {
            continue; // the piece filled the buffer: the rest of the line follows
        }
        ++lineNumber;
        reading = ReadIniLine(ini, &current, line.data(), lineNumber);
        line.clear();
    }
    if (reading && !line.empty()) {
        ReadIniLine(ini, &current, line.data(), lineNumber + 1); // the file ended inside a long line
    }
    std::free(piece);
    std::fclose(stream);
    *out = ini;
    return INIFILE_OK;
}

extern "C" int configSection(XmlHttpSession **ppSession, IniSection *section, int apply) {
    const char *name = inifileGetSectionName(section);
    if (name == nullptr) {
        TRACE_ASSERT(kModule);
        return kResultFailed;
    }
    std::string text = apply ? "toskel config -f -g " : "toskel config -f -c -g ";
    text += name;
    text += '\n';
    for (IniKey *key = section->firstKey; key != nullptr; key = key->next) {
        const char *keyName = inifileGetKeyName(key);
        const char *value = inifileGetKeyValue(key);
        if (keyName == nullptr || value == nullptr) {
            break;
        }
        text.append(keyName).append("=").append(value).append("\n");
    }
    // The section text is held in 4,096 bytes: a section that does not fit
    // is refused as a section that could not be sent.
    if (text.size() >= kSectionTextSize) {
        ToskelError(kSectionTooBig, name);
        return kResultFailed;
    }
    CONFIG_INFO("%s section %s (%zu characters)\n", apply ? "applying" : "verifying", name, text.size());
    ToskelPrintNoNewline(apply ? "Configuring: [%s]" : "Verifying: [%s]", name);
    auto output = ReplyBuffer(kOutputSize);
    if (!output) {
        return kResultFailed;
    }
    uint32_t returnCode = 1;
    const int sent = xmlHttpSendCommand(SessionOf(ppSession), text.c_str(), output.get(), kOutputSize, &returnCode);
    if (sent != XMLHTTP_SUCCESS) {
        CONFIG_INFO("section %s not sent: %d\n", name, sent);
        return kResultFailed;
    }
    RemoteToskelClearLine();
    if (returnCode != 0) {
        CONFIG_INFO("section %s refused: %08x\n", name, returnCode);
        RemoteToskelReportCommandFailure(output.get(), returnCode);
    }
    return 0;
}

extern "C" int RemoteToskelGetconfig(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!IsSubcommand(argc, argv, "getconfig")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    struct arg_str *file = arg_str0("f", nullptr, "<filename>", nullptr);
    struct arg_end *end = arg_end(20);
    ArgTableGuard<2> table{{file, end}};
    if (arg_nullcheck(table.entries) != 0 || arg_parse(argc, argv, table.entries) != 0 || file->count == 0) {
        return REMOTE_TOSKEL_DECLINED;
    }
    const char *path = file->sval[0];

    auto output = ReplyBuffer(kOutputSize);
    // The export is written by the safe-write rule: the old file stays whole
    // until the new one is complete.
    SafeWriteFile *out = output ? SafeWriteOpen(path, 0) : nullptr;
    if (out == nullptr) {
        ToskelError(kOpenForWriting, path);
        return kResultFailed;
    }
    std::unique_ptr<SafeWriteFile, void (*)(SafeWriteFile *)> closer(out, SafeWriteAbort);

    XmlHttpSession *session = SessionOf(ppSession);
    auto list = ReplyBuffer(kGroupListSize);
    if (!list) {
        ToskelError("Unable to allocate memory needed to perform operation.");
        return kResultFailed;
    }
    uint32_t returnCode = 1;
    const int sent = xmlHttpSendCommand(session, "toskel getconfig -h", list.get(), kGroupListSize, &returnCode);
    if (sent != XMLHTTP_SUCCESS) {
        CONFIG_DEBUG("group list not read: %d\n", sent);
        return kResultFailed;
    }
    if (returnCode != 0) {
        RemoteToskelReportCommandFailure(list.get(), returnCode);
        return kResultFailed;
    }
    const int result = SaveGroups(session, list.get(), output.get(), SafeWriteStream(out), path);
    if (result != 0) {
        return result;
    }
    if (SafeWriteCommit(closer.release()) != 0) {
        ToskelError(kWriteFailed, path);
        return kResultFailed;
    }
    ToskelPrint("%s", kSavedOk);
    return 0;
}

extern "C" int RemoteToskelConfig(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!IsSubcommand(argc, argv, "config")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    struct arg_str *file = arg_str0("f", nullptr, "<filename>", nullptr);
    struct arg_lit *passwords = arg_lit0("p", nullptr, nullptr);
    struct arg_lit *check = arg_lit0("c", nullptr, nullptr);
    struct arg_end *end = arg_end(20);
    ArgTableGuard<4> table{{file, passwords, check, end}};
    if (arg_nullcheck(table.entries) != 0 || arg_parse(argc, argv, table.entries) != 0 || file->count == 0) {
        return REMOTE_TOSKEL_DECLINED;
    }
    const char *path = file->sval[0];
    const int result = ApplyFile(ppSession, path, check->count > 0);
    if (passwords->count > 0) {
        return ToskelConfigRewriteResult(result, ToskelConfigRemovePasswordsFromFile(path));
    }
    return result;
}
