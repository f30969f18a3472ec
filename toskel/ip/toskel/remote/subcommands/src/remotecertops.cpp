// Remote certificate and controller operations: sslcertdownload, sslcsrgen,
// sslresetcfg, fwupdate and testkmsconnectivity.
//
// The files sslcertdownload and sslcsrgen -f write may hold key material: a
// new file is created with mode 0600, an existing one is emptied and keeps
// its mode.
#include <argtable2.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "remotehandler.h"
#include "remotesubcommands.h"
#include "safewrite.h"
#include "toskelout.h"
#include "tracelog.h"

namespace {

using remotehandler::Buffer;
using remotehandler::IsSubcommand;
using remotehandler::OptionTable;
using remotehandler::SessionOf;

const char kModule[] = "remotecertops.cpp";
const char kSyntax[] = "The syntax of the command specified is not correct.";
const char kResetDone[] = "Certificate regenerated successfully and webserver restarted";

constexpr size_t kDownloadOutputSize = 65536;
constexpr size_t kOutputSize = 32768;
// testkmsconnectivity builds its command in a 256-byte buffer.
constexpr size_t kKmsCommandSize = 256;
constexpr size_t kFirmwarePathMax = 256;

constexpr int kResultFailed = 1;
constexpr int kResultSyntax = 2;
constexpr int kResultNoMemory = 3;
constexpr int kResultNoBuffer = 7;
constexpr int kResultCannotCreate = 21;

#define CERTOPS_DEBUG(fmt, ...)                                                                                        \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt, kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

void PrintIfAny(const char *output) {
    if (output[0] != '\0') {
        ToskelPrintReceived(output, 1);
    }
}

// Writes the received text to a private file; 0, else the handler's result
// after the message (`cannotOpen` with `cannotOpenResult` when the file does
// not open).
int WriteReceived(const char *path, const char *text, const char *cannotOpen, int cannotOpenResult) {
    // The safe-write rule: the old file stays whole until the new one is complete.
    switch (SafeWriteWhole(path, text, std::strlen(text), 0)) {
    case SAFEWRITE_ERR_OPEN:
        ToskelError("%s", cannotOpen);
        return cannotOpenResult;
    case SAFEWRITE_ERR_WRITE:
        // The file is not complete on disk: never report it as downloaded.
        ToskelError("%s", "Unable to write to specified file");
        return kResultFailed;
    default:
        break;
    }
    return 0;
}

// "toskel sslcsrgen <what>", with " -t <type>" when a type was given.
void FormatCsrCommand(char *command, size_t size, const char *what, bool withType, int csrType) {
    if (withType) {
        std::snprintf(command, size, "toskel sslcsrgen %s -t %d", what, csrType);
    } else {
        std::snprintf(command, size, "toskel sslcsrgen %s", what);
    }
}

// Sends one command; false when the send failed or the controller gave a
// non-zero code (its output is then shown when there is any).
bool SendCsrCommand(XmlHttpSession *session, const char *command, Buffer &output, int *result) {
    uint32_t returnCode = 1;
    if (xmlHttpSendCommand(session, command, output.get(), output.capacity(), &returnCode) != XMLHTTP_SUCCESS) {
        CERTOPS_DEBUG("%s could not be sent\n", command);
        *result = kResultFailed;
        return false;
    }
    if (returnCode != 0) {
        CERTOPS_DEBUG("CMDRC = %u\n", returnCode);
        PrintIfAny(output.get());
        *result = kResultFailed;
        return false;
    }
    return true;
}

} // namespace

extern "C" int RemoteToskelSslcertdownload(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!IsSubcommand(argc, argv, "sslcertdownload")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (argc < 2 || ppSession == nullptr) {
        ToskelError("%s", kSyntax);
        return kResultSyntax;
    }
    struct arg_str *file = arg_str0("f", nullptr, "<file>", nullptr);
    struct arg_int *type = arg_int0("t", nullptr, "<type>", nullptr);
    struct arg_end *end = arg_end(20);
    OptionTable table{file, type, end};
    if (!table.Built() || !table.Parse(argc, argv) || file->count == 0) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (type->count == 0) {
        ToskelError("%s", "Subcommand requires certificate type to be specified (-t)");
        return kResultSyntax;
    }
    Buffer output(kDownloadOutputSize);
    if (!output) {
        ToskelError("%s", "Unable to allocate memory for operation");
        return kResultNoMemory;
    }
    char command[96];
    std::snprintf(command, sizeof command, "toskel sslcertdownload -f sslcertfile -t %d", type->ival[0]);
    uint32_t returnCode = 1;
    if (xmlHttpSendCommand(*ppSession, command, output.get(), output.capacity(), &returnCode) != XMLHTTP_SUCCESS) {
        CERTOPS_DEBUG("sslcertdownload could not be sent\n");
        return kResultFailed;
    }
    if (returnCode != 0) {
        CERTOPS_DEBUG("CMDRC = %u\n", returnCode);
        RemoteToskelReportCommandFailure(output.get(), returnCode);
        return kResultFailed;
    }
    const int written = WriteReceived(file->sval[0], output.get(),
                                      "Unable to open specified certificate file for writing", kResultCannotCreate);
    if (written != 0) {
        return written;
    }
    ToskelPrint("%s", "Certificate successfully downloaded from the QEL");
    return 0;
}

