// The legacy command table, the help command, usage and limitation lines,
// and the readers of the firmware's command list.
#include "spadm_cmdtable.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <strings.h>

namespace {

const int kNameColumn = 16;
const int kUsageWidth = 69;
const int kLimitIndent = 21;

struct GenerationName {
    uint32_t bit;
    const char *name;
};
const GenerationName kGenerationNames[] = {
    {CARD_TIRN3, "TIRN 3"}, {CARD_TIRN4, "TIRN 4"},    {CARD_BRAV_O, "BRAV/O"},
    {CARD_BRAV, "BRAV"},    {CARD_BRAV_MC, "BRAV/MC"},
};

void PrintNameColumn(const char *name, const char *description) {
    spadm_msg(SPADM_MSG_OUTPUT, " %s", name);
    int length = static_cast<int>(std::strlen(name));
    if (length < kNameColumn) {
        spadm_msg(SPADM_MSG_OUTPUT, "%*s", kNameColumn - length, "");
    }
    spadm_msg(SPADM_MSG_OUTPUT, " -- %s", description);
}

} // namespace

// clang-format off
const spadmCmdRow spadm_cmdtable[SPADM_CMDTABLE_ROWS] = {
    {"help", spadm_cmd_help, "display usage statement for a specified subcommand", 0xFFFF, 3,
     {{"", "<subcmd>", "subcommand to display help for", 0xFFFF, 3}}},
    {"allowEnDisRem", spadm_cmd_en_dis_rem, "enable/disable the remote console", 0xFFBF, 3,
     {{"", "< TRUE | FALSE >", "", 0xFFFF, 3}}},
    {"clearasrscreen", spadm_cmd_clearasrscreen, "clear the last ASR screen (last blue screen)", 0xFFFF, 3,
     {}},
    {"clrqellog", spadm_cmd_clrqellog, "clear the QEL log", 0xFFFF, 3,
     {}},
    {"clrsel", spadm_sendcommand, "clear the System Event Log (SEL)", 0xFFFF, 3,
     {}},
    {"config", spadm_cmd_config, "modifies the current QEL configuration", 0xFFFF, 3,
     {{"-f", "<filename>", "config file to use for setting QEL configuration", 0xFFFF, 3}, {"-g", "<group>", "group containing object to be set (used with -o option)", 0xFFFF, 3}, {"-o", "<object>", "name of object to set (used with -g option)", 0xFFFF, 3}, {"-i", "<index>", "specifies the object index (used for indexed groups only)", 0xFFFF, 3}, {"-p", "", "delete passwords in configuration file after config completion", 0xFFFF, 3}, {"-c", "", "validate syntax of configuration file", 0xFFFF, 3}}},
    {"coredump", spadm_cmd_coredump, "display the last QEL coredump", 0xFFFF, 3,
     {}},
    {"coredumpdelete", spadm_sendcommand, "delete the QEL coredump from memory", 0xFFFF, 3,
     {}},
    {"w3debug", spadm_sendcommand, "execute a debug subcommand", 0xFFFF, 2,
     {{"", "<subcommand> [<subcommand args>]", "", 0xFFFF, 2}}},
    {"fwupdate", spadm_cmd_fwupdate, "execute or get status on QEL firmware update", 0xFFFF, 3,
     {{"-p -u -d", "<path>", "use FTP to upload firmware image to QEL from local directory", 0xFFFF, 3}, {"-g -u -a", "<TFTP server IP address>", "get firmware from TFTP server, and update firmware", 0xFFFF, 3}, {"-d", "<TFTP server root path>", "directory where firmware update files are located (not valid with -D)", 0xFFFF, 3}, {"-w", "<seconds>", "delay in seconds to wait before starting update (only valid with -u)", 0xFFFF, 3}, {"-D", "", "reset QEL after update and reset configuration to defaults", 0xFFFF, 3}, {"-c", "", "verify an image in the QELdisk area (used alone)", 0xFFFF, 3}, {"-s", "", "get status of firmware update operation (used alone)", 0xFFFF, 3}, {"-f", "<filename>", "specifies firmware image file to use for update", 0xFFFF, 3}}},
    {"getassettag", spadm_sendcommand, "display asset tags", 0xFFBF, 3,
     {{"-m", "<module>", "displays the asset tag for a specific module", 0xFFFF, 3}}},
    {"getconfig", spadm_cmd_getconfig, "display the current QEL configuration", 0xFFFF, 3,
     {{"-f", "<filename>", "save QEL configuration info to file", 0xFFFF, 3}, {"-g", "<group>", "get a single group object based on group name", 0xFFFF, 3}, {"-i", "<index>", "specifies the index (used for indexed groups only)", 0xFFFF, 3}, {"-u", "<username>", "get objects associated with specific user", 0xFFFF, 3}, {"-h", "", "display available QEL configuration groups", 0xFFFF, 3}}},
    {"getled", spadm_sendcommand, "display the LED settings on a module", 0x0004, 3,
     {{"-m", "<module>", "displays LED settings for a specific module", 0x0004, 3}, {"-l", "<ledstate>", "", 0x0004, 3}}},
    {"getmnfgcfg", spadm_sendcommand, "display manufacturing configuration mode", 0x0004, 3,
     {}},
    {"getmodinfo", spadm_sendcommand, "get module configuration and status information", 0x0004, 3,
     {{"-m", "<module>", "display configuration details for a specific module", 0x0004, 3}, {"-A", "", "do not display headers/labels", 0x0004, 3}, {"-G", "<generation>", "", 0x0004, 3}}},
    {"getniccfg", spadm_sendcommand, "display the current IP configuration", 0xFFFF, 3,
     {}},
    {"getqellog", spadm_cmd_getqellog, "display the total number of entries in the QEL Log", 0xFFFF, 3,
     {{"-A", "", "do not display headers/labels", 0xFFFF, 3}, {"-c", "<count>", "number of records to display", 0xFFFF, 3}, {"-s", "<start>", "starting record to display from", 0xFFFF, 3}, {"-i", "", "display number of records in QEL log", 0xFFFF, 3}, {"-v", "", "verbose display of QEL log", 0xFFFF, 3}, {"-V", "", "extra verbose display of QEL log", 0xFFFF, 3}, {"-m", "", "display QEL log 24 lines at a time", 0xFFFF, 3}}},
    {"getqeltime", spadm_cmd_getqeltime, "display the time from the Remote Access Controller (QEL)", 0xFFFF, 3,
     {{"-u", "", "displays QEL time in UTC format", 0xFFFF, 3}, {"-d", "", "displays QEL time in YYYYMMDDHHMMSS format", 0xFFFF, 3}}},
    {"getsel", spadm_cmd_getsel, "display total number of entries in the system event log", 0xFFFF, 3,
     {{"-E", "", "display raw 16-byte data after output", 0xFFFF, 3}, {"-R", "", "display raw data", 0xFFFF, 3}, {"-A", "", "do not display headers/labels", 0xFFFF, 3}, {"-i", "", "displays the number of entries in the system event log", 0xFFFF, 3}, {"-c", "<count>", "number of records to display", 0xFFFF, 3}, {"-s", "<count>", "starting character to display from", 0xFFFF, 3}, {"-v", "", "verbose display of SEL contents", 0xFFFF, 3}, {"-V", "", "extra verbose display of SEL contents", 0xFFFF, 3}, {"-m", "", "display SEL records 24 lines at a time", 0xFFFF, 3}}},
    {"getsensors", spadm_cmd_getsensors, "display QEL sensor readings and information", 0x0008, 3,
     {{"-A", "", "generate output in API mode", 0x0008, 3}, {"-E", "", "expanded output (used with -A only)", 0x0008, 3}, {"-s", "<sensor # 1-7>", "specify single sensor to display", 0x0008, 3}, {"-h", "", "display header info before sensor info", 0x0008, 3}}},
    {"getsensorinfo", spadm_sendcommand, "get sensor status for the specified sensors", 0x0004, 3,
     {{"-s", "<sensor #>", "display details associated with a specific sensor", 0x0004, 3}, {"-G", "<generation>", "specifies the generation", 0x0004, 3}}},
    {"getssninfo", spadm_sendcommand, "display information about active sessions", 0xFFFF, 3,
     {{"-A", "", "do not display data headers", 0xFFFF, 3}, {"-u", "<username>", "only display info associated with single user", 0xFFFF, 3}}},
    {"getqrvl", spadm_sendcommand, "display quorvels", 0xFFFF, 3,
     {{"-m", "<module>", "display quorvel details for a specific module", 0xFFFF, 3}}},
    {"getsysinfo", spadm_sendcommand, "display general QEL and system information", 0xFFFF, 3,
     {{"-d", "", "display QEL details only", 0xFFFF, 3}, {"-r", "", "display QEL details only", 0xFFFF, 3}, {"-w", "", "display watchdog information only", 0xFFFF, 3}, {"-s", "", "display host server details only", 0xFFFF, 3}, {"-A", "", "do not display headers or labels", 0xFFFF, 3}, {"-c", "", "display chassis details", 0x0004, 3}}},
    {"gettracelog", spadm_cmd_gettracelog, "display QEL trace log entries", 0xFFFF, 3,
     {{"-m", "", "display 24 lines at a time", 0xFFFF, 3}, {"-i", "", "display number of records in the trace log", 0xFFFF, 3}}},
    {"localauthenable", spadm_cmd_localauthenable, "enable/disable local OS authentication", 0xFFBF, 3,
     {{"", "< TRUE | FALSE >", "", 0xFFFF, 3}}},
    {"qeldump", spadm_cmd_kvoldump, "dump QEL status and state information for debug", 0xFFFF, 3,
     {}},
    {"setmnfgcfg", spadm_sendcommand, "set manufacturing configuration mode", 0x0004, 3,
     {{"", "<n>", "mode to set to", 0xFFFF, 3}}},
    {"qelreset", spadm_cmd_kvolreset, "reset the QEL", 0xFFFF, 3,
     {{"", "[ hard | soft | graceful ] <delay in seconds>", "", 0xFFFF, 3}}},
    {"qelresetcfg", spadm_cmd_kvolresetcfg, "reset the QEL to the default configuration", 0xFFFF, 3,
     {}},
    {"serveraction", spadm_cmd_serveraction, "execute graceful/hard server reset, or power-on/off/cycle", 0xFFFF, 3,
     {{"-s", "<sysNum>", "specifies a certain system number to which action applies", 0x0004, 3}, {"-d", "<delay>", "delay is number of seconds to wait before action is performed", 0xFFFF, 3}, {"-w", "<cycleWait>", "specifies number of seconds between cycle", 0x0004, 3}, {"", "<action>", "powerdown, powerup, powercycle, hardreset, graceshutdown, gracereboot", 0xFFFF, 3}}},
    {"setassettag", spadm_sendcommand, "set the specified asset tag", 0x0004, 3,
     {{"-m", "<module>", "set asset tag of a specific module", 0x0004, 3}, {"", "<assetTag>", "specifies the asset tag", 0x0004, 3}}},
    {"setled", spadm_sendcommand, "set the state of the LEDs on a module", 0x0004, 3,
     {{"-m", "<module>", "sets LED state of a specific module", 0x0004, 3}, {"-l", "<ledState>", "specifies the asset tag", 0x0004, 3}, {"", "<value>", "", 0x0004, 3}}},
    {"setniccfg", spadm_sendcommand, "set NIC configuration info", 0xFFFF, 3,
     {{"-d", "", "enable DHCP on the QEL network interface controller", 0xFFFF, 3}, {"-s", " <ipAddress> <netmask> <gateway>", "specifies static IP NIC configuration settings", 0xFFFF, 3}, {"-o", "", "Disable the QEL network interface controller", 0xFFFF, 3}}},
    {"setqel", spadm_cmd_setqel, "set hostname, OS name/type from host-to-QEL", 0xFFFF, 3,
     {{"-t", "", "sets the time on the QEL according to current time on host", 0xFFBF, 3}, {"-h", "", "set the hostname on the QEL based on host", 0xFFFF, 3}, {"-o", "", "sets the OS name on the QEL based on host", 0xFFFF, 3}, {"-T", "", "sets the OS type on the QEL based on host", 0xFFFF, 3}, {"-d", "", "display host parameters only (does not update QEL parameters)", 0xFFFF, 3}}},
    {"setqeltime", spadm_cmd_setqeltime, "set the time on the Remote Access Controller", 0xFFBF, 3,
     {{"-u", "<utctime>", "specifies the time in UTC format", 0xFFBF, 3}, {"-o", "<offset>", "", 0xFFBF, 3}, {"-d", "<yyyymmddhhmmss.mmmmmmoff>", "", 0xFFBF, 3}, {"-s", "<offset>", "", 0xFFBF, 3}}},
    {"setqrvl", spadm_sendcommand, "set a quorvel", 0x0004, 2,
     {{"-m", "<module> <svcCode> <qrvl>", "module and quorvel parameters to set", 0x0004, 2}}},
    {"sslcertupload", spadm_cmd_sslcertupload, "upload a server or Active Directory trusted CA certificate", 0xFFFF, 3,
     {{"-t", "<type>", "specifies the type of certificate to upload (0x1=server, 0x2=AD)", 0xFFFF, 3}, {"-f", "<filename>", "specifies the certificate file to upload", 0xFFFF, 3}}},
    {"sslcertdownload", spadm_cmd_sslcertdownload, "download a server or Active Directory CA certificate", 0xFFFF, 3,
     {{"-t", "<type>", "specifies the type of certificate to download (0x1=server, 0x2=AD)", 0xFFFF, 3}, {"-f", "<filename>", "specifies the name of the downloaded file on the local filesystem", 0xFFFF, 3}}},
    {"sslcertview", spadm_sendcommand, "view a server or Active Directory CA certificate", 0xFFFF, 3,
     {{"-t", "<type>", "specifies type of certificate to view (0x1=server, 0x2=AD)", 0xFFFF, 3}, {"-A", "", "do not print headers or labels in output", 0xFFFF, 3}}},
    {"sslcsrgen", spadm_cmd_sslcsrgen, "generate and download CSR from the QEL or check CSR status", 0xFFFF, 3,
     {{"-g", "", "generate a CSR", 0xFFFF, 3}, {"-u", "", "download CSR to local filesystem (used with -f)", 0xFFFF, 3}, {"-f", "<filename>", "specifies output filename for generated CSR", 0xFFFF, 3}, {"-s", "", "displays status of sslcsrgen operation", 0xFFFF, 3}}},
    {"testalphapage", spadm_cmd_testalphapage, "test the QEL alpha numeric paging feature", 0xFFBF, 3,
     {{"-i", "<index>", "specifies the index of the user", 0xFFBF, 3}, {"-u", "<username>", "specifies the user to receive page", 0xFFBF, 3}}},
    {"testemail", spadm_cmd_testemail, "test the QEL e-mail feature", 0xFFFF, 3,
     {{"-i", "<index>", "specifies the index of the user", 0xFFFF, 3}, {"-u", "<username>", "specifies the user to receive email", 0xFFFF, 3}}},
    {"testnumpage", spadm_cmd_testnumpage, "test the QEL numeric paging feature", 0xFFBF, 3,
     {{"-i", "<index>", "specifies the index of the user", 0xFFBF, 3}, {"-u", "<username>", "specifies the user to receive email", 0xFFBF, 3}}},
    {"testtrap", spadm_cmd_testtrap, "test the QEL SNMP trap feature", 0xFFFF, 3,
     {{"-i", "<index>", "specifies the index of the trap to test", 0xFFFF, 3}}},
    {"version", spadm_cmd_version, "display the version info of TOSKEL", 0xFFFF, 3,
     {}},
    {"vmdisconnect", spadm_sendcommand, "force virtual media disconnect", 0x0040, 3,
     {}},
};
// clang-format on

