// Generic rows of the firmware's command service: the command line goes to
// the firmware as text and its reply is printed; help texts are asked from
// the firmware.
//
// Command texts may carry a PIN: they are never traced.  A reply is printed
// as it came; the firmware's own error texts arrive inside it.
#include <cstdio>
#include <cstring>

#include "kcspt_internal.h"
#include "toskelout.h"

using namespace kcspt;

int KcsPtGenericHandler(ExecutionContext * /*ctx*/, int argc, char **argv) {
    KCSPT_DEBUG("KcsPtGenericHandler\n");
    Buffer command;
    Buffer reply;
    if (!PrepareRequest(argc, argv, command, reply)) {
        return 0;
    }
    return SendAndJudge(command.data.get(), reply.data.get(), true);
}

int KcsPtGenericHelpHandler(const char *subcommand) {
    KCSPT_DEBUG("KcsPtGenericHelpHandler\n");
    if (subcommand == nullptr) {
        TRACE_ASSERT(kModule);
        return 0;
    }
    Buffer command;
    Buffer reply;
    if (!AllocateRequest(command, reply)) {
        return 0;
    }
    std::snprintf(command.data.get(), KCSPT_COMMAND_SIZE, "toskel help %s", subcommand);
    return SendAndJudge(command.data.get(), reply.data.get(), true);
}

// Help of the rows the firmware serves: its own "help <subcommand>" text.
#define KCSPT_HELP(function, subcommand)                                                                               \
    int function(ExecutionContext *) {                                                                                 \
        return KcsPtGenericHelpHandler(subcommand);                                                                    \
    }
KCSPT_HELP(KcsPtGetLedHelp, "getled")
KCSPT_HELP(KcsPtSetLedHelp, "setled")
KCSPT_HELP(KcsPtGetVersionHelp, "getversion")
KCSPT_HELP(KcsPtGetWovVersionHelp, "getwovversion")
KCSPT_HELP(KcsPtGenSslEncrStrenghtHelp, "sslencryptionstrength")
KCSPT_HELP(KcsPtSslKeyUploadHelp, "sslkeyupload")
KCSPT_HELP(KcsPtSslResetCfgHelp, "sslresetcfg")
KCSPT_HELP(KcsPtSslCertViewHelp, "sslcertview")
KCSPT_HELP(KcsPtSslCertUploadHelp, "sslcertupload")
KCSPT_HELP(KcsPtTestKmsConnectivityHelp, "testkmsconnectivity")
KCSPT_HELP(KcsPtGenSelfSignedCertHelp, "kmcselfsignedcertgen")
#undef KCSPT_HELP

namespace {
int FixedHelp(const char *text) {
    Buffer reply;
    if (!reply.Allocate(KCSPT_REPLY_SIZE)) {
        ToskelError("%s", kNoMemory);
        return 0;
    }
    return SendAndJudge(text, reply.data.get(), false);
}
} // namespace

int KcsPtSslcsrgenHelp(void) {
    return FixedHelp("toskel help sslcsrgen");
}
int KcsPtSslcertdownloadHelp(void) {
    return FixedHelp("toskel help sslcertdownload");
}

int KcsPtGenHandler(ExecutionContext * /*ctx*/, int argc, char **argv) {
    Buffer command;
    if (!command.Allocate(KCSPT_COMMAND_SIZE)) {
        ToskelError("%s", kNoMemory);
        return 0;
    }
    if (BuildCommandOrComplain(argc, argv, command.data.get())) {
        ToskelPrint("%s", command.data.get());
    }
    return 0;
}
