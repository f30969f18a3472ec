// Remote file uploads: sslcertupload, sslkeyupload, usercertupload,
// krbkeytabupload, sshpkauth, edid and bootblock.
//
// The controller cannot read the host's files: each handler checks the local
// file, sends it in chunks under a fixed tag and then runs a controller
// command that names a fixed file word in place of the local path.
//
// The PKCS#12 PIN of sslcertupload travels only inside the command text; that
// text is never traced.
#include <argtable2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "osservices.h"
#include "remotehandler.h"
#include "remotesubcommands.h"
#include "toskelout.h"
#include "tracelog.h"

namespace {

using remotehandler::Buffer;
using remotehandler::IsSubcommand;
using remotehandler::OptionTable;
using remotehandler::SessionOf;

const char kModule[] = "remoteuploads.cpp";
const char kSyntax[] = "The syntax of the command specified is not correct.";
const char kNeedsParameters[] = "Subcommand requires parameters";
const char kNoMemory[] = "Unable to allocate memory needed to perform operation.";
const char kNoFile[] = "Specified file %s does not exist.";
const char kCannotRead[] = "Unable to open specified file for reading.";
const char kCertificateTypeMissing[] = "Invalid syntax. Certificate type (-t) must be specified.";
const char kCertificateTooBig[] = "Certificate file is too big.";
const char kCertificateTransfer[] = "Unable to transfer certificate to the QEL.";
const char kCertificateUploaded[] = "Certificate successfully uploaded to the QEL.";
const char kCertificateUploadedReset[] = "Certificate successfully uploaded to the QEL. The QEL will now reset\n"
                                         "to enable the new certificate and may be offline temporarily.";

const char kTagCertificate[] = "QELSSLCERT1";
const char kTagPrivateKey[] = "QELSSLPVTKEY1";
const char kTagKeytab[] = "QELKRBKEYTAB1";
const char kTagSshKey[] = "QELPKSSHAUTHKEY1";
const char kTagEdid[] = "QELEDID";
const char kTagBootblock[] = "QELBOOTBLOCK";

constexpr long kUploadLimit = 65536;
constexpr long kSshKeyLimit = 1024;
constexpr size_t kOutputSize = 65536;
constexpr size_t kShortOutputSize = 256;
constexpr size_t kBootblockPathMax = 200;
constexpr int kEndpointTypeResetsOnAll = 10;

constexpr int kResultFailed = 1;
constexpr int kResultSyntax = 2;
constexpr int kResultNoMemory = 3;
constexpr int kResultNoFile = 21;

#define UPLOADS_DEBUG(fmt, ...)                                                                                        \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt, kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// The file to upload must exist, open for binary reading and, with a limit,
// hold at most `limit` bytes (its size is taken by reading it through).
// Returns 0, or the handler's result after the message.
int CheckUploadFile(const char *path, long limit, const char *tooBig) {
    if (!OSFileExists(path)) {
        ToskelError(kNoFile, path);
        return kResultNoFile;
    }
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        ToskelError("%s", kCannotRead);
        return kResultFailed;
    }
    long size = 0;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        size += static_cast<long>(got);
        if (limit > 0 && size > limit) {
            break; // already over the limit: no need to read on
        }
    }
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) {
        ToskelError("%s", kCannotRead);
        return kResultFailed;
    }
    if (limit > 0 && size > limit) {
        ToskelError("%s", tooBig);
        return kResultFailed;
    }
    UPLOADS_DEBUG("upload file of %ld bytes\n", size);
    return 0;
}

// Sends a fixed controller command and reports its outcome the common way:
// a failed send gives 1 silently, a non-zero return code shows the output
// (or the firmware message) and gives 1, success shows `success` (when
// given) and gives 0.  `failurePrefix`, when given, goes to standard output
// before a failure report.
int RunUploadCommand(XmlHttpSession *session, const char *command, Buffer &output, const char *success,
                     const char *failurePrefix = nullptr) {
    uint32_t returnCode = 1;
    if (xmlHttpSendCommand(session, command, output.get(), output.capacity(), &returnCode) != XMLHTTP_SUCCESS) {
        UPLOADS_DEBUG("command could not be sent\n");
        return kResultFailed;
    }
    if (returnCode != 0) {
        UPLOADS_DEBUG("CMDRC = %u\n", returnCode);
        if (failurePrefix != nullptr) {
            ToskelPrintNoNewline("%s", failurePrefix);
        }
        RemoteToskelReportCommandFailure(output.get(), returnCode);
        return kResultFailed;
    }
    if (success != nullptr) {
        ToskelPrint("%s", success);
    }
    return 0;
}