int spadmOffered(uint32_t mask) {
    return (card_type == 0 || (card_type & mask) != 0) ? 1 : 0;
}

int DisplayTirnCommandLimitations(int row, int indent) {
    const uint32_t mask = spadm_cmdtable[row].mask;
    if (mask == 0xFFFF) {
        return 0;
    }
    auto names = [](uint32_t bits, std::string *out) {
        int count = 0;
        for (const GenerationName &g : kGenerationNames) {
            if ((bits & g.bit) != 0) {
                if (count++ > 0) {
                    *out += ", ";
                }
                *out += g.name;
            }
        }
        return count;
    };
    std::string list;
    int count = names(mask, &list);
    if (count == 0) {
        spadm_msg(SPADM_MSG_OUTPUT, "ERROR: Unknown card limitation in command table\n");
        return 0;
    }
    std::string line;
    if (count <= 2) {
        line = (indent != 0 ? std::string(kLimitIndent, ' ') : std::string()) + "(" + list + " only)\n";
    } else {
        std::string others;
        if (names(~mask & 0xFFFFu, &others) == 0) {
            spadm_msg(SPADM_MSG_OUTPUT, "ERROR: Unknown card limitation in command table\n");
            return 0;
        }
        line = std::string(kLimitIndent, ' ') + "(not valid on " + others + ")\n";
    }
    spadm_msg(SPADM_MSG_OUTPUT, "%s", line.c_str());
    return 1;
}

