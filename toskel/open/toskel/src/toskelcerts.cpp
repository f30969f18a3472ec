// Certificate, key and signing-request commands: sslcertupload,
// sslkeyupload, sslcertdownload, sslcertview and sslcsrgen.
#include "toskelcerts.h"

#include <argtable2.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "osservices.h"
#include "safewrite.h"
#include "strlib.h"
#include "toskelcerts_internal.h"
#include "toskelout.h"
#include "tracelog.h"

using toskel_platform::FreeTable;
using toskel_platform::NewTable;
using toskel_platform::OptionTable;

namespace {

const char kModule[] = "toskelcerts";
const char kCertPath[] = "OEM_ZORV_Certificate";
const char kCsrPath[] = "OEM_ZORV_CSR";
const char kQelPath[] = "OEM_ZORV_QEL";

constexpr size_t kMethodInputSize = 256;
constexpr uint32_t kViewSize = 65536;
constexpr uint16_t kCommonNameSize = 512;
constexpr uint32_t kStatusSize = 512;
constexpr unsigned kCsrPolls = 60;
constexpr unsigned kCsrPollMs = 1000;
// The interface number whose file commands use fixed names in the firmware
// update folder.
constexpr uint32_t kFixedNamesInterface = 2;

struct arg_str *certupload_f;
struct arg_int *certupload_t;
struct arg_end *certupload_end;
constexpr int certupload_numopt = 3;
struct arg_str *certdownload_f;
struct arg_int *certdownload_t;
struct arg_end *certdownload_end;
constexpr int certdownload_numopt = 3;
struct arg_int *certview_t;
struct arg_lit *certview_A;
struct arg_end *certview_end;
constexpr int certview_numopt = 3;
struct arg_lit *sslcsrgen_g;
struct arg_str *sslcsrgen_f;
struct arg_lit *sslcsrgen_s;
struct arg_end *sslcsrgen_end;
constexpr int sslcsrgen_numopt = 4;

} // namespace

void **ToskelSslcertuploadInit(void) {
    certupload_f = arg_str0("f", nullptr, "file", nullptr);
    certupload_t = arg_int0("t", nullptr, "type", nullptr);
    certupload_end = arg_end(20);
    return NewTable({certupload_f, certupload_t, certupload_end});
}
void ToskelSslcertuploadUninit(void **table) {
    FreeTable(table, {certupload_f, certupload_t, certupload_end});
    certupload_f = nullptr;
    certupload_t = nullptr;
    certupload_end = nullptr;
}
void **ToskelSslcertdownloadInit(void) {
    certdownload_f = arg_str0("f", nullptr, "file", "file to download certificate to");
    certdownload_t = arg_int0("t", nullptr, "type", "certificate type [1=Server, 2=CA/Active Directory]");
    certdownload_end = arg_end(20);
    return NewTable({certdownload_f, certdownload_t, certdownload_end});
}
void ToskelSslcertdownloadUninit(void **table) {
    FreeTable(table, {certdownload_f, certdownload_t, certdownload_end});
    certdownload_f = nullptr;
    certdownload_t = nullptr;
    certdownload_end = nullptr;
}
void **ToskelSslcertviewInit(void) {
    certview_t = arg_int0("t", nullptr, nullptr, nullptr);
    certview_A = arg_lit0("A", nullptr, nullptr);
    certview_end = arg_end(20);
    return NewTable({certview_t, certview_A, certview_end});
}
void ToskelSslcertviewUninit(void **table) {
    FreeTable(table, {certview_t, certview_A, certview_end});
    certview_t = nullptr;
    certview_A = nullptr;
    certview_end = nullptr;
}
void **ToskelSslcsrgenInit(void) {
    sslcsrgen_g = arg_lit0("g", nullptr, nullptr);
    sslcsrgen_f = arg_str0("f", nullptr, "file", nullptr);
    sslcsrgen_s = arg_lit0("s", nullptr, nullptr);
    sslcsrgen_end = arg_end(20);
    return NewTable({sslcsrgen_g, sslcsrgen_f, sslcsrgen_s, sslcsrgen_end});
}
void ToskelSslcsrgenUninit(void **table) {
    FreeTable(table, {sslcsrgen_g, sslcsrgen_f, sslcsrgen_s, sslcsrgen_end});
    sslcsrgen_g = nullptr;
    sslcsrgen_f = nullptr;
    sslcsrgen_s = nullptr;
    sslcsrgen_end = nullptr;
}