// Sends a command with a short output buffer (edid, bootblock): return code
// 0 prints the output; anything else prints the output when there is any,
// else `failure`, and gives 1.
int RunShortCommand(XmlHttpSession *session, const char *command, bool printEmpty, const char *failure) {
    char output[kShortOutputSize];
    uint32_t returnCode = 1;
    const int sent = xmlHttpSendCommand(session, command, output, sizeof output, &returnCode);
    output[sizeof output - 1] = '\0';
    if (sent == XMLHTTP_SUCCESS && returnCode == 0) {
        if (printEmpty || output[0] != '\0') {
            ToskelPrintReceived(output, 1);
        }
        return 0;
    }
    UPLOADS_DEBUG("command result %d, CMDRC = %u\n", sent, returnCode);
    if (output[0] != '\0') {
        ToskelPrintReceived(output, 1);
    } else {
        ToskelError("%s", failure);
    }
    return kResultFailed;
}

// Uploads a file of the common sequence; false after the transfer message.
bool Upload(XmlHttpSession *session, const char *path, const char *tag, const char *transferFailed) {
    const int rc = xmlHttpPutFile(session, path, tag);
    if (rc != XMLHTTP_SUCCESS) {
        UPLOADS_DEBUG("upload under %s failed: %d\n", tag, rc);
        ToskelError("%s", transferFailed);
        return false;
    }
    return true;
}

// The output buffer of the common sequence, allocated before the file is
// looked at; false after the message (result 3).
bool AllocateOutput(Buffer &output) {
    if (!output) {
        ToskelError("%s", kNoMemory);
        return false;
    }
    return true;
}

// File checks and upload of the common sequence.  Returns 0 to go on, else
// the handler's result.
int CheckAndUpload(XmlHttpSession *session, const char *path, long limit, const char *tooBig, const char *tag,
                   const char *transferFailed) {
    const int checked = CheckUploadFile(path, limit, tooBig);
    if (checked != 0) {
        return checked;
    }
    return Upload(session, path, tag, transferFailed) ? 0 : kResultFailed;
}

// The common sequence up to the controller command: output buffer, file
// checks and upload.  Returns 0 to go on, else the handler's result.
int PrepareUpload(XmlHttpSession *session, Buffer &output, const char *path, long limit, const char *tooBig,
                  const char *tag, const char *transferFailed) {
    if (!AllocateOutput(output)) {
        return kResultNoMemory;
    }
    return CheckAndUpload(session, path, limit, tooBig, tag, transferFailed);
}

// The -p value of sslcertupload goes to the controller as one word: a PIN
// holding a blank (or an empty one) is quoted the way the command line is.
std::string QuotedWord(const char *word) {
    std::vector<char> text(std::strlen(word) + 4);
    char *argv[] = {const_cast<char *>(word)};
    RemoteToskelQuoteArguments(1, argv, text.data(), text.size());
    return std::string(text.data());
}

} // namespace

extern "C" int RemoteToskelDiscoverEp(XmlHttpSession *session, int *type) {
    Buffer output(kOutputSize);
    if (!output) {
        ToskelError("%s", "Failed to allocate memory");
        return 2;
    }
    uint32_t returnCode = 1;
    if (xmlHttpSendCommand(session, "toskel getconfig -g idQelInfo", output.get(), output.capacity(), &returnCode) !=
        XMLHTTP_SUCCESS) {
        UPLOADS_DEBUG("idQelInfo could not be read\n");
        return 1;
    }
    int result = 0;
    if (returnCode != 0) {
        UPLOADS_DEBUG("idQelInfo CMDRC = %u\n", returnCode);
        result = static_cast<int>(returnCode);
    }
    const char *found = std::strstr(output.get(), "Type");
    if (found != nullptr) {
        const char *equals = std::strchr(found, '=');
        if (equals != nullptr) {
            char digits[5] = {};
            std::strncpy(digits, equals + 1, 4);
            int value = 0;
            if (type != nullptr && std::sscanf(digits, "%d", &value) == 1) {
                *type = value;
                UPLOADS_DEBUG("endpoint type %d\n", value);
            }
        }
    }
    return result;
}

