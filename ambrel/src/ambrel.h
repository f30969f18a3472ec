// Handlers of the event configuration utility.
#ifndef AMBREL_H
#define AMBREL_H

#include "vncmd.h"

// Declares the handlers that the command table in ambrel_cdt.cpp binds to names, and the product
// id under which the INI files of the core product are located. The handlers share one signature
// so that they fit one table: the control used for output, the argument count and the name=value
// arguments. They return a status, with 0 for success.
#define AMBREL_PRODUCT_CORE 34

s32 CMDEnableSNMP(CmdControl *c, s32 n, char **p);
s32 CMDDisableSNMP(CmdControl *c, s32 n, char **p);
s32 CMDGetSNMPStatus(CmdControl *c, s32 n, char **p);
s32 CMDEnableSNMPSets(CmdControl *c, s32 n, char **p);
s32 CMDDisableSNMPSets(CmdControl *c, s32 n, char **p);
s32 CMDGetSNMPSetsStatus(CmdControl *c, s32 n, char **p);
s32 CMDSetSmuxPassword(CmdControl *c, s32 n, char **p);
s32 CMDSetTrapStartDelay(CmdControl *c, s32 n, char **p);
s32 CMDSetTrapThrottle(CmdControl *c, s32 n, char **p);

s32 CMDAddPopAlias(CmdControl *c, s32 n, char **p);
s32 CMDRemovePopAlias(CmdControl *c, s32 n, char **p);
s32 CMDListPopAlias(CmdControl *c, s32 n, char **p);
s32 CMDAddMPIAlias(CmdControl *c, s32 n, char **p);
s32 CMDRemoveMPIAlias(CmdControl *c, s32 n, char **p);
s32 CMDListMPIAlias(CmdControl *c, s32 n, char **p);
s32 CMDAddEPIAlias(CmdControl *c, s32 n, char **p);
s32 CMDRemoveEPIAlias(CmdControl *c, s32 n, char **p);
s32 CMDListEPIAlias(CmdControl *c, s32 n, char **p);

// The alias handlers above are defined in alias_cmds.cpp; the ones from here on are in
// ini_cmds.cpp.
s32 CMDDeviceEvt(CmdControl *c, s32 n, char **p);
s32 CMDPrepFileAccess(CmdControl *c, s32 n, char **p);
s32 CMDIniSetData(CmdControl *c, s32 n, char **p);
s32 CMDIniCopyData(CmdControl *c, s32 n, char **p);
s32 CMDPropGetData(CmdControl *c, s32 n, char **p);
s32 CMDPropSetData(CmdControl *c, s32 n, char **p);
s32 CMDAddDAReg(CmdControl *c, s32 n, char **p);
s32 CMDRemoveDAReg(CmdControl *c, s32 n, char **p);
s32 CMDSetSMILReqGlobalRPL(CmdControl *c, s32 n, char **p);
s32 CMDSetSMILReqTypeRPL(CmdControl *c, s32 n, char **p);
s32 CMDSetSMILReqSubtypeRPL(CmdControl *c, s32 n, char **p);

#endif
