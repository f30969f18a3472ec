// Command table of the event configuration utility.
#include "ambrel.h"

// Binds command names to handlers and gives out the table with its length, so that a caller can
// find the handler for a command= argument.
const VnCmdUtilityInfo gVnCmdUtilityInfo = {"Event Configuration Utility", "8.2.0 (BLD_1739)"};

// A handler can be reached through the table only if it has a row here. The length is computed
// from the array, so a new row needs no other change.
static CDTEntry cdt[] = {
    {"deviceevt", CMDDeviceEvt},
    {"prepfileaccess", CMDPrepFileAccess},
    {"inisetdata", CMDIniSetData},
    {"inicopydata", CMDIniCopyData},
    {"propgetdata", CMDPropGetData},
    {"propsetdata", CMDPropSetData},
    {"addpopalias", CMDAddPopAlias},
    {"removepopalias", CMDRemovePopAlias},
    {"listpopalias", CMDListPopAlias},
    {"addmpialias", CMDAddMPIAlias},
    {"removempialias", CMDRemoveMPIAlias},
    {"listmpialias", CMDListMPIAlias},
    {"addepialias", CMDAddEPIAlias},
    {"removeepialias", CMDRemoveEPIAlias},
    {"listepialias", CMDListEPIAlias},
    {"adddareg", CMDAddDAReg},
    {"removedareg", CMDRemoveDAReg},
    {"enablesnmp", CMDEnableSNMP},
    {"disablesnmp", CMDDisableSNMP},
    {"getsnmpstatus", CMDGetSNMPStatus},
    {"enablesnmpsets", CMDEnableSNMPSets},
    {"disablesnmpsets", CMDDisableSNMPSets},
    {"getsnmpsetsstatus", CMDGetSNMPSetsStatus},
    {"setsmuxpassword", CMDSetSmuxPassword},
    {"settrapstartdelay", CMDSetTrapStartDelay},
    {"settrapthrottle", CMDSetTrapThrottle},
    {"setsmilreqglobalrpl", CMDSetSMILReqGlobalRPL},
    {"setsmilreqtyperpl", CMDSetSMILReqTypeRPL},
    {"setsmilreqsubtyperpl", CMDSetSMILReqSubtypeRPL},
};

// Returns the static array itself, not a copy, so the caller must not free it. A null count is
// allowed and just leaves the length out.
CDTEntry *NVPCmdGetCDT(u32 *count) {
    if (count != nullptr)
        *count = sizeof cdt / sizeof cdt[0];
    return cdt;
}
