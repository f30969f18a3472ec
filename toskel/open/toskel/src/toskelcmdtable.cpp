// Command tables of the local dispatcher.  Rows are added with the handler
// of each subcommand; the order of the rows is the order of the listing.
#include "toskel.h"
#include "toskelconfig.h"
#include "toskellog.h"

// Local table: active when the controller firmware has no command service.
CommandTableEntry toskelCommandTable[64] = {
    {"help", ToskelHelp, "display usage summary for a subcommand", ToskelShowHelp, 0xFFFFFFFFu},
    {"clrqellog", ToskelClrqellog, "clear the QEL log", ToskelClrqellogHelp, 0xFFFFFFFFu},
    {"clrsel", ToskelClrsel, "clear the System Event Log (SEL)", ToskelClrselHelp, 0xFFFFFFFFu},
    {"config", ToskelConfig, "modify QEL configuration properties", ToskelConfigHelp, 0xFFFFFFFFu},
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
    {"getconfig", ToskelGetconfig, "display QEL configuration properties", ToskelGetconfigHelp, 0xFFFFFFFFu},
    {"getqellog", ToskelGetqellog, "display the QEL log", ToskelGetqellogHelp, 0xFFFFFFFFu},
    {"getsel", ToskelGetsel, "display records from the System Event Log (SEL)", ToskelGetselHelp, 0xFFFFFFFFu},
    {"gettracelog", ToskelGettracelog, "display the QEL diagnostic trace log", ToskelGettracelogHelp, 0xFFFFFFFFu},
    {"version", ToskelVersion, "display the version info of TOSKEL", ToskelVersionHelp, 0xFFFFFFFFu},
    {nullptr, nullptr, nullptr, nullptr, 0},
};

// Hidden table: searched after the active table, never listed.
CommandTableEntry toskelCommandTableInternal[64] = {
    {nullptr, nullptr, nullptr, nullptr, 0},
};
