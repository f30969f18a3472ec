// SNMP commands: the SNMP component's switches through the event-configuration library, and its
// settings in "qzsndy32.ini".
#include "ambrel.h"

#include <cstring>

#include "qzecfl.h"

namespace {

const char kSnmpIni[] = "qzsndy32.ini";
const char kMibManager[] = "MIB Manager";

const CmdParamRecord kForceSetsParams[] = {
    {"force", SM_VT_BOOLN, 0, "create INI file when needed if TRUE, default is FALSE"}};
const CmdParamRecord kForceStatusParams[] = {
    {"force", SM_VT_BOOLN, 0, "INI file not needed if TRUE, default is FALSE"}};
const CmdParamRecord kPasswordParams[] = {
    {"password", SM_VT_STRING, 0, "(required) SMUX password for Vantile SNMP to use"}};
const CmdParamRecord kValueParams[] = {
    {"value", SM_VT_U32, 0, "(required) number of milliseconds to delay or 'default'"}};

const CmdHelpRecord kEnableSNMPHelp = {"Enables Vantile SNMP", nullptr, nullptr, 0};
const CmdHelpRecord kDisableSNMPHelp = {"Disables Vantile SNMP", nullptr, nullptr, 0};
const CmdHelpRecord kGetSNMPStatusHelp = {"Gets Vantile SNMP status", nullptr, nullptr, 0};
const CmdHelpRecord kEnableSetsHelp = {
    "Enables SNMP Sets in Vantile SNMP",
    "Vantile SNMP will allow SNMP Set requests to MIB Implementers.\nVantile SNMP must be restarted to activate new "
    "setting.",
    kForceSetsParams, 1};
const CmdHelpRecord kDisableSetsHelp = {
    "Disables SNMP Sets in Vantile SNMP",
    "Vantile SNMP will not allow SNMP Set requests to MIB Implementers and\nwill return an error for all SNMP Set "
    "requests that it receives.\nVantile SNMP must be restarted to activate new setting.",
    kForceSetsParams, 1};
const CmdHelpRecord kGetSetsStatusHelp = {"Gets status of SNMP Sets in Vantile SNMP", nullptr, kForceStatusParams, 1};
const CmdHelpRecord kSmuxHelp = {
    "Sets SMUX password used by Vantile SNMP",
    "Vantile SNMP will send this password to the SNMP master agent\nwhen it connects to the SNMP master agent using "
    "the SMUX protocol.\nThe default SMUX password used by Vantile SNMP is no password.\nSetting password to empty "
    "string clears the password.",
    kPasswordParams, 1};
const CmdHelpRecord kStartDelayHelp = {
    "Sets trap start delay value used by Vantile SNMP",
    "Vantile SNMP will not send traps to the SNMP master agent\nfor this amount of time after Vantile SNMP "
    "starts.\nSpecify 'value=default' to reset to default value.",
    kValueParams, 1};
const CmdHelpRecord kThrottleHelp = {
    "Sets trap throttle value used by Vantile SNMP",
    "Vantile SNMP will not send another trap to the SNMP master agent\nfor this amount of time after Vantile SNMP "
    "sends a trap.\nSpecify 'value=default' to reset to default value.",
    kValueParams, 1};

// Prints the result text of a setting command and passes the status on.
s32 settingResult(CmdControl *c, s32 st) {
    if (st == 0)
        VnCmdOutf(c, "Command completed successfully\n");
    else if (st == ECFL_STATUS_OS_SNMP_NOT_INSTALLED)
        VnCmdOutf(c, "OS SNMP support not installed\n");
    else if (st == ECFL_STATUS_SNMP_NOT_INSTALLED)
        VnCmdOutf(c, "Vantile SNMP not installed\n");
    else
        VnCmdOutf(c, "Command failed\n");
    return st;
}

bool notInstalledText(CmdControl *c, s32 st) {
    if (st == ECFL_STATUS_OS_SNMP_NOT_INSTALLED) {
        VnCmdOutf(c, "OS SNMP support not installed\n");
        return true;
    }
    if (st == ECFL_STATUS_SNMP_NOT_INSTALLED) {
        VnCmdOutf(c, "Vantile SNMP not installed\n");
        return true;
    }
    return false;
}

// Writes one key of the MIB Manager section when the SNMP component is installed (its settings file and
// section exist). A null value removes the key.
s32 writeMibManagerKey(CmdControl *c, const char *key, u32 type, const void *value, u32 size) {
    char *path = SMMakePathFileNameByPIDAndType(AMBREL_PRODUCT_CORE, SM_PATH_TYPE_INI, "ini", kSnmpIni);
    if (path == nullptr) {
        VnCmdOutf(c, "Command failed\n");
        return -1;
    }
    booln enabled = 0;
    booln defTrue = 1;
    u32 sz = sizeof enabled;
    s32 st = SMReadINIPathFileValue(kMibManager, "snmpsets.enabled", SM_INI_TYPE_BOOLN, &enabled, &sz, &defTrue,
                                    sizeof defTrue, path, 1);
    if (st == SM_STATUS_FILE_NOT_FOUND || st == SM_STATUS_INI_NOT_FOUND)
        st = ECFL_STATUS_SNMP_NOT_INSTALLED;
    else
        st = SMWriteINIPathFileValue(kMibManager, key, type, value, size, path, 1);
    SMFreeGeneric(path);
    return settingResult(c, st);
}

s32 readForce(s32 n, char **p) {
    booln force = 0;
    if (SMNVPUTF8ToTypeValue(n, p, "force", 1, &force, sizeof force, SM_VT_BOOLN) != 0)
        force = 0;
    return force ? 1 : 0;
}

s32 trapTiming(CmdControl *c, s32 n, char **p, const CmdHelpRecord *help, const char *key, u32 maximum) {
    if (VnCmdPrintHelpCmdParamList(c, help))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, help))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    const char *text = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "value", 1);
    if (text == nullptr) {
        VnCmdErrf(c, "Error! Value not specified\n");
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    bool reset = std::strcmp(text, "default") == 0;
    u32 value = 0;
    if (!reset) {
        if (SMNVPUTF8ToTypeValue(n, p, "value", 1, &value, sizeof value, SM_VT_U32) != 0) {
            VnCmdErrf(c, "Error! Invalid value\n");
            return SM_STATUS_VNCMD_INVALID_PARAM;
        }
        if (value < 100 || value > maximum) {
            VnCmdErrf(c, "Error! Invalid value; minimum value is %u; maximum value is %u\n", 100u, maximum);
            return SM_STATUS_VNCMD_INVALID_PARAM;
        }
    }
    return writeMibManagerKey(c, key, SM_INI_TYPE_U32, reset ? nullptr : &value, sizeof value);
}

} // namespace