void DisplayCommandUsageByIndex(int row) {
    const spadmCmdRow &r = spadm_cmdtable[row];
    spadm_msg(SPADM_MSG_OUTPUT, "\nUsage:\n\n");
    std::string line = std::string(SPADM_PROGRAM " ") + r.name + " ";
    const size_t indent = line.size();
    size_t width = indent;
    bool printed = false;
    for (int i = 0; i < SPADM_CMD_OPTIONS && r.options[i].option != nullptr; ++i) {
        const spadmCmdOption &o = r.options[i];
        if (!spadmOffered(o.mask)) {
            continue;
        }
        std::string part;
        if (o.option[0] != '\0') {
            part = std::string("[") + o.option + o.value + "] ";
        } else {
            part = o.value;
        }
        width += part.size();
        if (width > static_cast<size_t>(kUsageWidth)) {
            line += "\n" + std::string(indent, ' ');
            width = indent;
        }
        line += part;
        spadm_msg(SPADM_MSG_OUTPUT, "%s", line.c_str());
        line.clear();
        printed = true;
    }
    if (!printed) {
        spadm_msg(SPADM_MSG_OUTPUT, "%s", line.c_str());
        spadm_msg(SPADM_MSG_ERROR, "\n");
    } else {
        spadm_msg(SPADM_MSG_ERROR, "\n\n");
    }
    for (int i = 0; i < SPADM_CMD_OPTIONS && r.options[i].option != nullptr; ++i) {
        const spadmCmdOption &o = r.options[i];
        if (spadmOffered(o.mask) && o.description[0] != '\0') {
            spadm_msg(SPADM_MSG_OUTPUT, " %s : %s\n", o.option[0] != '\0' ? o.option : o.value, o.description);
        }
    }
}

