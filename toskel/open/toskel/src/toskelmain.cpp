// Process entry of toskel: signal set-up, the bare "version" request, the
// remote client's turn and the local start-up with its banner.
#include "toskel.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "remotetoskel.h"

#include "toskel_internal.h"

namespace {

const char kNoLocalConfig[] = "TOSKEL is unable to process the requested subcommand because there is no\n"
                              "local QEL configuration to communicate with.\n\n"
                              "Local TOSKEL subcommand execution requires the following:\n\n"
                              " 1. A Remote Access Controller (QEL) must be present on the managed server\n"
                              " 2. Appropriate managed node software must be installed and running on the\n"
                              "    server\n";

const int kHandledSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE};

// Installs the handler without SA_RESTART, so that a blocking call the signal
// interrupts returns to its caller with EINTR.
int InstallControlHandler(int sig) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sa_handler = ToskelControlHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    return sigaction(sig, &sa, nullptr);
}

void PrintLine(char c) {
    char line[80];
    std::memset(line, c, 79);
    line[79] = '\0';
    ToskelPrint("%s", line);
}

void PrintEmpty() {
    ToskelPrint("%s", "");
}

} // namespace

extern "C" void ToskelControlHandler(int sig) {
    int savedErrno = errno;
    ToskelTraceSignal(sig);
    InstallControlHandler(sig);
    errno = savedErrno;
}

extern "C" int ToskelOsInit(void) {
    for (int sig : kHandledSignals) {
        if (InstallControlHandler(sig) != 0) {
            return 1;
        }
    }
    return 0;
}

extern "C" int ToskelOsUninit(void) {
    return 0;
}

extern "C" int ToskelShowVersionInfo(void) {
    TOSKEL_DEBUG("Software Version\n");
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), "TOSKEL version %s", TOSKEL_VERSION_STRING);
    ToskelPrint("%s", buffer);
    ToskelPrint("%s", "Copyright (c) 2003-2026 Zorv Inc.");
    ToskelPrint("%s", "All rights reserved.");
    return 0;
}

extern "C" void ToskelUsage(void) {
    ToskelPrint("TOSKEL usage syntax:\n");
    ToskelPrint(" toskel <subcommand> <options>\n");
    ToskelPrint("Examples:\n");
    ToskelPrint(" toskel getsysinfo");
    ToskelPrint(" toskel getsysinfo -d");
    ToskelPrint(" toskel getniccfg");
    ToskelPrint(" toskel setniccfg -d");
    ToskelPrint(" toskel setniccfg -s 192.168.0.120 255.255.255.0 192.168.0.1");
    ToskelPrint(" toskel getconfig -g cfgLanNetworking");
    PrintEmpty();
    ToskelPrint("Display a list of available subcommands for the QEL:");
    PrintEmpty();
    ToskelPrint(" toskel help");
    PrintEmpty();
    ToskelPrint("Display more detailed help for a specific subcommand:");
    PrintEmpty();
    ToskelPrint(" toskel help <subcommand>");
}

extern "C" int ToskelVersion(ExecutionContext *ctx, int argc, char **argv) {
    (void)ctx;
    (void)argv;
    if (argc < 2) {
        ToskelPrint(" ");
        ToskelShowVersionInfo();
        ToskelPrint(" ");
    } else {
        ToskelError("The specified subcommand does not take any options");
    }
    return 2;
}

extern "C" int ToskelVersionHelp(ExecutionContext *ctx) {
    (void)ctx;
    ToskelPrint("version -- %s", "display the version info of TOSKEL");
    ToskelPrint("\nUsage:\n");
    ToskelPrint("toskel version\n");
    return 0;
}

extern "C" int LocalToskelMain(int argc, char **argv) {
    if (!OSIsAdmin()) {
        ToskelError("Insufficient privilege level - You do not have\nthe required privileges to run this "
                    "application locally");
        return 1;
    }

    ToskelInstallClassRegistry();
    bool mapUp = MapInit() == 0;

    if (argc <= 1) {
        PrintEmpty();
        PrintLine('=');
        ToskelShowVersionInfo();
        PrintLine('=');
        PrintEmpty();
        if (mapUp) {
            ToskelUsage();
            PrintEmpty();
            PrintLine('-');
            PrintEmpty();
        }
        RemoteToskelUsage();
        PrintEmpty();
        PrintLine('-');
        PrintEmpty();
        if (mapUp) {
            MapUninit();
        }
        return 0;
    }

    if (!mapUp) {
        ToskelError("%s", kNoLocalConfig);
        return 16;
    }

    AuthContext authContext;
    authContext.rights = 0xFFFFFFFFu;
    authContext.sid = 0;
    authContext.mode = 1;
    int result = ToskelMain(argc, argv, &authContext, TOSKEL_INTERFACE_LOCAL);
    MapUninit();
    return result;
}