namespace {

// The option table sslcertupload and sslkeyupload share, built per call.
struct SslUploadOptions {
    struct arg_str *file = arg_str0("f", nullptr, "<file>", nullptr);
    struct arg_str *key = arg_str0("k", nullptr, "<pvtkeyfile>", nullptr);
    struct arg_int *type = arg_int0("t", nullptr, "<type>", nullptr);
    struct arg_int *encryption = arg_int0("e", nullptr, "<encryption>", nullptr);
    struct arg_str *pin = arg_str0("p", nullptr, "<pin>", nullptr);
    struct arg_end *end = arg_end(20);
    OptionTable table{file, key, type, encryption, pin, end};
};

} // namespace

extern "C" int RemoteToskelSslcertupload(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!IsSubcommand(argc, argv, "sslcertupload")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (argc <= 1) {
        ToskelError("%s", kSyntax);
        return kResultSyntax;
    }
    SslUploadOptions options;
    struct arg_str *file = options.file;
    struct arg_str *key = options.key;
    struct arg_int *type = options.type;
    struct arg_int *encryption = options.encryption;
    struct arg_str *pin = options.pin;
    if (!options.table.Parse(argc, argv) || file->count == 0) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (type->count == 0) {
        ToskelError("%s", kCertificateTypeMissing);
        return kResultSyntax;
    }
    const int certType = type->ival[0];
    const int encrypt = encryption->count > 0 ? (encryption->ival[0] & 0xFF) : 1;
    XmlHttpSession *session = SessionOf(ppSession);

    Buffer output(kOutputSize);
    if (!AllocateOutput(output)) {
        return kResultNoMemory;
    }
    int checked = CheckUploadFile(file->sval[0], kUploadLimit, kCertificateTooBig);
    if (checked != 0) {
        return checked;
    }
    int rc = xmlHttpPutFile(session, file->sval[0], kTagCertificate);
    if (rc != XMLHTTP_SUCCESS) {
        UPLOADS_DEBUG("certificate upload failed: %d\n", rc);
        ToskelError("%s", rc == XMLHTTP_UPLOAD_NO_PRIVILEGE ? "Insufficient user privileges to perform operation."
                                                            : kCertificateTransfer);
        return kResultFailed;
    }
    const bool withKey = key->count > 0;
    if (withKey) {
        checked = CheckAndUpload(session, key->sval[0], kUploadLimit, "Private Key file is too big.", kTagPrivateKey,
                                 "Unable to transfer private key to the QEL.");
        if (checked != 0) {
            return checked;
        }
    }

    int endpointType = 0;
    (void)RemoteToskelDiscoverEp(session, &endpointType);

    std::string command;
    char number[64];
    if (certType == 1 || certType == 2) {
        std::snprintf(number, sizeof number, "%d", certType);
        command = withKey ? "toskel sslcertupload -f sslcertfile -k pvtkeyfile -t "
                          : "toskel sslcertupload -f sslcertfile -t ";
        command += number;
    } else if (certType == 3 || certType == 4) {
        std::snprintf(number, sizeof number, "-e %d -t %d", encrypt, certType);
        command = "toskel sslcertupload -f sslcertfile ";
        command += number;
        if (encrypt == 2) {
            if (pin->count == 0) {
                ToskelError("%s", "Pin not specified for PKCS12 certificate");
                return kResultFailed;
            }
            command += " -p ";
            command += QuotedWord(pin->sval[0]);
        }
    } else {
        UPLOADS_DEBUG("certificate type %d builds no command\n", certType);
        return kResultFailed;
    }

    uint32_t returnCode = 1;
    rc = xmlHttpSendCommand(session, command.c_str(), output.get(), output.capacity(), &returnCode);
    std::fill(command.begin(), command.end(), '\0'); // may hold the PIN
    if (rc != XMLHTTP_SUCCESS) {
        UPLOADS_DEBUG("sslcertupload command could not be sent\n");
        return kResultFailed;
    }
    if (returnCode != 0) {
        UPLOADS_DEBUG("CMDRC = %u\n", returnCode);
        RemoteToskelReportCommandFailure(output.get(), returnCode);
        return kResultFailed;
    }
    bool resets = certType == 1;
    if (endpointType == kEndpointTypeResetsOnAll) {
        resets = certType != 2;
    }
    ToskelPrint("%s", resets ? kCertificateUploadedReset : kCertificateUploaded);
    return 0;
}

