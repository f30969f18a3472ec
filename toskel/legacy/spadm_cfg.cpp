// Configuration groups and objects: the built-in tables, the controller's
// own lists, lookups and value checks.
#include "spadm_cfg.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

int bConfigFile = 0;
char getcfgMsg[CFG_MSG_SIZE];
char cfgMsg[CFG_MSG_SIZE];
char *getOutputBuf = nullptr;
char *configMsg = getcfgMsg;
int configLastReadCode = 0;

namespace {

// clang-format off
const ConfigObjectRow spcmpGroupIdKvoInfo[] = {
    {1, 3, 0, 0x00, "idQelCapabilities", nullptr},
    {2, 1, 0, 0x01, "idQelType", nullptr},
    {3, 1, 0, 0x01, "idQelProductInfo", nullptr},
    {4, 1, 0, 0x01, "idQelDescriptionInfo", nullptr},
    {5, 1, 0, 0x01, "idQelVersionInfo", nullptr},
    {6, 1, 1, 0x61, "idQelName", nullptr},
    {7, 1, 0, 0x01, "idPcmciaInfo", nullptr},
    {8, 2, 0, 0x00, "", nullptr},
    {9, 2, 0, 0x00, "", nullptr},
    {10, 2, 0, 0x00, "", nullptr},
    {11, 2, 0, 0x00, "", nullptr},
    {12, 2, 0, 0x00, "", nullptr},
    {13, 2, 0, 0x00, "", nullptr},
    {14, 1, 1, 0x91, "idQelMisc", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupMngKvoControl[] = {
    {1, 2, 0, 0x00, "", nullptr},
    {2, 2, 1, 0x00, "", nullptr},
    {3, 2, 1, 0x00, "", nullptr},
    {4, 2, 1, 0x00, "", nullptr},
    {5, 2, 1, 0x00, "", nullptr},
    {6, 2, 1, 0x00, "", nullptr},
    {7, 2, 1, 0x00, "", nullptr},
    {8, 2, 1, 0x00, "", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgKvoMonitor[] = {
    {1, 3, 0, 0x00, "cfgMonitorCapabilities", nullptr},
    {2, 1, 1, 0x31, "cfgMonitorExtPwrScrRule", nullptr},
    {3, 1, 1, 0x31, "cfgMonitorBatteryRule", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgLanNetworking[] = {
    {1, 3, 0, 0x00, "cfgNicCapabilities", nullptr},
    {2, 1, 1, 0x21, "cfgNicEnable", nullptr},
    {3, 1, 1, 0x11, "cfgNicIpAddress", nullptr},
    {4, 1, 1, 0x11, "cfgNicNetmask", nullptr},
    {5, 1, 1, 0x11, "cfgNicGateway", nullptr},
    {6, 1, 1, 0x21, "cfgNicUseDhcp", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgCurrentLanNetworking[] = {
    {1, 3, 0, 0x00, "cfgNicCurrentCapabilities", nullptr},
    {2, 1, 0, 0x01, "cfgNicCurrentIpAddress", nullptr},
    {3, 1, 0, 0x01, "cfgNicCurrentNetmask", nullptr},
    {4, 1, 0, 0x01, "cfgNicCurremtGateway", nullptr},
    {5, 1, 0, 0x01, "cfgNicCurrentDhcpWasUsed", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgDialupNetworking[] = {
    {1, 3, 0, 0x00, "cfgDialupCapabilities", nullptr},
    {2, 1, 1, 0x21, "cfgDialupDialInEnable", nullptr},
    {3, 1, 1, 0x21, "cfgDialupDialOutEnable", nullptr},
    {4, 1, 1, 0x21, "cfgDialupDialInDhcpEnable", nullptr},
    {5, 1, 1, 0x11, "cfgDialupDialInBaseIpAddr", nullptr},
    {6, 1, 1, 0x11, "cfgDialupDialInDfltIpAddr", nullptr},
    {7, 1, 1, 0x41, "cfgDialupDiIdleTimeout", nullptr},
    {8, 1, 1, 0x41, "cfgDialupDiMaxConnectTime", nullptr},
    {9, 1, 1, 0x31, "cfgDialupDialType", nullptr},
    {10, 1, 1, 0x91, "cfgDialupModemInitString", nullptr},
    {11, 1, 1, 0x41, "cfgDialupModemBaudRate", nullptr},
    {12, 1, 1, 0x41, "cfgDialupModemPort", nullptr},
    {13, 1, 1, 0x31, "cfgDialupDialInAuthType", nullptr},
    {14, 1, 1, 0x41, "cfgDialupDialOutModemConnectTimeout", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgRemoteHosts[] = {
    {1, 3, 0, 0x00, "cfgRhostsCapabilities", nullptr},
    {2, 1, 1, 0x21, "cfgRhostsSmtpEmailEnable", nullptr},
    {3, 1, 1, 0x21, "cfgRhostsFloppyTftpEnable", nullptr},
    {4, 1, 1, 0x21, "cfgRhostsFwUpdateTftpEnable", nullptr},
    {5, 1, 1, 0x11, "cfgRhostsSmtpServerIpAddr", nullptr},
    {6, 1, 1, 0x11, "cfgRhostsFloppyTftpIpAddr", nullptr},
    {7, 1, 1, 0xB1, "cfgRhostsFloppyTftpPath", nullptr},
    {8, 1, 1, 0x11, "cfgRhostsFwUpdateIpAddr", nullptr},
    {9, 1, 1, 0xB1, "cfgRhostsFwUpdatePath", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgUserAdmin[] = {
    {1, 4, 0, 0x01, "cfgUserAdminIndex", nullptr},
    {2, 3, 0, 0x00, "cfgUserAdminCapabilities", nullptr},
    {3, 1, 1, 0x71, "cfgUserAdminUserName", nullptr},
    {4, 1, 1, 0xBD, "cfgUserAdminPassword", nullptr},
    {5, 1, 1, 0x81, "cfgUserAdminPrivilege", nullptr},
    {6, 3, 0, 0x00, "cfgUserAdminPrivilegeCapabilities", nullptr},
    {7, 1, 1, 0x41, "cfgUserAdminAlertFilterQelEventMask", nullptr},
    {8, 1, 1, 0x41, "cfgUserAdminAlertFilterSysEventMask", nullptr},
    {9, 3, 0, 0x00, "cfgUserAdminAlertFilterQelCapabilities", nullptr},
    {10, 3, 0, 0x00, "cfgUserAdminAlertFilterSysCapabilities", nullptr},
    {11, 1, 1, 0x21, "cfgUserAdminPageNumericEnable", nullptr},
    {12, 1, 1, 0xA1, "cfgUserAdminPageNumericNumber", nullptr},
    {13, 1, 1, 0x81, "cfgUserAdminPageNumericMessage", nullptr},
    {14, 1, 1, 0x41, "cfgUserAdminPageNumericHangupDelay", nullptr},
    {15, 1, 1, 0x21, "cfgUserAdminPageAlphaEnable", nullptr},
    {16, 1, 1, 0xA1, "cfgUserAdminPageAlphaNumber", nullptr},
    {17, 1, 1, 0x51, "cfgUserAdminPageAlphaProtocol", nullptr},
    {18, 1, 1, 0x41, "cfgUserAdminPageAlphaBaudRate", nullptr},
    {19, 1, 1, 0x81, "cfgUserAdminPageAlphaCustomMsg", nullptr},
    {20, 1, 1, 0x41, "cfgUserAdminPageAlphaModemConnectTimeout", nullptr},
    {21, 1, 1, 0x81, "cfgUserAdminPageAlphaPagerId", nullptr},
    {22, 1, 1, 0x83, "cfgUserAdminPageAlphaPassword", nullptr},
    {23, 1, 1, 0x21, "cfgUserAdminEmailEnable", nullptr},
    {24, 1, 1, 0x91, "cfgUserAdminEmailAddress", nullptr},
    {25, 1, 1, 0x81, "cfgUserAdminEmailCustomMsg", nullptr},
    {26, 1, 1, 0x81, "cfgUserAdminPageModemInitString", nullptr},
    {27, 1, 1, 0x41, "cfgUserAdminPageModemPort", nullptr},
    {28, 2, 1, 0x00, "", nullptr},
    {29, 2, 1, 0x00, "", nullptr},
    {30, 2, 1, 0x00, "", nullptr},
    {31, 1, 1, 0x31, "cfgUserAdminType", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgTraps[] = {
    {1, 4, 0, 0x01, "cfgTrapsIndex", nullptr},
    {2, 3, 0, 0x00, "cfgTrapsCapabilities", nullptr},
    {3, 1, 1, 0x11, "cfgTrapsDestIpAddr", nullptr},
    {4, 1, 1, 0x21, "cfgTrapsEnable", nullptr},
    {5, 1, 1, 0x81, "cfgTrapsSnmpCommunity", nullptr},
    {6, 1, 1, 0x41, "cfgTrapsFilterQelEventMask", nullptr},
    {7, 1, 1, 0x41, "cfgTrapsFilterSysEventMask", nullptr},
    {8, 3, 0, 0x00, "cfgTrapsFilterQelCapabilities", nullptr},
    {9, 3, 0, 0x00, "cfgTrapsFilterSysCapabilities", nullptr},
    {10, 2, 1, 0x00, "", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgDemandDial[] = {
    {1, 4, 0, 0x01, "cfgDemainDialIndex", nullptr},
    {2, 3, 0, 0x00, "cfgDemandDialCapabilities", nullptr},
    {3, 1, 1, 0x11, "cfgDemandDialIpAddr", nullptr},
    {4, 1, 1, 0xA1, "cfgDemandDialPhoneNumber", nullptr},
    {5, 1, 1, 0x81, "cfgDemandDialPppUserName", nullptr},
    {6, 1, 1, 0x83, "cfgDemandDialPppPassword", nullptr},
    {7, 1, 1, 0x31, "cfgAuthType", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgDialinUsers[] = {
    {1, 4, 0, 0x01, "cfgDialinUsrIndex", nullptr},
    {2, 3, 0, 0x00, "cfgDialinUsrCapabilities", nullptr},
    {3, 1, 1, 0x61, "cfgDialinUsrPppUserName", nullptr},
    {4, 1, 1, 0x63, "cfgDialinUsrPppUserPassword", nullptr},
    {5, 1, 1, 0x31, "cfgDialinUsrCallbackType", nullptr},
    {6, 1, 1, 0xA1, "cfgDialinUsrCallbackNumber", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgSsnMgt[] = {
    {1, 3, 0, 0x00, "cfgSsnMgtCapabilities", nullptr},
    {2, 1, 1, 0x41, "cfgSsnMgtMaxConRedirSessions", nullptr},
    {3, 1, 1, 0x41, "cfgSsnMgtMaxSessions", nullptr},
    {4, 1, 1, 0x41, "cfgSsnMgtMaxSessionsPerUser", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgSerial[] = {
    {1, 3, 0, 0x00, "cfgSerialCapabilities", nullptr},
    {2, 1, 1, 0x61, "cfgSerialBaudRate", nullptr},
    {3, 1, 1, 0x21, "cfgSerialConsoleEnable", nullptr},
    {4, 1, 1, 0x91, "cfgSerialConsoleQuitKey", nullptr},
    {5, 1, 1, 0x41, "cfgSerialConsoleIdleTimeout", nullptr},
    {6, 1, 1, 0x31, "cfgSerialConsoleShellType", nullptr},
    {7, 1, 1, 0x21, "cfgSerialConsoleNoAuth", nullptr},
    {8, 1, 1, 0xA1, "cfgSerialConsoleCommand", nullptr},
    {9, 1, 1, 0x21, "cfgSerialTelnetEnable", nullptr},
    {10, 1, 1, 0x21, "cfgSerialConsoleColor", nullptr},
    {11, 1, 1, 0x21, "cfgSerialConsoleAnsi", nullptr},
    {12, 1, 1, 0x21, "cfgSerialTelnetColor", nullptr},
    {13, 1, 1, 0x21, "cfgSerialTelnetAnsi", nullptr},
    {14, 1, 1, 0x21, "cfgSerialCom2RedirEnable", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgNetTuning[] = {
    {1, 3, 0, 0x00, "cfgNetTuningCapabilities", nullptr},
    {2, 1, 1, 0x41, "cfgNetTuningNicMtu", nullptr},
    {3, 1, 1, 0x41, "cfgNetTuningIpTtl", nullptr},
    {4, 1, 1, 0x41, "cfgNetTuningTcpSrttBase", nullptr},
    {5, 1, 1, 0x41, "cfgNetTuningTcpSrttDflt", nullptr},
    {6, 1, 1, 0x41, "cfgNetTuningTcpReXmtMin", nullptr},
    {7, 1, 1, 0x41, "cfgNetTuningTcpReXmtMax", nullptr},
    {8, 1, 1, 0x41, "cfgNetTuningIpSubnetsAreLocal", nullptr},
    {9, 1, 1, 0x41, "cfgNetTuningIpReassTtl", nullptr},
    {10, 1, 1, 0x41, "cfgNetTuningTcpMsl", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgOobSnmp[] = {
    {1, 3, 0, 0x00, "cfgOobSnmpCapabilities", nullptr},
    {2, 1, 1, 0x21, "cfgOobSnmpTrapsEnable", nullptr},
    {3, 1, 1, 0x21, "cfgOobSnmpAgentEnable", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgKvoTune[] = {
    {1, 3, 0, 0x00, "cfgQelTuneCapabilities", nullptr},
    {2, 1, 1, 0x11, "cfgQelTuneMnNwIpAddrBase", nullptr},
    {3, 1, 1, 0x00, "cfgQelTuneHostVncPasswdType", nullptr},
    {4, 1, 1, 0x00, "cfgQelTuneHostVncPasswd", nullptr},
    {5, 1, 1, 0x41, "cfgQelTuneHostVncPort", nullptr},
    {6, 1, 1, 0x61, "cfgQelTuneGenericFtpUser", nullptr},
    {7, 1, 1, 0xB1, "cfgQelTuneGenericFtpPasswdType", nullptr},
    {8, 1, 1, 0x63, "cfgQelTuneGenericFtpPasswd", nullptr},
    {9, 1, 1, 0x41, "cfgQelTuneRemoteCrsPort", nullptr},
    {10, 1, 1, 0x41, "cfgQelTuneFwUpdateResetDelay", nullptr},
    {11, 1, 1, 0x41, "cfgQelTuneDialOutIdleTime", nullptr},
    {12, 1, 1, 0x41, "cfgQelTuneDialOutMaxConnectTime", nullptr},
    {13, 1, 1, 0x21, "cfgQelTuneW3debugEnable", nullptr},
    {14, 1, 1, 0x21, "cfgQelTuneRemoteToskelEnable", nullptr},
    {15, 1, 1, 0x21, "cfgQelTuneMnConsoleDisableAllowed", nullptr},
    {16, 1, 1, 0xB1, "cfgQelTuneMnConsoleNoDisableKeys", nullptr},
    {17, 1, 1, 0x61, "cfgQelTuneHostCom2BaudRate", nullptr},
    {18, 1, 1, 0x41, "cfgQelTuneFtpSettings", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupIfcKvoMnOs[] = {
    {1, 3, 0, 0x00, "ifcQelMnOsCapabilities", nullptr},
    {2, 1, 1, 0xB1, "ifcQelMnOsHostname", nullptr},
    {3, 1, 1, 0xB1, "ifcQelMnOsOsName", nullptr},
    {4, 1, 1, 0x01, "ifcQelMnOsOsType", nullptr},
    {5, 2, 1, 0x00, "", nullptr},
    {6, 2, 1, 0x00, "", nullptr},
    {7, 2, 1, 0x00, "", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

const ConfigObjectRow spcmpGroupCfgSecurity[] = {
    {1, 3, 0, 0x00, "cfgQelSecCapabilities", nullptr},
    {2, 1, 1, 0x41, "cfgQelSecCsrKeySize", nullptr},
    {3, 1, 1, 0xB1, "cfgQelSecCsrCommonName", nullptr},
    {4, 1, 1, 0xB1, "cfgQelSecCsrOrganizationName", nullptr},
    {5, 1, 1, 0xB1, "cfgQelSecCsrOrganizationUnit", nullptr},
    {6, 1, 1, 0xB1, "cfgQelSecCsrLocalityName", nullptr},
    {7, 1, 1, 0xB1, "cfgQelSecCsrStateName", nullptr},
    {8, 1, 1, 0x51, "cfgQelSecCsrCountryCode", nullptr},
    {9, 1, 1, 0xB1, "cfgQelSecCsrEmailAddr", nullptr},
    {10, 1, 1, 0x21, "cfgQelSecSslEnable", nullptr},
    {11, 1, 1, 0x21, "cfgQelSecVncInEncryptEnable", nullptr},
    {12, 1, 0, 0x21, "cfgQelSecAuthLocalQelEnable", nullptr},
    {13, 1, 1, 0x21, "cfgQelSecAuthLocalOsEnable", nullptr},
    {0, 0, 0, 0, nullptr, nullptr},
};

} // namespace

const ConfigGroupRow groupTbl[] = {
    {1, 0, 0, 0, "", "idQelInfo", spcmpGroupIdKvoInfo, 0},
    {2, 0, 0, 0, "", "mngQelControl", spcmpGroupMngKvoControl, 0},
    {3, 0, 0, 0, "", "cfgMonitor", spcmpGroupCfgKvoMonitor, 0},
    {4, 0, 0, 0, "", "cfgLanNetworking", spcmpGroupCfgLanNetworking, 0},
    {5, 0, 0, 0, "", "cfgCurrentLanNetworking", spcmpGroupCfgCurrentLanNetworking, 0},
    {6, 0, 0, 0, "", "cfgDialupNetworking", spcmpGroupCfgDialupNetworking, 0},
    {7, 0, 0, 0, "", "cfgRemoteHosts", spcmpGroupCfgRemoteHosts, 0},
    {8, 16, 0, 0, "UA", "cfgUserAdmin", spcmpGroupCfgUserAdmin, 3},
    {9, 16, 0, 0, "TT", "cfgTraps", spcmpGroupCfgTraps, 3},
    {10, 16, 0, 0, "DD", "cfgDemandDial", spcmpGroupCfgDemandDial, 3},
    {11, 16, 0, 0, "DU", "cfgDialinUsers", spcmpGroupCfgDialinUsers, 3},
    {13, 0, 0, 0, "", "cfgSessionManagement", spcmpGroupCfgSsnMgt, 0},
    {14, 0, 0, 0, "", "cfgSerial", spcmpGroupCfgSerial, 0},
    {15, 0, 0, 0, "", "cfgNetTuning", spcmpGroupCfgNetTuning, 0},
    {12, 0, 0, 0, "", "cfgOobSnmp", spcmpGroupCfgOobSnmp, 0},
    {16, 0, 0, 0, "", "cfgQelTuning", spcmpGroupCfgKvoTune, 0},
    {17, 0, 0, 0, "", "ifcQelManagedNodeOs", spcmpGroupIfcKvoMnOs, 0},
    {18, 0, 0, 0, "", "cfgQelSecurity", spcmpGroupCfgSecurity, 0},
    {0, 0, 0, 0, "", nullptr, nullptr, 0},
};
// clang-format on

namespace {

// The message buffer of the command that runs.
char *Msg() {
    return configMsg;
}

// Reports a failed read: the blanking line and the transport text.
void ReportRead(int code) {
    configLastReadCode = code;
    if (bConfigFile == 0) {
        configBlankLine();
        spadm_tp_err_msg(code);
    }
}

ConfigObjectRow *NewRows(int count) {
    ConfigObjectRow *rows = new (std::nothrow) ConfigObjectRow[static_cast<size_t>(count)]();
    return rows;
}

bool FillRow(ConfigObjectRow *row, const char *name, size_t nameLength, const char *value, size_t valueLength) {
    if (nameLength >= CFG_NAME_SIZE || valueLength >= CFG_VALUE_SIZE) {
        return false;
    }
    char *nameBuffer = new (std::nothrow) char[CFG_NAME_SIZE]();
    char *valueBuffer = new (std::nothrow) char[CFG_VALUE_SIZE]();
    if (nameBuffer == nullptr || valueBuffer == nullptr) {
        delete[] nameBuffer;
        delete[] valueBuffer;
        return false;
    }
    std::memcpy(nameBuffer, name, nameLength);
    std::memcpy(valueBuffer, value, valueLength);
    row->name = nameBuffer;
    row->value = valueBuffer;
    return true;
}

int Send(const char *command, int32_t *status) {
    std::memset(getOutputBuf, 0, SPADM_ANSWER_SIZE);
    *status = 0;
    return pLibqel->spcmpObjectName(g_kvoType, command, getOutputBuf, SPADM_ANSWER_SIZE, status);
}

} // namespace

int configFirmwareMode(void) {
    return ((card_type & CARD_TIRN4) != 0 || g_spadmTransportType == TIRN_TRANSPORT_TYPE_XML) ? 1 : 0;
}

void configBlankLine(void) {
    spadm_msg(SPADM_MSG_OUTPUT, "\r%79s\r", "");
}

int spcmpGetGroupIdByName(const char *name, uint32_t *groupId, const ConfigObjectRow **objects) {
    for (const ConfigGroupRow *g = groupTbl; g->groupId != 0; ++g) {
        if (name != nullptr && std::strcmp(g->name, name) == 0) {
            *groupId = g->groupId;
            if (objects != nullptr) {
                *objects = g->objects;
            }
            return 0;
        }
    }
    return 254;
}

int spcmpGetGroupByOID(uint32_t groupId, uint32_t *indexMax, const char **tag, const ConfigObjectRow **objects) {
    for (const ConfigGroupRow *g = groupTbl; g->groupId != 0; ++g) {
        if (g->groupId == groupId) {
            *indexMax = g->indexMax;
            if (tag != nullptr) {
                *tag = g->tag;
            }
            if (objects != nullptr) {
                *objects = g->objects;
            }
            return 0;
        }
    }
    return 254;
}

int getGroupIndexMax(uint32_t *count, uint32_t groupId) {
    uint32_t indexMax = 0;
    if (spcmpGetGroupByOID(groupId, &indexMax, nullptr, nullptr) != 0) {
        return 1;
    }
    *count = indexMax == 0 ? 1 : indexMax;
    return 0;
}

int spcmpGetColumnIdByName(const ConfigObjectRow *objects, const char *name, uint32_t *objectId) {
    for (const ConfigObjectRow *o = objects; o != nullptr && o->objectId != 0; ++o) {
        if (name != nullptr && std::strcmp(o->name, name) == 0) {
            *objectId = o->objectId;
            return 0;
        }
    }
    return 255;
}

int getconfigGetGroupList(ConfigGroupRow **list, int *count) {
    if (list == nullptr || count == nullptr || *count <= 0) {
        std::snprintf(Msg(), CFG_MSG_SIZE, "ERROR: Invalid internal parameters\n");
        return 39;
    }
    const int most = *count;
    if (!configFirmwareMode()) {
        int n = 0;
        while (groupTbl[n].groupId != 0 && n < most) {
            ++n;
        }
        *list = const_cast<ConfigGroupRow *>(groupTbl);
        *count = n;
        return 0;
    }
    *count = 0;
    int32_t status = 0;
    int code = Send("getoid -t", &status);
    if (code != 0 || status != 0) {
        spadm_tp_err_msg(code != 0 ? code : status);
        return code != 0 ? code : status;
    }
    ConfigGroupRow *rows = new (std::nothrow) ConfigGroupRow[static_cast<size_t>(most)]();
    if (rows == nullptr) {
        std::snprintf(Msg(), CFG_MSG_SIZE, "Failed to allocate memory");
        return 37;
    }
    int n = 0;
    const char *p = getOutputBuf;
    while (n < most) {
        const char *end = std::strchr(p, '\n');
        if (end == nullptr) {
            break; // a last line without a line feed is dropped
        }
        unsigned id = 0, indexMax = 0, key = 0;
        char name[128] = "";
        std::string line(p, static_cast<size_t>(end - p));
        if (std::sscanf(line.c_str(), "%02x %02x %02x %127s", &id, &indexMax, &key, name) == 4) {
            char *copy = new (std::nothrow) char[std::strlen(name) + 1];
            if (copy == nullptr) {
                getconfigGetGroupListFree(rows, n);
                std::snprintf(Msg(), CFG_MSG_SIZE, "Failed to allocate memory");
                return 37;
            }
            std::strcpy(copy, name);
            rows[n].groupId = static_cast<uint8_t>(id);
            rows[n].indexMax = static_cast<uint8_t>(indexMax);
            rows[n].keyObject = key;
            rows[n].tag = "";
            rows[n].name = copy;
            ++n;
        }
        p = end + 1;
    }
    *list = rows;
    *count = n;
    return 0;
}

void getconfigGetGroupListFree(ConfigGroupRow *list, int count) {
    if (list == nullptr || list == groupTbl) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        delete[] list[i].name;
    }
    delete[] list;
}

void getconfigGetGroupObjectsFree(ConfigObjectRow *rows, int count) {
    if (rows == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        delete[] rows[i].name;
        delete[] rows[i].value;
    }
    delete[] rows;
}

int getconfigGetGroupObjects(const char *group, int index, ConfigObjectRow **list, int most, int *count) {
    if (group == nullptr || list == nullptr || count == nullptr || most <= 0) {
        std::snprintf(Msg(), CFG_MSG_SIZE, "ERROR: Internal parameter invalid\n");
        return 39;
    }
    *count = 0;
    *list = nullptr;
    ConfigObjectRow *rows = NewRows(most);
    if (rows == nullptr) {
        return 37;
    }
    int n = 0;
    if (!configFirmwareMode()) {
        uint32_t groupId = 0;
        const ConfigObjectRow *table = nullptr;
        if (spcmpGetGroupIdByName(group, &groupId, &table) != 0) {
            delete[] rows;
            std::snprintf(Msg(), CFG_MSG_SIZE, "ERROR: group \"%s\" is not found", group);
            return 11;
        }
        std::memset(getOutputBuf, 0, SPADM_ANSWER_SIZE);
        int32_t status = 0;
        int code = pLibqel->spcmpObjectIdGet(g_kvoType, static_cast<int32_t>(groupId), 0, index, getOutputBuf,
                                             SPADM_ANSWER_SIZE, &status);
        if (code != 0 || status != 0) {
            delete[] rows;
            ReportRead(code != 0 ? code : status);
            return code != 0 ? 14 : status;
        }
        const char *p = getOutputBuf;
        const size_t length = std::strlen(getOutputBuf);
        for (const ConfigObjectRow *t = table; t->objectId != 0 && n < most; ++t) {
            const char *cr = std::strchr(p, '\r');
            if (cr == nullptr) {
                break;
            }
            rows[n] = *t;
            rows[n].name = nullptr;
            if (!FillRow(&rows[n], t->name, std::strlen(t->name), p, static_cast<size_t>(cr - p))) {
                getconfigGetGroupObjectsFree(rows, n);
                return 37;
            }
            ++n;
            if (static_cast<size_t>(cr - getOutputBuf) + 1 >= length) {
                break;
            }
            p = cr + 1;
        }
    } else {
        char command[CFG_NAME_SIZE + 64];
        if (index == 0) {
            std::snprintf(command, sizeof(command), "getoid -g %s", group);
        } else {
            std::snprintf(command, sizeof(command), "getoid -g %s -i %d", group, index);
        }
        int32_t status = 0;
        int code = Send(command, &status);
        if (code != 0 || status != 0) {
            delete[] rows;
            configBlankLine();
            spadm_tp_err_msg(code != 0 ? code : status);
            return code != 0 ? code : status;
        }
        const char *p = getOutputBuf;
        while (*p != '\0' && n < most) {
            unsigned g = 0, indexMax = 0, object = 0, kind = 0, flags = 0, access = 0;
            int used = 0;
            if (std::sscanf(p, "%x %x %x %x %x %x %n", &g, &indexMax, &object, &kind, &flags, &access, &used) < 6 ||
                used == 0) {
                break;
            }
            const char *name = p + used;
            size_t nameLength = std::strcspn(name, " \n\r");
            const char *value = name + nameLength;
            if (*value == ' ') {
                ++value;
            }
            size_t valueLength = std::strcspn(value, "\n\r");
            const char *lineEnd = std::strchr(value, '\n');
            bool drop = std::strstr(std::string(name, nameLength).c_str(), "Capabilities") != nullptr &&
                        ((indexMax == 0 && object == 1) || (indexMax != 0 && object == 2));
            if (!drop) {
                rows[n].objectId = static_cast<uint8_t>(object);
                rows[n].kind = static_cast<uint8_t>(kind);
                rows[n].access = static_cast<uint8_t>(access);
                rows[n].flags = static_cast<uint8_t>(flags);
                if (!FillRow(&rows[n], name, nameLength, value, valueLength)) {
                    getconfigGetGroupObjectsFree(rows, n);
                    return 37;
                }
                ++n;
            }
            if (lineEnd == nullptr || lineEnd[1] == '\0') {
                break;
            }
            p = lineEnd + 1;
        }
    }
    *list = rows;
    *count = n;
    return 0;
}

int getconfigGetGroupIndexMax(const char *group, int *count) {
    if (configFirmwareMode()) {
        ConfigGroupRow *list = nullptr;
        int n = CFG_MAX_GROUPS;
        int code = getconfigGetGroupList(&list, &n);
        if (code != 0) {
            return code;
        }
        for (int i = 0; i < n; ++i) {
            if (std::strcmp(list[i].name, group) == 0) {
                *count = list[i].indexMax;
                getconfigGetGroupListFree(list, n);
                return 0;
            }
        }
        getconfigGetGroupListFree(list, n);
        std::snprintf(Msg(), CFG_MSG_SIZE, "ERROR: specified group \"%s\" is not valid", group);
        return 40;
    }
    uint32_t groupId = 0;
    if (spcmpGetGroupIdByName(group, &groupId, nullptr) != 0) {
        std::snprintf(Msg(), CFG_MSG_SIZE, "ERROR: group \"%s\" is not found", group);
        return 40;
    }
    uint32_t indexMax = 0;
    int rc = getGroupIndexMax(&indexMax, groupId);
    if (rc != 0) {
        std::snprintf(Msg(), CFG_MSG_SIZE, "ERROR: getting getGroupIndexMax, rc = %d", rc);
        return 12;
    }
    *count = static_cast<int>(indexMax == 0 ? 1 : indexMax);
    return 0;
}

// An unsigned number in decimal, 0x hexadecimal or 0 octal with nothing after it.
static bool ReadUnsigned(const char *value, unsigned long long *number) {
    if (value[0] == '\0' || value[0] == '-' || value[0] == '+' || std::isspace(static_cast<unsigned char>(value[0]))) {
        return false;
    }
    char *end = nullptr;
    errno = 0;
    *number = std::strtoull(value, &end, 0);
    return errno == 0 && end != value && *end == '\0';
}

int verifyDataSize(uint32_t type, const char *value, char *message) {
    static const struct {
        uint32_t type;
        int limit;
    } kLengths[] = {{0x50, 3}, {0x60, 15}, {0x70, 19}, {0x80, 31}, {0x90, 63}, {0xA0, 95}, {0xB0, 254}};
    switch (type) {
    case 0x10: {
        std::string text = std::string(value).substr(0, 255);
        size_t dots = 0;
        for (char c : text) {
            dots += c == '.' ? 1 : 0;
        }
        if (dots < 3) {
            std::sprintf(message, "invalid IP field, expecting dotted decimal, a.b.c.d format\n");
            return 1;
        }
        size_t start = 0;
        for (int part = 0; part < 4; ++part) {
            size_t dot = part < 3 ? text.find('.', start) : text.size();
            std::string piece = text.substr(start, dot - start);
            bool digits =
                !piece.empty() && piece.size() <= 3 && piece.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || std::atoi(piece.c_str()) > 255) {
                std::sprintf(message, "invalid IP field, expecting dotted decimal format range of 0-255\n");
                return 1;
            }
            start = dot + 1;
        }
        return 0;
    }
    case 0x20:
        if (std::strcmp(value, "TRUE") == 0 || std::strcmp(value, "FALSE") == 0 || std::strcmp(value, "0") == 0 ||
            std::strcmp(value, "1") == 0) {
            return 0;
        }
        std::sprintf(message, "invalid entry, expecting <0 | 1 | TRUE | FALSE>\n");
        return 1;
    case 0x30:
    case 0x40: {
        unsigned long long number = 0;
        if (!ReadUnsigned(value, &number)) {
            std::snprintf(message, CFG_MSG_SIZE, "invalid integer \"%s\"\n", value);
            return 1;
        }
        if (type == 0x30 && number > 255) {
            std::snprintf(message, CFG_MSG_SIZE, "invalid integer \"%s\", only 8 bit, 0-255 is allowed\n", value);
            return 1;
        }
        return 0;
    }
    default:
        for (const auto &l : kLengths) {
            if (l.type == type) {
                int length = static_cast<int>(std::strlen(value));
                if (length > l.limit) {
                    std::sprintf(message, "invalid string length of %d, expected up to %d characters\n", length,
                                 l.limit);
                    return 1;
                }
                return 0;
            }
        }
        return 0;
    }
}
