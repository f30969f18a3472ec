#include "BootSector.h"

#include <cstring>
#include <iterator>

#include "VMProvider.h"

namespace pondra {

const std::string BootSector::BPB = "BPB";
const std::string BootSector::MBR = "MBR";
const std::string BootSector::NOG = "NOG";

namespace {
int le16(const unsigned char *b, int off) {
    return b[off] | (b[off + 1] << 8);
}
int le32(const unsigned char *b, int off) {
    return static_cast<int>(static_cast<uint32_t>(b[off]) | (static_cast<uint32_t>(b[off + 1]) << 8) |
                            (static_cast<uint32_t>(b[off + 2]) << 16) | (static_cast<uint32_t>(b[off + 3]) << 24));
}
} // namespace

void PartitionInfo::initialize(const unsigned char *s, int o) {
    const unsigned char *e = s + o;
    bootable_ = (e[0] & 0x80) ? 1 : 0;
    startHead_ = e[1];
    startSector_ = e[2] & 0x3F;
    startCylinder_ = ((e[2] & 0xC0) << 2) | e[3];
    type_ = e[4];
    endHead_ = e[5];
    endSector_ = e[6] & 0x3F;
    endCylinder_ = ((e[6] & 0xC0) << 2) | e[7];
    lbaStart_ = le32(e, 8);
    size_ = le32(e, 12);
}

void PartitionInfo::calculateDeviceCHS(int out[3]) const {
    long long end = static_cast<long long>(lbaStart_) + static_cast<uint32_t>(size_);
    if (end < 16514065LL) {
        int heads = endHead_ + 1;
        int sectors = endSector_;
        out[1] = heads;
        out[2] = sectors;
        // A partition entry with end sector 0 has no usable geometry.
        out[0] = sectors > 0 ? static_cast<int>(end / heads / sectors) : 0;
    } else {
        out[0] = 16383;
        out[1] = 16;
        out[2] = 63;
    }
}

BootSector::BootSector(long handle, int deviceType) : handle_(handle), deviceType_(deviceType) {
    if (!load())
        throw "Drive is not available.";
}

bool BootSector::readSector(int, unsigned char *destination) {
    LinuxVMProvider provider;
    if (provider.readSectors(handle_, 512, 1, 0, destination) == 512)
        return true;
    provider.seekDrive(handle_, 0);
    return provider.readDrive(handle_, 512, destination) == 512;
}

bool BootSector::load() {
    partitions_.clear();
    if (!readSector(0, sector_))
        return false;
    if (sector_[0] == 0xEB) {
        kind_ = BPB;
    } else if (sector_[0] == 0) {
        kind_ = NOG;
    } else {
        kind_ = MBR;
        for (int off : {446, 462, 478, 494}) {
            PartitionInfo p(sector_, off);
            if (p.getLBAStart() > 0)
                partitions_.push_back(p);
        }
    }
    return true;
}

void BootSector::getCHS(long &blocks, int out[4]) const {
    if (kind_ == BPB) {
        int sectors = le16(sector_, 24);
        int heads = le16(sector_, 26);
        // A BPB with no heads or sectors gives no cylinders rather than a division by zero.
        out[0] = (heads > 0 && sectors > 0) ? static_cast<int>(blocks / (static_cast<long>(heads) * sectors)) : 0;
        out[1] = heads;
        out[2] = sectors;
        out[3] = 0;
    } else if (kind_ == MBR && !partitions_.empty()) {
        const PartitionInfo &p = partitions_.front();
        p.calculateDeviceCHS(out);
        blocks = static_cast<uint32_t>(p.getSize());
        out[3] = p.getLBAStart();
    } else {
        // No usable boot record: no geometry, and the whole medium from block 0.
        out[0] = out[1] = out[2] = out[3] = 0;
    }
}

const PartitionInfo &BootSector::getPartitionAt(int index) const {
    if (index < 0 || index >= getPartitionCount())
        throw "Invalid index.";
    return *std::next(partitions_.begin(), index);
}

} // namespace pondra