extern "C" int RemoteToskelSslkeyupload(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!IsSubcommand(argc, argv, "sslkeyupload")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (argc <= 1) {
        ToskelError("%s", kSyntax);
        return kResultSyntax;
    }
    // The table is the one sslcertupload uses; -k, -e and -p are accepted and unused.
    SslUploadOptions options;
    struct arg_str *file = options.file;
    struct arg_int *type = options.type;
    if (!options.table.Parse(argc, argv) || file->count == 0) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (type->count == 0) {
        ToskelError("%s", "Invalid syntax. SSL key type (-t) must be specified.");
        return kResultSyntax;
    }
    const int keyType = type->ival[0];
    XmlHttpSession *session = SessionOf(ppSession);
    Buffer output(kOutputSize);
    const int uploaded = PrepareUpload(session, output, file->sval[0], kUploadLimit, "Key file is too big.",
                                       kTagCertificate, "Unable to transfer key to the QEL.");
    if (uploaded != 0) {
        return uploaded;
    }
    char command[96];
    std::snprintf(command, sizeof command, "toskel sslkeyupload -f sslcertfile -t %d", keyType);
    return RunUploadCommand(session, command, output,
                            keyType == 1 ? "SSL key successfully uploaded to the QEL." : nullptr, "rc != 0");
}

extern "C" int RemoteToskelUsercertupload(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!IsSubcommand(argc, argv, "usercertupload")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (argc <= 2) {
        ToskelError("%s", kSyntax);
        return kResultSyntax;
    }
    struct arg_str *file = arg_str0("f", nullptr, "<file>", nullptr);
    struct arg_int *type = arg_int0("t", nullptr, "<type>", nullptr);
    struct arg_int *index = arg_int0("i", nullptr, "<index>", nullptr);
    struct arg_end *end = arg_end(20);
    OptionTable table{file, type, index, end};
    if (!table.Parse(argc, argv) || file->count == 0) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (type->count == 0) {
        ToskelError("%s", kCertificateTypeMissing);
        return kResultSyntax;
    }
    const int certType = type->ival[0];
    if (certType != 1 && certType != 2) {
        ToskelError("%s", "Invalid certificate type specified with -t option.");
        return REMOTE_TOSKEL_DECLINED;
    }
    if (index->count == 0) {
        ToskelError("%s", "Invalid syntax. User index (-i) must be specified.");
        return kResultSyntax;
    }
    const int userIndex = index->ival[0];
    if (userIndex < 1 || userIndex > 16) {
        ToskelError("%s", "Invalid index value. Only index values 1 - 16 are permitted.");
        return REMOTE_TOSKEL_DECLINED;
    }
    XmlHttpSession *session = SessionOf(ppSession);
    Buffer output(kOutputSize);
    const int uploaded = PrepareUpload(session, output, file->sval[0], kUploadLimit, kCertificateTooBig,
                                       kTagCertificate, kCertificateTransfer);
    if (uploaded != 0) {
        return uploaded;
    }
    char command[96];
    std::snprintf(command, sizeof command, "toskel usercertupload -f usercertfile -t %d -i %d", certType, userIndex);
    return RunUploadCommand(session, command, output,
                            certType == 1 ? "User certificate successfully uploaded to the QEL."
                                          : "User CA certificate successfully uploaded to the QEL.");
}

extern "C" int RemoteToskelKrbkeytabupload(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!IsSubcommand(argc, argv, "krbkeytabupload")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (argc <= 2) {
        ToskelError("%s", kNeedsParameters);
        return kResultSyntax;
    }
    struct arg_str *file = arg_str0("f", nullptr, "<file>", nullptr);
    struct arg_end *end = arg_end(20);
    OptionTable table{file, end};
    if (!table.Parse(argc, argv) || file->count == 0) {
        return REMOTE_TOSKEL_DECLINED;
    }
    XmlHttpSession *session = SessionOf(ppSession);
    Buffer output(kOutputSize);
    const int uploaded = PrepareUpload(session, output, file->sval[0], kUploadLimit, "Kerberos keytab file is too big.",
                                       kTagKeytab, "Unable to transfer kerberos keytab to the QEL.");
    if (uploaded != 0) {
        return uploaded;
    }
    return RunUploadCommand(session, "toskel krbkeytabupload -f krbkeytabfile", output,
                            "Kerberos Keytab successfully uploaded to the QEL.");
}

