/*
 * OEM_ZORV_User: the controller's sixteen local user accounts, one instance
 * per account, keyed by UserID.  The password is write-only.
 */
#include "oem_class_defs.h"

namespace {
// Defines the user class from one property table with a qualifier list per restricted property.
// The table describes a single account; the instances for the individual accounts are not created
// here. Init and Uninit only create, define and delete the class.
constexpr const char *kModule = "oem_users";
} // namespace

const QualifierRow oemUserClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage user accounts", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

// Marked both as key and read-only, so an account is addressed by its number and cannot be
// renumbered. Valid numbers run from 1 to 16; 0 is outside.
const QualifierRow oemUserClassPropUserIdQualTable[] = {
    {"Read", 10, "1", 0, 0}, {"Key", 10, "1", 0, 0},      {"Min", 6, "1", 0, 0},
    {"Max", 6, "16", 0, 0},  {nullptr, 0, nullptr, 0, 0},
};
const QualifierRow oemUserClassPropUserNameQualTable[] = {{"MaxLen", 6, "16", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
// The limit is 20 characters against 16 for the user name, so the two lists cannot be shared.
const QualifierRow oemUserClassPropPasswordQualTable[] = {
    {"MaxLen", 6, "20", 0, 0}, {"Write", 10, "1", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
// Names and numbers pair by position: 2 is User, 3 Operator, 4 Admin and 15 None. The numbers are
// not contiguous, so a range check from 2 to 15 would let undefined levels through.
const QualifierRow oemUserClassPropIpmiPrivQualTable[] = {
    {"ValueMap", 0, "2,3,4,15", 0, 0}, {"Values", 0, "User,Operator,Admin,None", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
/* Defined for read-only properties; the class has none at present. */
const QualifierRow oemUserClassPropReadOnlyQualTable[] = {{"Read", 10, "1", 0, 0}, {nullptr, 0, nullptr, 0, 0}};

// LanPrivilege and SerialPrivilege default to 15, which the list maps to None, and Enabled
// defaults to 0, so the defaults grant no access. QelPrivilege is a separate 32-bit value and does
// not use that list.
const ClassPropertyRow oemUserClassPropertyTable[] = {
    {"UserID", "2", PROPERTY_TYPE_UINT8, oemUserClassPropUserIdQualTable},
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"UserName", "", PROPERTY_TYPE_STRING, oemUserClassPropUserNameQualTable},
    {"Password", "", PROPERTY_TYPE_STRING, oemUserClassPropPasswordQualTable},
    {"QelPrivilege", "0", PROPERTY_TYPE_UINT32, nullptr},
    {"LanPrivilege", "15", PROPERTY_TYPE_UINT8, oemUserClassPropIpmiPrivQualTable},
    {"SerialPrivilege", "15", PROPERTY_TYPE_UINT8, oemUserClassPropIpmiPrivQualTable},
    {"SOLEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemUserInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_User", oemUserClassPropQualifierTable, oemUserClassPropertyTable, kModule);
}

CIM_STATUS OemUserUninit(void) {
    return OemDeleteClass("OEM_ZORV_User", kModule);
}