namespace {

// -f and -t of the upload and download commands, and the method's answer.
int TransferFile(ExecutionContext *ctx, int argc, char **argv, bool download, const char *method, bool keyUpload) {
    OptionTable table(download ? ToskelSslcertdownloadInit : ToskelSslcertuploadInit,
                      download ? ToskelSslcertdownloadUninit : ToskelSslcertuploadUninit);
    const int parsed = CertParse(ctx, argc, argv, table, 2);
    if (parsed != 0) {
        return parsed;
    }
    struct arg_str *f = download ? certdownload_f : certupload_f;
    struct arg_int *t = download ? certdownload_t : certupload_t;
    if (f->count == 0 || t->count == 0) {
        ToskelError("%s", keyUpload ? "Invalid syntax. -f must be specified."
                                    : "Invalid syntax. Both -f and -t must be specified.");
        return 2;
    }
    const int type = t->ival[0];
    if (type < 0 || type > 255) {
        ToskelError("%s", kInvalidCertType);
        return 2;
    }
    const std::string file =
        download || keyUpload ? std::string(f->sval[0]) : CertInterfaceFile(ctx, f->sval[0], "sslcertupload.tmp");
    char input[kMethodInputSize];
    if (!CertFileNameFits(file.c_str(), kMethodInputSize)) {
        return 2;
    }
    std::snprintf(input, sizeof(input), "FileName=%s,Type=%d", file.c_str(), type);
    uint32_t methodStatus = 0;
    const CIM_STATUS s =
        ctx->iface->ObjMgrInvokeMethod(ctx->handle, kCertPath, method, input, 0, nullptr, &methodStatus);
    const int failed = CertMethodFailed(s, methodStatus);
    if (failed != 0) {
        return failed;
    }
    if (download) {
        ToskelPrint("%s", "Certificate successfully downloaded from the QEL");
    } else if (keyUpload) {
        if (type != 0) {
            ToskelPrint("%s", "SSL key successfully uploaded to the QEL.");
        }
    } else if (type == 1) {
        uint32_t resetStatus = 0;
        ctx->iface->ObjMgrInvokeMethod(ctx->handle, kQelPath, "Reset", nullptr, 0, nullptr, &resetStatus);
        ToskelPrint("%s", "Certificate successfully uploaded to the QEL. The QEL will now reset\nto enable the new "
                          "certificate and may be offline temporarily.");
    } else {
        ToskelPrint("%s", "Certificate successfully uploaded to the QEL.");
    }
    return 0;
}

void Wipe() {
    ToskelPrintClearLine(1);
}

// Writes the signing request through the safe-write routine: 0, or the exit code.
int SaveCsr(const char *path, const char *text) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Saving CSR data to file: %s\n", kModule, __LINE__, path);
    switch (SafeWriteWhole(path, text, std::strlen(text), 0)) {
    case SAFEWRITE_OK:
        return 0;
    case SAFEWRITE_ERR_OPEN:
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unable to save file\n", kModule, __LINE__);
        ToskelError("%s", "Unable to open file for writing.");
        return 1;
    default:
        ToskelError("%s", "Unable to write to specified file");
        return 1;
    }
}

} // namespace

const char kInvalidCertType[] = "Invalid certificate type specified with -t option.";

int CertParse(ExecutionContext *ctx, int argc, char **argv, OptionTable &table, int minArgc) {
    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc < minArgc) {
        ToskelError("%s", kCertSyntax);
        return 2;
    }
    return table.Parse(argc, argv);
}

std::string CertInterfaceFile(const ExecutionContext *ctx, const char *given, const char *fixedName) {
    if (ctx->interfaceMask != kFixedNamesInterface) {
        return given;
    }
    const char *folder = std::getenv(TOSKEL_FWUPD_DIR_ENV);
    return std::string(folder != nullptr && folder[0] != '\0' ? folder : TOSKEL_FWUPD_DIR_DEFAULT) + "/" + fixedName;
}

