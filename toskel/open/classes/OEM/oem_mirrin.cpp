/*
 * OEM_ZORV_MirrinSD (the controller's SD card: a single instance) and
 * OEM_ZORV_MirrinPartition (its sixteen partitions, keyed by
 * MirrinPartitionIndex).  The partition's emulation type can be set only
 * through the firmware's command service: without it the row is read-only.
 */
#include "fwcore.h"
#include "oem_class_defs.h"
#include "oem_media_defs.h"

namespace {

constexpr const char *kModule = "oem_mirrin";

const QualifierRow kSize[] = {{"Read", 10, "1", 0, 0}, {"MaxLen", 0, "32", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kHealth[] = {{"Read", 0, "32", 0, 0},
                                {"ValueMap", 0, "0,1,2,3", 0, 0},
                                {"Values", 10, "Green,Yellow,Yellow,Red", 0, 0},
                                {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kWriteLatch[] = {
    {"Read", 0, "32", 0, 0}, {"ValueMap", 0, "0,1", 0, 0}, {"Values", 10, "Off,On", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kEnable[] = {
    {"MaxLen", 6, "32", 0, 0}, {"Min", 6, "0", 0, 0}, {"Max", 6, "1", 0, 0}, {nullptr, 0, nullptr, 0, 0}};

const QualifierRow kR32[] = {{"Read", 10, "1", 0, 0}, {"MaxLen", 0, "32", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kEmulationRW[] = {{"ValueMap", 0, "floppy,hdd,cd-dvd,Floppy,HDD,CD-DVD,CDDVD,cddvd", 0, 0},
                                     {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kNoValues[] = {{"Values", 0, "", 0, 0}, {nullptr, 0, nullptr, 0, 0}};

} // namespace

const QualifierRow oemMirrinSDClassQualifierTable[] = {
    {"Description", 0, "A class to manage MirrinSD  configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemMirrinSDClassPropertyTable[] = {
    {"MirrinSDSize", "0", PROPERTY_TYPE_STRING, kSize},
    {"MirrinSDAvailableSize", "", PROPERTY_TYPE_STRING, kSize},
    {"MirrinSDHealth", "", PROPERTY_TYPE_STRING, kHealth},
    {"MirrinSDWriteLatch", "", PROPERTY_TYPE_STRING, kWriteLatch},
    {"MirrinSDEnable", "", PROPERTY_TYPE_STRING, kEnable},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemMirrinPartitionClassQualifierTable[] = {
    {"Description", 0, "A class to manage MirrinPartition Configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemMirrinPartitionClassPropertyTable_Emu_RO[] = {
    {"MirrinPartitionIndex", "0", PROPERTY_TYPE_STRING, kR32},
    {"MirrinPartitionSize", "", PROPERTY_TYPE_STRING, kR32},
    {"MirrinEmulationType", "", PROPERTY_TYPE_STRING, kR32},
    {"MirrinPartitionFlashOSVolLabel", "", PROPERTY_TYPE_STRING, kR32},
    {"MirrinPartitionFormatType", "", PROPERTY_TYPE_STRING, kR32},
    {"MirrinPartitionAccessType", "", PROPERTY_TYPE_STRING, kNoValues},
    {"MirrinPartitionAttachState", "", PROPERTY_TYPE_STRING, kNoValues},
    {nullptr, nullptr, 0, nullptr},
};

const ClassPropertyRow oemMirrinPartitionClassPropertyTable_Emu_RW[] = {
    {"MirrinPartitionIndex", "0", PROPERTY_TYPE_STRING, kR32},
    {"MirrinPartitionSize", "", PROPERTY_TYPE_STRING, kR32},
    {"MirrinEmulationType", "", PROPERTY_TYPE_STRING, kEmulationRW},
    {"MirrinPartitionFlashOSVolLabel", "", PROPERTY_TYPE_STRING, kR32},
    {"MirrinPartitionFormatType", "", PROPERTY_TYPE_STRING, kR32},
    {"MirrinPartitionAccessType", "", PROPERTY_TYPE_STRING, kNoValues},
    {"MirrinPartitionAttachState", "", PROPERTY_TYPE_STRING, kNoValues},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemMirrinSDInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_MirrinSD", oemMirrinSDClassQualifierTable, oemMirrinSDClassPropertyTable,
                                   kModule);
}

CIM_STATUS OemMirrinSDUninit(void) {
    return OemDeleteClass("OEM_ZORV_MirrinSD", kModule);
}

CIM_STATUS OemMirrinPartitionInit(void) {
    const ClassPropertyRow *table = QelMwCheckAvail() == 0 ? oemMirrinPartitionClassPropertyTable_Emu_RW
                                                           : oemMirrinPartitionClassPropertyTable_Emu_RO;
    return OemCreateAndDefineClass("OEM_ZORV_MirrinPartition", oemMirrinPartitionClassQualifierTable, table, kModule);
}

CIM_STATUS OemMirrinPartitionUninit(void) {
    return OemDeleteClass("OEM_ZORV_MirrinPartition", kModule);
}