void DisplayCommandUsage(const char *name) {
    for (int i = 0; name != nullptr && i < SPADM_CMDTABLE_ROWS && spadm_cmdtable[i].name != nullptr; ++i) {
        if (std::strcmp(spadm_cmdtable[i].name, name) == 0) {
            DisplayCommandUsageByIndex(i);
            return;
        }
    }
}

int cmdTableKnownCommand(const char *command) {
    if (command == nullptr || *command == '\0') {
        return 1;
    }
    for (int i = 0; i < SPADM_CMDTABLE_ROWS && spadm_cmdtable[i].name != nullptr; ++i) {
        if (std::strcmp(spadm_cmdtable[i].name, command) == 0) {
            return 1;
        }
    }
    return 0;
}

const char *cmdtableParseCommandAndDesc(const char *line, char *name, char *description) {
    if (line == nullptr || name == nullptr || description == nullptr) {
        return nullptr;
    }
    // names are cut to 63 characters and descriptions to 127
    const char *p = line;
    size_t used = 0;
    while (*p != '\0' && *p != ' ' && *p != '\n') {
        if (used < SPADM_FW_NAME_SIZE - 1) {
            name[used++] = *p;
        }
        ++p;
    }
    name[used] = '\0';
    while (*p == ' ') {
        ++p;
    }
    used = 0;
    while (*p != '\0' && *p != '\n') {
        if (used < SPADM_FW_DESC_SIZE - 2) {
            description[used++] = *p;
        }
        ++p;
    }
    if (*p == '\n') {
        description[used++] = '\n';
        ++p;
    }
    description[used] = '\0';
    return p;
}