bool CertFileNameFits(const char *name, size_t inputSize) {
    if (std::strchr(name, ',') != nullptr) {
        ToskelError("%s", "Invalid syntax. The file name must not contain ','.");
        return false;
    }
    // The name and the longest rest of the input ("FileName=", the other
    // pairs with three-digit numbers) must fit the method input whole.
    constexpr size_t kLongestRest = sizeof("FileName=,UserIndex=255,KeyIndex=255,Index=255");
    if (std::strlen(name) + kLongestRest > inputSize) {
        ToskelError("%s", "Invalid syntax. The file name is too long.");
        return false;
    }
    return true;
}

int CertMethodFailed(CIM_STATUS s, uint32_t methodStatus) {
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kCertNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS || methodStatus != 0) {
        TRACE_ASSERT(kModule);
        ToskelError("%s", kCertRefused);
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: CIM_STATUS = %d, rc = %d\n", kModule, __LINE__,
                        static_cast<int>(s), static_cast<int>(methodStatus));
        return 2;
    }
    return 0;
}

int ToskelSslcertupload(ExecutionContext *ctx, int argc, char **argv) {
    return TransferFile(ctx, argc, argv, false, "Upload", false);
}

int ToskelSslkeyupload(ExecutionContext *ctx, int argc, char **argv) {
    return TransferFile(ctx, argc, argv, false, "KeyUpload", true);
}

int ToskelSslcertdownload(ExecutionContext *ctx, int argc, char **argv) {
    return TransferFile(ctx, argc, argv, true, "Download", false);
}

int ToskelSslcertview(ExecutionContext *ctx, int argc, char **argv) {
    OptionTable table(ToskelSslcertviewInit, ToskelSslcertviewUninit);
    const int parsed = CertParse(ctx, argc, argv, table, 2);
    if (parsed != 0) {
        return parsed;
    }
    if (certview_t->count == 0) {
        ToskelError("%s", "Invalid syntax. Certificate type (-t) must be specified.");
        return 2;
    }
    const int type = certview_t->ival[0];
    if (type != 1 && type != 2) {
        ToskelError("%s", kInvalidCertType);
        return 2;
    }
    std::unique_ptr<char[]> out(new (std::nothrow) char[kViewSize]());
    if (!out) {
        ToskelError("%s", kCertNoMemory);
        return 7;
    }
    char input[kMethodInputSize];
    std::snprintf(input, sizeof(input), "Type=%d%s", type, certview_A->count > 0 ? ",ShowHeaders=FALSE" : "");
    uint32_t methodStatus = 0;
    const CIM_STATUS s =
        ctx->iface->ObjMgrInvokeMethod(ctx->handle, kCertPath, "View", input, kViewSize, out.get(), &methodStatus);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kCertNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS || methodStatus != 0) {
        TRACE_ASSERT(kModule);
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: CIM_STATUS = %d, rc = %d\n", kModule, __LINE__,
                        static_cast<int>(s), static_cast<int>(methodStatus));
        ToskelError("%s", methodStatus == 27 ? "No valid directory service certificate exists" : kCertRefused);
        return 2;
    }
    out[kViewSize - 1] = '\0';
    ToskelPrint("%s", out.get());
    return 0;
}