s32 CMDEnableSNMP(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kEnableSNMPHelp))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, &kEnableSNMPHelp))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    u16 report = 0;
    s32 st = ECFLEnableSNMP(&report);
    if (report != 1)
        return st;
    if (!notInstalledText(c, st))
        VnCmdOutf(c, st == 0 ? "Vantile SNMP enabled\n" : "Failed to enable Vantile SNMP\n");
    return st;
}

s32 CMDDisableSNMP(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kDisableSNMPHelp))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, &kDisableSNMPHelp))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    u16 report = 0;
    s32 st = ECFLDisableSNMP(&report);
    if (report != 1)
        return st;
    if (!notInstalledText(c, st))
        VnCmdOutf(c, st == 0 ? "Vantile SNMP disabled\n" : "Failed to disable Vantile SNMP\n");
    return st;
}

s32 CMDGetSNMPStatus(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kGetSNMPStatusHelp))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, &kGetSNMPStatusHelp))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    u16 report = 0, enabled = 0;
    s32 st = ECFLGetSNMPStatus(&report, &enabled);
    if (report != 1)
        return st;
    if (!notInstalledText(c, st)) {
        if (st != 0)
            VnCmdOutf(c, "Failed to get Vantile SNMP status\n");
        else
            VnCmdOutf(c, enabled == 1 ? "Vantile SNMP enabled\n" : "Vantile SNMP disabled\n");
    }
    return st;
}

s32 CMDEnableSNMPSets(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kEnableSetsHelp))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, &kEnableSetsHelp))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    s32 st = ECFLEnableSNMPSets(static_cast<u16>(readForce(n, p)));
    if (!notInstalledText(c, st))
        VnCmdOutf(c, st == 0 ? "Vantile SNMP Sets enabled\n" : "Failed to enable Vantile SNMP Sets\n");
    return st;
}

s32 CMDDisableSNMPSets(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kDisableSetsHelp))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, &kDisableSetsHelp))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    s32 st = ECFLDisableSNMPSets(static_cast<u16>(readForce(n, p)));
    if (!notInstalledText(c, st))
        VnCmdOutf(c, st == 0 ? "Vantile SNMP Sets disabled\n" : "Failed to disable Vantile SNMP Sets\n");
    return st;
}

s32 CMDGetSNMPSetsStatus(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kGetSetsStatusHelp))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, &kGetSetsStatusHelp))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    u16 enabled = 0;
    s32 st = ECFLGetSNMPSetsStatus(static_cast<u16>(readForce(n, p)), &enabled);
    if (!notInstalledText(c, st)) {
        if (st != 0)
            VnCmdOutf(c, "Failed to get Vantile SNMP Sets status\n");
        else
            VnCmdOutf(c, enabled == 1 ? "Vantile SNMP Sets enabled\n" : "Vantile SNMP Sets disabled\n");
    }
    return st;
}

s32 CMDSetTrapThrottle(CmdControl *c, s32 n, char **p) {
    return trapTiming(c, n, p, &kThrottleHelp, "trapthrottle.msecs", 60000);
}

s32 CMDSetTrapStartDelay(CmdControl *c, s32 n, char **p) {
    return trapTiming(c, n, p, &kStartDelayHelp, "trapstartdelay.msecs", 300000);
}

s32 CMDSetSmuxPassword(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kSmuxHelp))
        return 0;
    static const char *const secrets[] = {"password", nullptr};
    if (!VnCmdValidateSecretParameters(c, n, p, &kSmuxHelp, secrets))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    const char *password = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "password", 1);
    if (password == nullptr)
        return SM_STATUS_VNCMD_INVALID_PARAM;
    size_t len = std::strlen(password);
    if (len >= 256) {
        VnCmdErrf(c, "Error! Password too long; maximum length is %u\n", 255u);
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    // the SNMP component reads the key's plain value; it is never echoed
    return writeMibManagerKey(c, "smux.password", SM_INI_TYPE_TEXT, len == 0 ? nullptr : password,
                              static_cast<u32>(len + 1));
}