int displayCommandExtensions(void) {
    std::unique_ptr<char[]> answer(new (std::nothrow) char[SPADM_ANSWER_SIZE]());
    if (!answer) {
        return 255;
    }
    int32_t status = 0;
    int code = send_rec_cmd("w3debug gethelp -v", answer.get(), &status);
    if (code != 0) {
        return code;
    }
    if (status != 0) {
        return status;
    }
    const char *text = answer.get();
    const size_t length = strnlen(text, SPADM_ANSWER_SIZE);
    const char *p = text;
    while (length > 0 && static_cast<size_t>(p - text) < length - 1) {
        char szCommand[SPADM_FW_NAME_SIZE] = "";
        char szDescription[SPADM_FW_DESC_SIZE] = "";
        p = cmdtableParseCommandAndDesc(p, szCommand, szDescription);
        if (!cmdTableKnownCommand(szCommand)) {
            PrintNameColumn(szCommand, szDescription);
            spadm_msg(SPADM_MSG_OUTPUT, "\n");
        }
    }
    return 0;
}

int cmdtableDisplayFirmwareCommandUsage(const char *command) {
    std::unique_ptr<char[]> answer(new (std::nothrow) char[SPADM_ANSWER_SIZE]());
    if (!answer || command == nullptr) {
        return 255;
    }
    int32_t status = 0;
    int code = send_rec_cmd("w3debug gethelp -v -y", answer.get(), &status);
    if (code != 0) {
        return code;
    }
    if (status != 0) {
        return 0;
    }
    const char *at = std::strstr(answer.get(), command);
    if (at == nullptr) {
        return 0;
    }
    char name[SPADM_FW_NAME_SIZE] = "";
    char description[SPADM_FW_DESC_SIZE] = "";
    const char *after = cmdtableParseCommandAndDesc(at, name, description);
    size_t descLength = std::strlen(description);
    if (descLength > 0 && description[descLength - 1] == '\n') {
        description[descLength - 1] = '\0';
    }
    spadm_msg(SPADM_MSG_OUTPUT, "%s -- %s\n", name, description);
    const char *usage = std::strstr(after, command);
    if (usage != nullptr) {
        size_t lineLength = std::strcspn(usage, "\n");
        spadm_msg(SPADM_MSG_OUTPUT, "\nUsage:\n\n %.*s", static_cast<int>(lineLength), usage);
    }
    return 0;
}

