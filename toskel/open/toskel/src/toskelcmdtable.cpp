// Command tables of the local dispatcher.  Rows are added with the handler
// of each subcommand; the order of the rows is the order of the listing.
#include "toskel.h"
#include "toskelconfig.h"
#include "toskellog.h"
#include "toskelsession.h"
#include "fwupdate.h"
#include "kcspt.h"
#include "toskelcerts.h"
#include "toskelvmedia.h"
#include "toskelmirrin.h"
#include "toskelsysinfo.h"
#include "toskelactions.h"
#include "toskelnet.h"

// Every row of the local and the pass-through table, in listing order, once:
//   BOTH(name, handler, description, help, mask)     the same row in both tables
//   SPLIT(name, handler, help, ptHandler, ptHelp, description, mask)
//                                                     a shared row the firmware's
//                                                     command service serves itself
//   PT_ONLY(name, handler, description, help, mask)  only in the pass-through table
// The local table is active when the controller firmware has no command
// service; the pass-through table when it has one: it holds every row of the
// local table in the same order, plus the rows served only by the firmware.
#define TOSKEL_COMMAND_ROWS(BOTH, SPLIT, PT_ONLY)                                                                      \
    BOTH("help", ToskelHelp, "display usage summary for a subcommand", ToskelShowHelp, 0xFFFFFFFFu)                    \
    BOTH("arp", ToskelArp, "display the networking ARP table", ToskelArpHelp, 0x3000003Au)                             \
    BOTH("clearasrscreen", ToskelClearasrscreen, "clear the last ASR (crash) screen", ToskelClearasrscreenHelp,        \
         0xFFFFFFFFu)                                                                                                  \
    BOTH("closessn", ToskelCloseSsn, "close a session", ToskelCloseSsnHelp, 0xFFFFFFFFu)                               \
    BOTH("clrqellog", ToskelClrqellog, "clear the QEL log", ToskelClrqellogHelp, 0xFFFFFFFFu)                          \
    BOTH("clrsel", ToskelClrsel, "clear the System Event Log (SEL)", ToskelClrselHelp, 0xFFFFFFFFu)                    \
    BOTH("config", ToskelConfig, "modify QEL configuration properties", ToskelConfigHelp, 0xFFFFFFFFu)                 \
    BOTH("coredump", ToskelCoredump, "display the last QEL coredump", ToskelCoredumpHelp, 0xFFFFFFFFu)                 \
    BOTH("coredumpdelete", ToskelCoredumpdelete, "delete the last QEL coredump", ToskelCoredumpdeleteHelp,             \
         0xFFFFFFFFu)                                                                                                  \
    BOTH("fwupdate", ToskelFwupdate, FWUPDATE_DESCRIPTION, ToskelFwupdateHelp, 0xFFFFFFFFu)                            \
    BOTH("getconfig", ToskelGetconfig, "display QEL configuration properties", ToskelGetconfigHelp, 0xFFFFFFFFu)       \
    PT_ONLY("getled", KcsPtGenericHandler, "get the state of the LED on a module.", KcsPtGetLedHelp, 0xFFFFFFFFu)      \
    BOTH("getniccfg", ToskelGetniccfg, "display current network settings", ToskelGetniccfgHelp, 0xFFFFFFFFu)           \
    BOTH("getqellog", ToskelGetqellog, "display the QEL log", ToskelGetqellogHelp, 0xFFFFFFFFu)                        \
    BOTH("getqeltime", ToskelGetqeltime, "display the current QEL time", ToskelGetqeltimeHelp, 0xFFFFFFFFu)            \
    BOTH("getsel", ToskelGetsel, "display records from the System Event Log (SEL)", ToskelGetselHelp, 0xFFFFFFFFu)     \
    BOTH("getssninfo", ToskelGetssninfo, "display session information", ToskelGetssninfoHelp, 0xFFFFFFFFu)             \
    BOTH("getqrvl", ToskelGetqrvl, "display quorvel information", ToskelGetqrvlHelp, 0xFFFFFFFFu)                      \
    BOTH("getsysinfo", ToskelGetsysinfo, "display general QEL and system information", ToskelGetsysinfoHelp,           \
         0xFFFFFFFFu)                                                                                                  \
    BOTH("gettracelog", ToskelGettracelog, "display the QEL diagnostic trace log", ToskelGettracelogHelp, 0xFFFFFFFFu) \
    PT_ONLY("getversion", KcsPtGenericHandler, "Display the current version details", KcsPtGetVersionHelp,             \
            0xFFFFFFFFu)                                                                                               \
    PT_ONLY("getwovversion", KcsPtGenericHandler, "display the current WOV version details", KcsPtGetWovVersionHelp,   \
            0x2000003Bu)                                                                                               \
    BOTH("ifconfig", ToskelIfconfig, "display network interface information", ToskelIfconfigHelp, 0x3000003Au)         \
    BOTH("krbkeytabupload", ToskelKrbkeytabupload, "upload kerberose keytab file to the QEL",                          \
         ToskelKrbkeytabuploadHelp, 0x30000003u)                                                                       \
    BOTH("localconredirdisable", ToskelLocalConRedirDisable, "disable the Virtual Console from a local Console",       \
         ToskelVkvmConReLocalDisHelp, 0x30000001u)                                                                     \
    BOTH("netstat", ToskelNetstat, "display routing table and network statistics", ToskelNetstatHelp, 0x3000003Au)     \
    BOTH("ping", ToskelPing, "send ICMP echo packets on the network", ToskelPingHelp, 0x3000003Au)                     \
    BOTH("qeldump", ToskelQeldump, "display QEL diagnostic information", ToskelQeldumpHelp, 0x3000003Au)               \
    BOTH("qelreset", ToskelQelreset, "perform a QEL reset operation", ToskelQelresetHelp, 0xFFFFFFFFu)                 \
    BOTH("qelresetcfg", ToskelQelresetcfg, "restore the QEL configuration to factory defaults", ToskelQelresetcfgHelp, \
         0xFFFFFFFFu)                                                                                                  \
    BOTH("remoteimage", ToskelRemoteImage, "Makes a remote ISO image available to the server", ToskelRemoteImageHelp,  \
         0xFFFFFFFFu)                                                                                                  \
    BOTH("serveraction", ToskelServeraction, "perform system power management operations", ToskelServeractionHelp,     \
         0xFFFFFFFFu)                                                                                                  \
    BOTH("setniccfg", ToskelSetniccfg, "modify network configuration properties", ToskelSetniccfgHelp, 0xFFFFFFFFu)    \
    PT_ONLY("setled", KcsPtGenericHandler, "Set the state of the LED on a module.", KcsPtSetLedHelp, 0x2000003Bu)      \
    BOTH("sshpkauth", ToskelSSHPKAuth, "manage SSH PK authentication keys on the QEL", ToskelSSHPKAuthHelp,            \
         0xFFFFFFFFu)                                                                                                  \
    SPLIT("sslcertdownload", ToskelSslcertdownload, ToskelSslcertdownloadHelp, KcsPtSslcertdownload,                   \
          ToskelSslcertdownloadHelp, "download an SSL certificate from the QEL", 0x30000003u)                          \
    SPLIT("sslcertupload", ToskelSslcertupload, ToskelSslcertuploadHelp, KcsPtSslcertupload, ToskelSslcertuploadHelp,  \
          "upload an SSL certificate to the QEL", 0x30000003u)                                                         \
    SPLIT("sslcertview", ToskelSslcertview, ToskelSslcertviewHelp, KcsPtGenericHandler, ToskelSslcertviewHelp,         \
          "view SSL certificate information", 0xFFFFFFFFu)                                                             \
    SPLIT("sslcsrgen", ToskelSslcsrgen, ToskelSslcsrgenHelp, KcsPtSslcsrgen, ToskelSslcsrgenHelp,                      \
          "generate a certificate CSR from the QEL", 0xFFFFFFFFu)                                                      \
    PT_ONLY("sslencryptionstrength", KcsPtGenericHandler, "manage ssl encryption level", KcsPtGenSslEncrStrenghtHelp,  \
            0xFFFFFFFFu)                                                                                               \
    SPLIT("sslkeyupload", ToskelSslkeyupload, ToskelSslkeyuploadHelp, KcsPtSslkeyupload, KcsPtSslKeyUploadHelp,        \
          "upload an SSL key to the QEL", 0x20000003u)                                                                 \
    PT_ONLY("sslresetcfg", KcsPtGenericHandler, "resets the web certificate to default.", KcsPtSslResetCfgHelp,        \
            0x3000003Bu)                                                                                               \
    BOTH("testemail", ToskelTestemail, "test QEL e-mail notifications", ToskelTestemailHelp, 0xFFFFFFFFu)              \
    BOTH("testtrap", ToskelTesttrap, "test QEL SNMP trap notifications", ToskelTesttrapHelp, 0xFFFFFFFFu)              \
    BOTH("usercertupload", ToskelUsercertupload, "upload an user certificate to the Tirn", ToskelUsercertuploadHelp,   \
         0x20000003u)                                                                                                  \
    BOTH("usercertview", ToskelUsercertview, "view user certificate information", ToskelUsercertviewHelp, 0x2000003Bu) \
    BOTH("version", ToskelVersion, "display the version info of TOSKEL", ToskelVersionHelp, 0xFFFFFFFFu)               \
    BOTH("mirrinpartition", ToskelCreatepartition, "manage partitions on the Mirrin SD card",                          \
         ToskelCreatepartitionHelp, 0xFFFFFFFFu)                                                                       \
    BOTH("mirrinsd", ToskelMirrinsdControl, "perform Mirrin SD Card initialization", ToskelMirrinSDHelp, 0xFFFFFFFFu)  \
    BOTH("vmdisconnect", ToskelVmdisconnect, "disconnect Virtual Media connections", ToskelVmdisconnectHelp,           \
         0xFFFFFFFFu)

