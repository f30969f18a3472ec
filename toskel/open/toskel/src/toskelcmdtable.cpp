// Command tables of the local dispatcher.  Rows are added with the handler
// of each subcommand; the order of the rows is the order of the listing.
#include "toskel.h"
#include "toskelconfig.h"
#include "toskellog.h"
#include "fwupdate.h"
#include "kcspt.h"

// Local table: active when the controller firmware has no command service.
CommandTableEntry toskelCommandTable[64] = {
    {"help", ToskelHelp, "display usage summary for a subcommand", ToskelShowHelp, 0xFFFFFFFFu},
    {"clrqellog", ToskelClrqellog, "clear the QEL log", ToskelClrqellogHelp, 0xFFFFFFFFu},
    {"clrsel", ToskelClrsel, "clear the System Event Log (SEL)", ToskelClrselHelp, 0xFFFFFFFFu},
    {"config", ToskelConfig, "modify QEL configuration properties", ToskelConfigHelp, 0xFFFFFFFFu},
    {"fwupdate", ToskelFwupdate, FWUPDATE_DESCRIPTION, ToskelFwupdateHelp, 0xFFFFFFFFu},
    {"getconfig", ToskelGetconfig, "display QEL configuration properties", ToskelGetconfigHelp, 0xFFFFFFFFu},
    {"getqellog", ToskelGetqellog, "display the QEL log", ToskelGetqellogHelp, 0xFFFFFFFFu},
    {"getsel", ToskelGetsel, "display records from the System Event Log (SEL)", ToskelGetselHelp, 0xFFFFFFFFu},
    {"gettracelog", ToskelGettracelog, "display the QEL diagnostic trace log", ToskelGettracelogHelp, 0xFFFFFFFFu},
    {"version", ToskelVersion, "display the version info of TOSKEL", ToskelVersionHelp, 0xFFFFFFFFu},
    {nullptr, nullptr, nullptr, nullptr, 0},
};

// Pass-through table: active when the controller firmware carries its command
// service.  It holds every row of the local table in the same order, plus the
// rows served only by the firmware.
CommandTableEntry Kcs_Pt_CommandTable[51] = {
    {"help", ToskelHelp, "display usage summary for a subcommand", ToskelShowHelp, 0xFFFFFFFFu},
    {"clrqellog", ToskelClrqellog, "clear the QEL log", ToskelClrqellogHelp, 0xFFFFFFFFu},
    {"clrsel", ToskelClrsel, "clear the System Event Log (SEL)", ToskelClrselHelp, 0xFFFFFFFFu},
    {"config", ToskelConfig, "modify QEL configuration properties", ToskelConfigHelp, 0xFFFFFFFFu},
    {"fwupdate", ToskelFwupdate, FWUPDATE_DESCRIPTION, ToskelFwupdateHelp, 0xFFFFFFFFu},
    {"getconfig", ToskelGetconfig, "display QEL configuration properties", ToskelGetconfigHelp, 0xFFFFFFFFu},
    {"getled", KcsPtGenericHandler, "get the state of the LED on a module.", KcsPtGetLedHelp, 0xFFFFFFFFu},
    {"getqellog", ToskelGetqellog, "display the QEL log", ToskelGetqellogHelp, 0xFFFFFFFFu},
    {"getsel", ToskelGetsel, "display records from the System Event Log (SEL)", ToskelGetselHelp, 0xFFFFFFFFu},
    {"gettracelog", ToskelGettracelog, "display the QEL diagnostic trace log", ToskelGettracelogHelp, 0xFFFFFFFFu},
    {"getversion", KcsPtGenericHandler, "Display the current version details", KcsPtGetVersionHelp, 0xFFFFFFFFu},
    {"getwovversion", KcsPtGenericHandler, "display the current WOV version details", KcsPtGetWovVersionHelp,
     0x2000003Bu},
    {"setled", KcsPtGenericHandler, "Set the state of the LED on a module.", KcsPtSetLedHelp, 0x2000003Bu},
    // The help texts of the certificate rows come with the local certificate commands.
    {"sslcertdownload", KcsPtSslcertdownload, "download an SSL certificate from the QEL", nullptr, 0x30000003u},
    {"sslcertupload", KcsPtSslcertupload, "upload an SSL certificate to the QEL", nullptr, 0x30000003u},
    {"sslcertview", KcsPtGenericHandler, "view SSL certificate information", nullptr, 0xFFFFFFFFu},
    {"sslcsrgen", KcsPtSslcsrgen, "generate a certificate CSR from the QEL", nullptr, 0xFFFFFFFFu},
    {"sslencryptionstrength", KcsPtGenericHandler, "manage ssl encryption level", KcsPtGenSslEncrStrenghtHelp,
     0xFFFFFFFFu},
    {"sslkeyupload", KcsPtSslkeyupload, "upload an SSL key to the QEL", KcsPtSslKeyUploadHelp, 0x20000003u},
    {"sslresetcfg", KcsPtGenericHandler, "resets the web certificate to default.", KcsPtSslResetCfgHelp, 0x3000003Bu},
    {"version", ToskelVersion, "display the version info of TOSKEL", ToskelVersionHelp, 0xFFFFFFFFu},
    {nullptr, nullptr, nullptr, nullptr, 0},
};

// Hidden table: searched after the active table, never listed.
CommandTableEntry toskelCommandTableInternal[64] = {
    {nullptr, nullptr, nullptr, nullptr, 0},
};
