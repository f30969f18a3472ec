/*
 * OEM_ZORV_VirtualMedia (virtual-media settings, the SD-card key and write
 * latch, the embedded configurator drive) and OEM_ZORV_RemoteImage (the
 * remote file share): singletons without a key.
 */
#include "oem_class_defs.h"
#include "oem_media_defs.h"
#include "qelipmi.h"

namespace {

// Defines the virtual-media class from one fixed table and the remote-image class from one of two
// tables chosen by controller type. Both pass through OemCreateAndDefineClass, which receives the
// table as a bare pointer, so the null-name row marks its end. Each Uninit deletes the class by
// the name its Init used. The mounting of media and the handling of sessions lie outside these
// definitions.
constexpr const char *kModule = "oem_virtmedia";

// Attached has three states, 0 to 2, with 1 as the default, so it cannot be handled as a boolean.
const QualifierRow kAttached[] = {{"Min", 2, "0", 0, 0}, {"Max", 2, "2", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kReadOnly[] = {{"Read", 10, "1", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
// Applies to the plain and the SSL port separately. Nothing in the list relates the two values, so
// it does not express that they have to differ.
const QualifierRow kPort[] = {{"Min", 6, "1", 0, 0}, {"Max", 6, "65535", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kImageType[] = {{"Min", 6, "0", 0, 0}, {"Max", 0, "32", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
// Lists the accepted values as text, since JqdriveEnable is a string property although it only
// holds 0 or 1.
const QualifierRow kJqdrive[] = {{"ValueMap", 0, "0,1", 0, 0}, {nullptr, 0, nullptr, 0, 0}};

const QualifierRow kShareEnabled[] = {{"MaxLen", 10, "1", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kShareText255[] = {{"MaxLen", 0, "255", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
// Only ShareName uses the longer limit of 512; the user name and password share the limit of 255.
const QualifierRow kShareText512[] = {{"MaxLen", 0, "512", 0, 0}, {nullptr, 0, nullptr, 0, 0}};

} // namespace

const QualifierRow oemVmClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage virtual media configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

// MaxSessions, ActiveSessions and SDCardReadWriteStatus are read-only reports; the remaining rows
// are settings. The default ports, 3668 and 3669, are distinct and inside the range of kPort.
const ClassPropertyRow oemVmClassPropertyTable[] = {
    {"Attached", "1", PROPERTY_TYPE_UINT8, kAttached},
    {"MaxSessions", "4", PROPERTY_TYPE_UINT8, kReadOnly},
    {"ActiveSessions", "0", PROPERTY_TYPE_UINT8, kReadOnly},
    {"PortNumber", "3668", PROPERTY_TYPE_UINT16, kPort},
    {"SslPortNumber", "3669", PROPERTY_TYPE_UINT16, kPort},
    {"EncryptionEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"KeyEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"ImagePath", "", PROPERTY_TYPE_STRING, nullptr},
    {"ImageFileName", "", PROPERTY_TYPE_STRING, nullptr},
    {"ImageType", "0", PROPERTY_TYPE_UINT8, kImageType},
    {"BootOnceEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"FloppyEmulation", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"SDCardReadWriteStatus", "0", PROPERTY_TYPE_BOOLEAN, kReadOnly},
    {"JqdriveEnable", "0", PROPERTY_TYPE_STRING, kJqdrive},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemVMediaSharingClassQualifierTable[] = {
    {"Description", 0, "A class to configure Virtual Media Sharing", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

/* The modular and the other controller types carry the same four rows. */
const ClassPropertyRow oemVMediaSharingClassPropertyPelmoTable[] = {
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, kShareEnabled},
    {"UserName", "", PROPERTY_TYPE_STRING, kShareText255},
    {"Password", "", PROPERTY_TYPE_STRING, kShareText255},
    {"ShareName", "", PROPERTY_TYPE_STRING, kShareText512},
    {nullptr, nullptr, 0, nullptr},
};
// Selected for every controller type other than 1. A property meant for all controllers has to be
// added to both tables, because no shared macro keeps them in step.
const ClassPropertyRow oemVMediaSharingClassPropertyTirn5Table[] = {
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, kShareEnabled},
    {"UserName", "", PROPERTY_TYPE_STRING, kShareText255},
    {"Password", "", PROPERTY_TYPE_STRING, kShareText255},
    {"ShareName", "", PROPERTY_TYPE_STRING, kShareText512},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemVirtMedInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_VirtualMedia", oemVmClassPropQualifierTable, oemVmClassPropertyTable,
                                   kModule);
}

CIM_STATUS OemVirtMedUninit(void) {
    return OemDeleteClass("OEM_ZORV_VirtualMedia", kModule);
}

CIM_STATUS OemRemoteShrInit(void) {
    // Both tables decay to the same pointer type, so the choice can be made before the common
    // create-and-define call. That is why no create-then-define helper of its own is needed,
    // unlike for Telnet and SSH.
    const ClassPropertyRow *table =
        getQelType() == 1 ? oemVMediaSharingClassPropertyPelmoTable : oemVMediaSharingClassPropertyTirn5Table;
    return OemCreateAndDefineClass("OEM_ZORV_RemoteImage", oemVMediaSharingClassQualifierTable, table, kModule);
}

CIM_STATUS OemRemoteShrUninit(void) {
    return OemDeleteClass("OEM_ZORV_RemoteImage", kModule);
}