int spadm_cmd_help(int argc, char **argv) {
    spadm_cmd_version(0, nullptr);
    spadm_msg(SPADM_MSG_OUTPUT, "\n");
    if (argc >= 2) {
        const char *subject = argv[1];
        for (int i = 0; i < SPADM_CMDTABLE_ROWS && spadm_cmdtable[i].name != nullptr; ++i) {
            const spadmCmdRow &r = spadm_cmdtable[i];
            if (r.helpFlags != SPADM_HELP_SHOWN || strcasecmp(r.name, subject) != 0) {
                continue;
            }
            if (spadmOffered(r.mask)) {
                spadm_msg(SPADM_MSG_OUTPUT, "%s -- %s\n", r.name, r.description);
                DisplayTirnCommandLimitations(i, 0);
                DisplayCommandUsageByIndex(i);
                return 0;
            }
            spadm_msg(SPADM_MSG_OUTPUT,
                      "\nSpecified subcommand \"%s\" is not supported on the \ntarget TIRN "
                      "configuration\n",
                      r.name);
            DisplayTirnCommandLimitations(i, 0);
            spadm_msg(SPADM_MSG_OUTPUT, "\n");
        }
        if (spadmCheckFirmwarePublicCommand(subject)) {
            cmdtableDisplayFirmwareCommandUsage(subject);
            return 0;
        }
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: invalid subcommand \"%s\"\n", g_hdr, subject);
        return 255;
    }
    const bool asCommand = argc == 1 && argv != nullptr && strcasecmp(argv[0], "help") == 0;
    for (int i = 0; i < SPADM_CMDTABLE_ROWS && spadm_cmdtable[i].name != nullptr; ++i) {
        const spadmCmdRow &r = spadm_cmdtable[i];
        if (r.helpFlags != SPADM_HELP_SHOWN || (asCommand && !spadmOffered(r.mask))) {
            continue;
        }
        PrintNameColumn(r.name, r.description);
        spadm_msg(SPADM_MSG_OUTPUT, "\n");
        DisplayTirnCommandLimitations(i, 1);
    }
    if (asCommand) {
        displayCommandExtensions();
    }
    spadm_msg(SPADM_MSG_OUTPUT, "\nCommand options common to all commands:\n\n");
    spadm_msg(SPADM_MSG_OUTPUT, " -l <level>     specifies log level for debug\n");
    spadm_msg(SPADM_MSG_OUTPUT, " -v <level>     specifies verbose level for screen output\n");
    spadm_msg(SPADM_MSG_OUTPUT, " -L <filename>  specifies a debug logfile for output\n");
    spadm_msg(SPADM_MSG_OUTPUT, "\nUsage of toskel commands for remote administration :\n\n");
    spadm_msg(SPADM_MSG_OUTPUT, " toskel -r<QEL IP address> -u<username> -p<password> <QEL command and options>\n");
    spadm_msg(SPADM_MSG_OUTPUT, " toskel -r<QEL IP address> -i <QEL command and options>\n");
    spadm_msg(SPADM_MSG_OUTPUT, "\n With the \"-i\" option, the username and password are entered interactively.\n\n");
    return 0;
}