extern "C" int RemoteToskelSslcsrgen(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!IsSubcommand(argc, argv, "sslcsrgen")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (ppSession == nullptr) {
        CERTOPS_DEBUG("no session\n");
        return kResultSyntax;
    }
    struct arg_lit *generate = arg_lit0("g", nullptr, nullptr);
    struct arg_str *file = arg_str0("f", nullptr, "<file>", nullptr);
    struct arg_lit *status = arg_lit0("s", nullptr, nullptr);
    struct arg_int *type = arg_int0("t", nullptr, "<type>", nullptr);
    struct arg_end *end = arg_end(20);
    OptionTable table{generate, file, status, type, end};
    if (!table.Built()) {
        CERTOPS_DEBUG("option table could not be built\n");
        return kResultSyntax;
    }
    const bool parsed = table.Parse(argc, argv);
    const bool isStatus = parsed && status->count > 0 && generate->count == 0 && file->count == 0;
    const bool isGenerate = parsed && generate->count > 0 && status->count == 0;
    if (!isStatus && !isGenerate) {
        ToskelError("%s", kSyntax);
        return kResultSyntax;
    }
    Buffer output(kOutputSize);
    if (!output) {
        CERTOPS_DEBUG("no memory for the output\n");
        return kResultNoBuffer;
    }
    const bool withType = type->count > 0;
    const int csrType = withType ? (type->ival[0] & 0xFF) : 0;
    XmlHttpSession *session = *ppSession;
    char command[96];
    int result = 0;

    if (isStatus) {
        FormatCsrCommand(command, sizeof command, "-s", withType, csrType);
        if (!SendCsrCommand(session, command, output, &result)) {
            return result;
        }
        PrintIfAny(output.get());
        return 0;
    }

    FormatCsrCommand(command, sizeof command, "-g", withType, csrType);
    ToskelPrintNoNewline("%s", "Generating CSR. Please wait...");
    uint32_t returnCode = 1;
    const int sent = xmlHttpSendCommand(session, command, output.get(), output.capacity(), &returnCode);
    RemoteToskelClearLine();
    if (sent != XMLHTTP_SUCCESS) {
        CERTOPS_DEBUG("sslcsrgen -g could not be sent\n");
        return kResultFailed;
    }
    if (returnCode != 0) {
        CERTOPS_DEBUG("CMDRC = %u\n", returnCode);
        PrintIfAny(output.get());
        return kResultFailed;
    }
    if (file->count == 0) {
        PrintIfAny(output.get());
        return 0;
    }

    FormatCsrCommand(command, sizeof command, "-f csrfile", withType, csrType);
    if (!SendCsrCommand(session, command, output, &result)) {
        return result;
    }
    const int written = WriteReceived(file->sval[0], output.get(), "Unable to open file for writing.", kResultFailed);
    if (written != 0) {
        return written;
    }
    ToskelPrint("%s", "CSR generated and downloaded from QEL successfully");
    return 0;
}

