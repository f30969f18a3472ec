// Sector 0 of a floppy/USB medium: BPB, MBR or neither, and the geometry to expose.
#pragma once
#include <list>
#include <string>

namespace pondra {

class PartitionInfo {
public:
    PartitionInfo(const unsigned char *sector, int offset) { initialize(sector, offset); }
    virtual ~PartitionInfo() = default;
    void initialize(const unsigned char *sector, int offset);
    int getStartCylinder() const { return startCylinder_; }
    int getStartHeads() const { return startHead_; }
    int getStartSector() const { return startSector_; }
    int getEndCylinder() const { return endCylinder_; }
    int getEndHeads() const { return endHead_; }
    int getEndSector() const { return endSector_; }
    int getLBAStart() const { return lbaStart_; }
    int getSize() const { return size_; }
    int getType() const { return type_; }
    bool isBootable() const { return bootable_ != 0; }
    // out: cylinders, heads, sectors per track.
    void calculateDeviceCHS(int out[3]) const;

private:
    int bootable_ = 0, startHead_ = 0, startSector_ = 0, startCylinder_ = 0, type_ = 0;
    int endHead_ = 0, endSector_ = 0, endCylinder_ = 0, lbaStart_ = 0, size_ = 0;
};

class BootSector {
public:
    BootSector(long handle, int deviceType);
    virtual ~BootSector() = default;
    bool load();
    bool readSector(int number, unsigned char *destination);
    // out: cylinders, heads, sectors per track, LBA start; blocks may be replaced.
    void getCHS(long &blocks, int out[4]) const;
    bool hasMBR() const { return kind_ == MBR; }
    const std::string &getKind() const { return kind_; }
    int getPartitionCount() const { return static_cast<int>(partitions_.size()); }
    const PartitionInfo &getPartitionAt(int index) const;

    static const std::string BPB, MBR, NOG;

private:
    std::string name_ = "BootSector";
    long handle_;
    std::string kind_;
    int deviceType_;
    std::list<PartitionInfo> partitions_;
    unsigned char sector_[512] = {};
};

} // namespace pondra
