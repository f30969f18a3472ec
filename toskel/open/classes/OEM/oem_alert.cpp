/*
 * OEM_ZORV_Alert: the controller's four e-mail alert destinations, one
 * instance per entry (key AlertID, 1 to 4).
 */
#include "oem_class_defs.h"

namespace {

constexpr const char *kModule = "oem_alert";

#define QEND                                                                                                           \
    { nullptr, 0, nullptr, 0, 0 }
const QualifierRow kAlertId[] = {
    {"Read", 10, "1", 0, 0}, {"Key", 10, "1", 0, 0}, {"Min", 6, "1", 0, 0}, {"Max", 6, "4", 0, 0}, QEND};
const QualifierRow kEmailAddress[] = {{"MaxLen", 6, "64", 0, 0}, QEND};
const QualifierRow kCustomMessage[] = {{"MaxLen", 6, "32", 0, 0}, QEND};
#undef QEND

} // namespace

const QualifierRow oemAlertClassQualifierTable[] = {
    {"Description", 0, "A class to manage Email Alert configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemAlertClassPropertyTable[] = {
    {"AlertID", "0", PROPERTY_TYPE_UINT32, kAlertId},
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"EmailAddress", "", PROPERTY_TYPE_STRING, kEmailAddress},
    {"CustomMessage", "", PROPERTY_TYPE_STRING, kCustomMessage},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemAlertInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_Alert", oemAlertClassQualifierTable, oemAlertClassPropertyTable, kModule);
}

CIM_STATUS OemAlertUninit(void) {
    return OemDeleteClass("OEM_ZORV_Alert", kModule);
}