#define TOSKEL_ROW(name, handler, description, help, mask) {name, handler, description, help, mask},
#define TOSKEL_SPLIT_LOCAL(name, handler, help, ptHandler, ptHelp, description, mask)                                  \
    {name, handler, description, help, mask},
#define TOSKEL_SPLIT_PT(name, handler, help, ptHandler, ptHelp, description, mask)                                     \
    {name, ptHandler, description, ptHelp, mask},
#define TOSKEL_NO_ROW(name, handler, description, help, mask)

CommandTableEntry toskelCommandTable[64] = {
    TOSKEL_COMMAND_ROWS(TOSKEL_ROW, TOSKEL_SPLIT_LOCAL, TOSKEL_NO_ROW){nullptr, nullptr, nullptr, nullptr, 0},
};

CommandTableEntry Kcs_Pt_CommandTable[51] = {
    TOSKEL_COMMAND_ROWS(TOSKEL_ROW, TOSKEL_SPLIT_PT, TOSKEL_ROW){nullptr, nullptr, nullptr, nullptr, 0},
};

#undef TOSKEL_ROW
#undef TOSKEL_SPLIT_LOCAL
#undef TOSKEL_SPLIT_PT
#undef TOSKEL_NO_ROW
#undef TOSKEL_COMMAND_ROWS

// Hidden table: searched after the active table, never listed.
CommandTableEntry toskelCommandTableInternal[64] = {
    {"vmkey", ToskelVmkey, "perform Mirrin operations", ToskelVmkeyHelp, 0xFFFFFFFFu},
    {nullptr, nullptr, nullptr, nullptr, 0},
};