int ToskelSslcsrgen(ExecutionContext *ctx, int argc, char **argv) {
    OptionTable table(ToskelSslcsrgenInit, ToskelSslcsrgenUninit);
    const int parsed = CertParse(ctx, argc, argv, table, 0);
    if (parsed != 0) {
        return parsed;
    }
    uint32_t flags = 0;
    if (sslcsrgen_g->count > 0) {
        flags |= 0x01;
    }
    if (sslcsrgen_f->count > 0) {
        flags |= 0x02;
    }
    if (sslcsrgen_s->count > 0) {
        flags |= 0x04;
    }
    if (argc == 1) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: No options specified, using -g by default\n", kModule, __LINE__);
        flags |= 0x01;
    }
    if ((flags & 0x04) != 0 && flags != 0x04) {
        ToskelError("%s", "The -s option is not valid with any other options.");
        return 2;
    }
    if ((flags & 0x02) != 0 && (ctx->interfaceMask & 0x38u) != 0) {
        ToskelPrint("%s", "The specified option is not supported with the interface being used.");
        return 11;
    }
    std::unique_ptr<char[]> out(new (std::nothrow) char[kViewSize]());
    if (!out) {
        TRACE_ASSERT(kModule);
        return 7;
    }
    uint32_t methodStatus = 0;
    if ((flags & 0x01) != 0) {
        char commonName[kCommonNameSize] = {};
        CIM_STATUS s = ctx->iface->ObjMgrGetProperty(ctx->handle, kCsrPath, "CommonName", kCommonNameSize, commonName);
        if (s != CIM_STATUS_SUCCESS) {
            TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unable to query Common Name field of CSR\n", kModule,
                            __LINE__);
            ToskelError("%s", kCertRefused);
            return 1;
        }
        if (commonName[0] == '\0') {
            ToskelError("%s", "The Common Name (CN) field of the CSR Security group must\nbe configured before a CSR "
                              "can be generated.");
            return 1;
        }
        ToskelPrintNoNewline("%s", "Generating CSR. Please wait...");
        s = ctx->iface->ObjMgrInvokeMethod(ctx->handle, kCsrPath, "Generate", nullptr, 0, nullptr, &methodStatus);
        if (s == CIM_STATUS_ACCESS_DENIED) {
            Wipe();
            ToskelError("%s", kCertNoPrivilege);
            return 9;
        }
        if (s != CIM_STATUS_SUCCESS || methodStatus != 0) {
            Wipe();
            ToskelError("%s", "Unable to generate CSR.");
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: CIM_STATUS = %d, rc = %d\n", kModule, __LINE__,
                            static_cast<int>(s), static_cast<int>(methodStatus));
            return 1;
        }
        char status[kStatusSize] = {};
        for (unsigned poll = 1;; ++poll) {
            OSSleep(kCsrPollMs);
            methodStatus = 0;
            s = ctx->iface->ObjMgrInvokeMethod(ctx->handle, kCsrPath, "GetStatusMessage", nullptr, kStatusSize, status,
                                               &methodStatus);
            status[kStatusSize - 1] = '\0';
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: CSRGEN status: %s\n", kModule, __LINE__, status);
            if (s != CIM_STATUS_SUCCESS || methodStatus != 0) {
                Wipe();
                ToskelError("%s", kCertRefused);
                TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: CIM_STATUS = %d, rc = %d\n", kModule, __LINE__,
                                static_cast<int>(s), static_cast<int>(methodStatus));
                return 1;
            }
            if (StrFind(status, "in progress") == 0 || poll >= kCsrPolls) {
                break;
            }
        }
        // Only the sentence of a finished generation counts: an error, no
        // request, an unknown state or a generation still running after the
        // last poll all end here.
        if (std::strcmp(status, "The CSR was generated successfully") != 0) {
            Wipe();
            ToskelError("%s", "Unable to generate CSR.");
            return 1;
        }
        if (flags == 0x01) {
            Wipe();
            ToskelPrint("%s", "A CSR was generated successfully");
            return 0;
        }
    }
    if (flags == 0x04) {
        methodStatus = 0;
        const CIM_STATUS s = ctx->iface->ObjMgrInvokeMethod(ctx->handle, kCsrPath, "GetStatusMessage", nullptr,
                                                            kViewSize, out.get(), &methodStatus);
        if (s == CIM_STATUS_ACCESS_DENIED) {
            ToskelError("%s", kCertNoPrivilege);
            return 9;
        }
        if (s != CIM_STATUS_SUCCESS || methodStatus != 0) {
            ToskelError("%s", kCertRefused);
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: CIM_STATUS = %d, rc = %d\n", kModule, __LINE__,
                            static_cast<int>(s), static_cast<int>(methodStatus));
            return 1;
        }
        out[kViewSize - 1] = '\0';
        if (out[0] != '\0') {
            ToskelPrint("%s", out.get());
        }
        return 0;
    }
    if ((flags & 0x02) != 0) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Processing -f option\n", kModule, __LINE__);
        methodStatus = 0;
        const CIM_STATUS s = ctx->iface->ObjMgrInvokeMethod(ctx->handle, kCsrPath, "Download", nullptr, kViewSize,
                                                            out.get(), &methodStatus);
        if ((flags & 0x01) != 0) {
            Wipe();
        }
        if (s == CIM_STATUS_ACCESS_DENIED) {
            ToskelError("%s", kCertNoPrivilege);
            return 9;
        }
        if (s != CIM_STATUS_SUCCESS || methodStatus != 0) {
            ToskelError("%s", "Unable to download CSR file.");
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: CIM_STATUS = %d, rc = %d\n", kModule, __LINE__,
                            static_cast<int>(s), static_cast<int>(methodStatus));
            return 1;
        }
        out[kViewSize - 1] = '\0';
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: CSR Data:\n%s\n", kModule, __LINE__, out.get());
        const int written = SaveCsr(CertInterfaceFile(ctx, sslcsrgen_f->sval[0], "sslcsrgen.tmp").c_str(), out.get());
        if (written != 0) {
            return written;
        }
        ToskelPrint("%s", (flags & 0x01) != 0 ? "CSR generated and downloaded from QEL successfully"
                                              : "CSR file downloaded from QEL successfully");
        return 0;
    }
    return 0;
}