extern "C" int RemoteToskelPKSSHAuthKeyFileUpload(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!IsSubcommand(argc, argv, "sshpkauth")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (argc <= 2) {
        ToskelError("%s", kNeedsParameters);
        return kResultSyntax;
    }
    struct arg_lit *view = arg_lit0("v", nullptr, nullptr);
    struct arg_lit *remove = arg_lit0("d", nullptr, nullptr);
    struct arg_str *index = arg_str0("i", nullptr, "<index>", nullptr);
    struct arg_str *keyIndex = arg_str0("k", nullptr, "<keyindex>", nullptr);
    struct arg_str *privilege = arg_str0("p", nullptr, "<privilege>", nullptr);
    struct arg_str *keyText = arg_str0("t", nullptr, "<keytext>", nullptr);
    struct arg_str *file = arg_str0("f", nullptr, "<file>", nullptr);
    struct arg_end *end = arg_end(20);
    OptionTable table{view, remove, index, keyIndex, privilege, keyText, file, end};
    if (!table.Parse(argc, argv) || file->count == 0) {
        return REMOTE_TOSKEL_DECLINED;
    }
    XmlHttpSession *session = SessionOf(ppSession);
    Buffer output(kOutputSize);
    const int uploaded = PrepareUpload(session, output, file->sval[0], kSshKeyLimit, "SSH PK auth key file is too big.",
                                       kTagSshKey, "Unable to transfer SSH PK Auth key file to the QEL.");
    if (uploaded != 0) {
        return uploaded;
    }
    // The controller gets the whole line; it takes the key from the upload.
    Buffer line(REMOTE_TOSKEL_CMDLINE_SIZE);
    if (!line) {
        ToskelError("%s", "Failed to allocate memory");
        return REMOTE_TOSKEL_DECLINED;
    }
    RemoteToskelQuoteArguments(argc, argv, line.get(), line.size);
    std::string command = "toskel ";
    command += line.get();
    return RunUploadCommand(session, command.c_str(), output,
                            "PK SSH Authentication Key file successfully uploaded to the QEL.");
}

extern "C" int RemoteToskelEdid(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!IsSubcommand(argc, argv, "edid")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (argc < 2) {
        ToskelError("%s", kSyntax);
        return kResultSyntax;
    }
    // The action word is required; its absence is reported as a syntax
    // error below rather than as an option that does not parse.
    struct arg_str *action = arg_str0(nullptr, nullptr, "<action>", nullptr);
    struct arg_str *file = arg_str0("f", nullptr, "<file>", nullptr);
    struct arg_end *end = arg_end(20);
    OptionTable table{action, file, end};
    if (!table.Parse(argc, argv)) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (action->count == 0 || std::strcmp(action->sval[0], "update") != 0) {
        ToskelError("%s", kSyntax);
        return kResultSyntax;
    }
    if (file->count == 0) {
        ToskelError("%s", "A file must be specified to use for the update (-f <filename>).");
        return kResultSyntax;
    }
    if (!OSFileExists(file->sval[0])) {
        ToskelError(kNoFile, file->sval[0]);
        return kResultSyntax;
    }
    XmlHttpSession *session = SessionOf(ppSession);
    if (!Upload(session, file->sval[0], kTagEdid, "Unable to transfer EDID file to the QEL.")) {
        return kResultSyntax;
    }
    return RunShortCommand(session, "toskel edid update", true, "EDID update failed.");
}

extern "C" int RemoteToskelBootblock(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!IsSubcommand(argc, argv, "bootblock")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    if (argc >= 4) {
        ToskelError("%s", kSyntax);
        return kResultSyntax;
    }
    struct arg_str *image = arg_str0("u", nullptr, "<file>", nullptr);
    struct arg_end *end = arg_end(20);
    OptionTable table{image, end};
    if (!table.Parse(argc, argv)) {
        return REMOTE_TOSKEL_DECLINED;
    }
    XmlHttpSession *session = SessionOf(ppSession);
    if (argc == 1) {
        return RunShortCommand(session, "toskel bootblock", false, "Unable to retrieve bootblock information.");
    }
    if (image->count == 0) {
        ToskelError("%s", "A file must be specified to use for the update (-u <filename>).");
        return kResultSyntax;
    }
    const char *value = image->sval[0];
    if (std::strlen(value) > kBootblockPathMax) {
        ToskelError("%s", "Specified path/filename is too long.");
        return kResultSyntax;
    }
    // The value is first taken as a folder holding the image.
    std::string path = std::string(value) + "/bootblock.w5";
    if (!OSFileExists(path.c_str())) {
        if (!OSFileExists(value)) {
            ToskelError(kNoFile, value);
            return kResultSyntax;
        }
        path = value;
    }
    UPLOADS_DEBUG("bootblock image %s\n", path.c_str());
    if (!Upload(session, path.c_str(), kTagBootblock, "Unable to transfer bootblock image file to the QEL.")) {
        return kResultSyntax;
    }
    return RunShortCommand(session, "toskel bootblock -u", false, "Bootblock update failed.");
}
