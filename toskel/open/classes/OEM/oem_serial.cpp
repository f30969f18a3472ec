/*
 * OEM_ZORV_Serial (the serial console), OEM_ZORV_IPMISerial (the IPMI serial
 * channel) and OEM_ZORV_SOL (serial over LAN): single instances, no key.
 */
#include "oem_serial_defs.h"

namespace {

#define QEND                                                                                                           \
    { nullptr, 0, nullptr, 0, 0 }
const QualifierRow kBaudRate[] = {{"ValueMap", 0, "9600,19200,57600,115200", 0, 0}, QEND};
const QualifierRow kShellType[] = {{"Min", 6, "1", 0, 0}, {"Max", 6, "2", 0, 0}, QEND};
const QualifierRow kSerialMaxSessions[] = {{"Read", 10, "1", 0, 0}, {"Min", 6, "0", 0, 0}, {"Max", 6, "4", 0, 0}, QEND};
const QualifierRow kIdleTimeout[] = {{"Min", 6, "0", 0, 0}, {"Max", 6, "1920", 0, 0}, QEND};
const QualifierRow kEscapeKey[] = {{"MaxLen", 6, "16", 0, 0}, QEND};
const QualifierRow kHistBufSize[] = {{"Min", 6, "0", 0, 0}, {"Max", 6, "8192", 0, 0}, QEND};
const QualifierRow kLoginCommand[] = {{"MaxLen", 6, "128", 0, 0}, QEND};

const QualifierRow kConnectionMode[] = {{"ValueMap", 0, "0,1", 0, 0}, {"Values", 0, "Terminal,Basic", 0, 0}, QEND};
const QualifierRow kFlowControl[] = {{"ValueMap", 0, "0,1", 0, 0}, {"Values", 0, "None,CTS/RTS", 0, 0}, QEND};
const QualifierRow kPrivLimit[] = {{"ValueMap", 0, "2,3,4", 0, 0}, {"Values", 0, "User,Operator,Admin", 0, 0}, QEND};
const QualifierRow kDeleteControl[] = {
    {"ValueMap", 0, "0,1", 0, 0}, {"Values", 0, "<DEL>,<BKSP><SP><BKSP>", 0, 0}, QEND};
const QualifierRow kNewLineSequence[] = {
    {"ValueMap", 0, "0,1,2,3,4,5", 0, 0}, {"Values", 0, "None,<CR-LF>,NULL,<CR>,<LF-CR>,<LF>", 0, 0}, QEND};
const QualifierRow kInputNLSequence[] = {{"ValueMap", 0, "1,2", 0, 0}, {"Values", 0, "<CR>,NULL", 0, 0}, QEND};

const QualifierRow kSolCharacter[] = {{"Min", 0, "1", 0, 0}, {"Max", 0, "255", 0, 0}, QEND};
#undef QEND

} // namespace

const QualifierRow oemSerialClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage serial configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemSerialClassPropertyTable[] = {
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"BaudRate", "115200", PROPERTY_TYPE_STRING, kBaudRate},
    {"ShellType", "2", PROPERTY_TYPE_UINT8, kShellType},
    {"RedirectEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"MaxSessions", "1", PROPERTY_TYPE_UINT8, kSerialMaxSessions},
    {"IdleTimeout", "300", PROPERTY_TYPE_UINT16, kIdleTimeout},
    {"AuthDisabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"EscapeKey", "<CR>~.", PROPERTY_TYPE_STRING, kEscapeKey},
    {"HistBufSize", "8192", PROPERTY_TYPE_UINT16, kHistBufSize},
    {"LoginCommand", "", PROPERTY_TYPE_STRING, kLoginCommand},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemIpmiSerialClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage serial configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemIpmiSerialClassPropertyTable[] = {
    {"ConnectionMode", "0", PROPERTY_TYPE_UINT8, kConnectionMode},
    {"BaudRate", "115200", PROPERTY_TYPE_STRING, kBaudRate},
    {"FlowControl", "0", PROPERTY_TYPE_UINT8, kFlowControl},
    {"ChannelPrivLimit", "4", PROPERTY_TYPE_UINT8, kPrivLimit},
    {"LineEdit", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"DeleteControl", "0", PROPERTY_TYPE_UINT8, kDeleteControl},
    {"EchoControl", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"HandshakeControl", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"NewLineSequence", "0", PROPERTY_TYPE_UINT8, kNewLineSequence},
    {"InputNLSequence", "0", PROPERTY_TYPE_UINT8, kInputNLSequence},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemSolClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage SOL configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemSolClassPropertyTable[] = {
    {"Enabled", "1", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"BaudRate", "115200", PROPERTY_TYPE_STRING, kBaudRate},
    {"ChannelPrivLimit", "2", PROPERTY_TYPE_UINT8, kPrivLimit},
    {"AccumulateInterval", "10", PROPERTY_TYPE_UINT8, kSolCharacter},
    {"SendThreshold", "100", PROPERTY_TYPE_UINT8, kSolCharacter},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemSerialInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_Serial", oemSerialClassPropQualifierTable, oemSerialClassPropertyTable,
                                   "oem_serial");
}
CIM_STATUS OemSerialUninit(void) {
    return OemDeleteClass("OEM_ZORV_Serial", "oem_serial");
}
CIM_STATUS OemIpmiSerialInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_IPMISerial", oemIpmiSerialClassPropQualifierTable,
                                   oemIpmiSerialClassPropertyTable, "oem_ipmiserial");
}
CIM_STATUS OemIpmiSerialUninit(void) {
    return OemDeleteClass("OEM_ZORV_IPMISerial", "oem_ipmiserial");
}
CIM_STATUS OemSolInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_SOL", oemSolClassPropQualifierTable, oemSolClassPropertyTable, "oem_sol");
}
CIM_STATUS OemSolUninit(void) {
    return OemDeleteClass("OEM_ZORV_SOL", "oem_sol");
}