namespace {
int Help(const char *const *lines, const char *name, const char *description) {
    ToskelPrint("%s -- %s", name, description);
    for (const char *const *line = lines; *line != nullptr; ++line) {
        ToskelPrint("%s", *line);
    }
    return 0;
}
} // namespace

int ToskelSslcertuploadHelp(ExecutionContext *) {
    static const char *const kLines[] = {"\nUsage:\n", "toskel sslcertupload -f <filename> -t <type>\n",
                                         "-f : source filename on local filesystem to upload from",
                                         "-t : type of certificate [1=server,2=CA certificate for Directory Service]\n",
                                         nullptr};
    return Help(kLines, "sslcertupload", "upload an SSL certificate to the QEL");
}

int ToskelSslkeyuploadHelp(ExecutionContext *) {
    static const char *const kLines[] = {"\nUsage:\n", "toskel sslkeyupload -f <filename> -t <type>\n",
                                         "-f : source filename on local filesystem to upload from",
                                         "-t : type of key should be 1\n", nullptr};
    return Help(kLines, "sslkeyupload", "upload an SSL key to the QEL");
}

int ToskelSslcertdownloadHelp(ExecutionContext *) {
    static const char *const kLines[] = {"\nUsage:\n", "toskel sslcertdownload -f <filename> -t <type>\n",
                                         "-f : target filename on local filesystem to download to",
                                         "-t : type of certificate [1=server,2=CA certificate for Directory Service]\n",
                                         nullptr};
    return Help(kLines, "sslcertdownload", "download an SSL certificate from the QEL");
}

int ToskelSslcertviewHelp(ExecutionContext *) {
    static const char *const kLines[] = {
        "\nUsage:\n", "toskel sslcertview -t <type> [-A]\n",
        "-t : type of certificate to view [1=server,2=CA certificate for Directory Service]",
        "-A : do not display headers/labels\n", nullptr};
    return Help(kLines, "sslcertview", "view SSL certificate information");
}

int ToskelSslcsrgenHelp(ExecutionContext *) {
    static const char *const kLines[] = {"\nUsage:\n",
                                         "toskel sslcsrgen -g",
                                         "toskel sslcsrgen -g -f <filename>",
                                         "toskel sslcsrgen -s\n",
                                         "-f : download generated CSR file to local filesystem",
                                         "-g : generate new certificate signing request (CSR)",
                                         "-s : display current status of CSR operation",
                                         nullptr};
    return Help(kLines, "sslcsrgen", "generate a certificate CSR from the QEL");
}

int ToskelCertHelp(const char *const *lines, const char *name, const char *description) {
    return Help(lines, name, description);
}