extern "C" int RemoteToskelSslCertReset(XmlHttpSession **ppSession, int argc, char **argv) {
    if (argv == nullptr) {
        CERTOPS_DEBUG("no arguments\n");
        return kResultSyntax;
    }
    if (!IsSubcommand(argc, argv, "sslresetcfg")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (ppSession == nullptr) {
        CERTOPS_DEBUG("no session\n");
        return kResultSyntax;
    }
    Buffer output(kOutputSize);
    if (!output) {
        CERTOPS_DEBUG("no memory for the output\n");
        return kResultNoBuffer;
    }
    XmlHttpSession *session = *ppSession;
    uint32_t returnCode = 1;
    if (xmlHttpSendCommand(session, "toskel getconfig -g idQelInfo", output.get(), output.capacity(), &returnCode) !=
        XMLHTTP_SUCCESS) {
        CERTOPS_DEBUG("idQelInfo could not be read\n");
        return kResultFailed;
    }
    if (returnCode != 0) {
        CERTOPS_DEBUG("idQelInfo CMDRC = %u\n", returnCode);
        return static_cast<int>(returnCode);
    }
    returnCode = 1;
    if (xmlHttpSendCommand(session, "toskel sslresetcfg", output.get(), output.capacity(), &returnCode) !=
        XMLHTTP_SUCCESS) {
        // The web server restarts under the request and drops the connection.
        CERTOPS_DEBUG("no reply to sslresetcfg: the web server restarted\n");
        ToskelPrint("%s", kResetDone);
        return kResultSyntax;
    }
    if (returnCode != 0) {
        CERTOPS_DEBUG("CMDRC = %u\n", returnCode);
        RemoteToskelReportCommandFailure(output.get(), returnCode);
        return kResultFailed;
    }
    ToskelPrint("%s", kResetDone);
    return 0;
}

extern "C" int RemoteToskelFwupdate(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!IsSubcommand(argc, argv, "fwupdate")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (argc < 2 || ppSession == nullptr) {
        ToskelError("%s", "Subcommand requires parameters");
        return kResultSyntax;
    }
    struct arg_lit *local = arg_lit0("p", nullptr, nullptr);
    struct arg_lit *update = arg_lit0("u", nullptr, nullptr);
    struct arg_lit *get = arg_lit0("g", nullptr, nullptr);
    struct arg_lit *status = arg_lit0("s", nullptr, nullptr);
    struct arg_str *address = arg_str0("a", nullptr, "<address>", nullptr);
    struct arg_str *path = arg_str0("d", nullptr, "<path>", nullptr);
    struct arg_str *module = arg_strn("m", nullptr, "<module>", 0, 16, nullptr);
    struct arg_end *end = arg_end(20);
    OptionTable table{local, update, get, status, address, path, module, end};
    if (!table.Built() || !table.Parse(argc, argv)) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (local->count == 0) {
        // Every form but -p is carried out by the controller from the line itself.
        return REMOTE_TOSKEL_DECLINED;
    }
    if (path->count > 0 && std::strlen(path->sval[0]) > kFirmwarePathMax) {
        ToskelError("%s", "Specified path is too long.");
        return kResultFailed;
    }
    ToskelError("%s", "The -p option is not currently supported for remote TOSKEL and the\n"
                      "operating system being used.");
    return kResultFailed;
}

extern "C" int RemoteToskelTestKmsConnectivity(XmlHttpSession **ppSession, int argc, char **argv) {
    if (argv == nullptr) {
        CERTOPS_DEBUG("no arguments\n");
        return kResultSyntax;
    }
    if (!IsSubcommand(argc, argv, "testkmsconnectivity")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (ppSession == nullptr) {
        CERTOPS_DEBUG("no session\n");
        return kResultSyntax;
    }
    struct arg_int *profile = arg_int0("p", nullptr, "<profile>", nullptr);
    struct arg_end *end = arg_end(20);
    OptionTable table{profile, end};
    if (!table.Built()) {
        CERTOPS_DEBUG("option table could not be built\n");
        return kResultSyntax;
    }
    if (!table.Parse(argc, argv) || profile->count == 0) {
        ToskelError("%s", kSyntax);
        return kResultSyntax;
    }
    // The arguments joined with single blanks, behind "toskel ", must fit
    // the 256-byte command buffer; a longer list is refused before anything
    // is sent.
    std::string command = "toskel";
    for (int i = 0; i < argc; ++i) {
        command += ' ';
        command += argv[i] != nullptr ? argv[i] : "";
    }
    if (command.size() >= kKmsCommandSize) {
        ToskelError("%s", "Command line too long");
        return kResultSyntax;
    }
    Buffer output(kOutputSize);
    if (!output) {
        CERTOPS_DEBUG("no memory for the output\n");
        return kResultNoBuffer;
    }
    ToskelPrintNoNewline("%s", "Test connectivity is in progress. Please wait...");
    uint32_t returnCode = 1;
    if (xmlHttpSendCommand(*ppSession, command.c_str(), output.get(), output.capacity(), &returnCode) !=
        XMLHTTP_SUCCESS) {
        CERTOPS_DEBUG("testkmsconnectivity could not be sent\n");
        return kResultFailed;
    }
    RemoteToskelClearLine();
    PrintIfAny(output.get());
    if (returnCode != 0) {
        CERTOPS_DEBUG("CMDRC = %u\n", returnCode);
        return kResultFailed;
    }
    return 0;
}
