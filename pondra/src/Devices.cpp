#include "Devices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pondra {

namespace {
VMProvider *makeLinuxProvider() {
    return new LinuxVMProvider();
}
void deleteLinuxProvider(VMProvider *p) {
    delete static_cast<LinuxVMProvider *>(p);
}
void noDelete(VMProvider *) {}
DeviceManager::ProviderFactory gFactory = &makeLinuxProvider;

const unsigned char kIsoToc[20] = {0x00, 0x12, 0x01, 0x01, 0x00, 0x14, 0x01, 0x00, 0x00, 0x00,
                                   0x00, 0x00, 0x00, 0x14, 0xAA, 0x00, 0x00, 0x11, 0x76, 0xE0};
} // namespace

// ---------------------------------------------------------------- LocalDevice

LocalDevice::LocalDevice(DeviceManager &manager, int id, int type, const std::string &path)
    : AbstractIODevice(manager, id, type, path) {
    writable_ = getDefaultWriteValue(type);
    unmappedFromClient_ = true;
}

VMProvider &LocalDevice::provider() const {
    VMProvider *p = manager_ ? manager_->getVMProvider() : nullptr;
    if (!p)
        throw "No VMProvider has been set.";
    return *p;
}

int LocalDevice::getBlockSize() {
    geometryKnown_ = true;
    return blockSize_;
}

int LocalDevice::getCapacity() {
    if (!geometryKnown_) {
        provider().initialize(*this);
        geometryKnown_ = true;
    }
    return floppyMode_ ? static_cast<int>(partitionBlocks_) : capacity_;
}

const unsigned char *LocalDevice::getTOC(int &length) {
    if (type_ == TYPE_CD_DVD) {
        length = tocLength_;
        return toc_;
    }
    if (type_ == TYPE_ISO_IMAGE) {
        length = getCdTocFromImage(toc_);
        tocLength_ = length;
        return toc_;
    }
    length = 0;
    return nullptr;
}

int LocalDevice::getCdTocFromImage(unsigned char *buffer) {
    if (!buffer)
        return 0;
    memcpy(buffer, kIsoToc, sizeof kIsoToc);
    return sizeof kIsoToc;
}

void LocalDevice::setCdTocData(const unsigned char *bytes, int length) {
    length = std::clamp(length, 0, TOC_SIZE);
    if (bytes && length > 0)
        memcpy(toc_, bytes, length);
    tocLength_ = length;
}

int LocalDevice::openDevice(bool) {
    VMProvider &p = provider();
    p.setType(type_);
    const std::string path = getDisplayableType();
    long handle = 0;
    switch (type_) {
    case TYPE_CD_DVD:
        p.lockCd(path);
        if (writable_) {
            handle = p.openDrive(path, true, true);
        } else {
            writable_ = false;
            handle = p.openDrive(path, false, false);
        }
        break;
    case TYPE_BLOCK:
    case TYPE_FLOPPY:
    case TYPE_FLOPPY_IMAGE:
    case TYPE_BLOCK_IMAGE:
        handle = p.openDrive(path, true, true);
        if (handle <= 0) {
            writable_ = false;
            handle = p.openDrive(path, false, false);
        }
        break;
    case TYPE_ISO_IMAGE:
        writable_ = false;
        handle = p.openDrive(path, false, false);
        break;
    default:
        break;
    }
    fileHandle_ = handle;
    if (fileHandle_ <= 0) {
        printf("Error: Drive can not be accessed.");
        fflush(stdout);
        throw "Drive can not be accessed";
    }
    return 0;
}

int LocalDevice::closeDevice() {
    VMProvider *p = manager_ ? manager_->getVMProvider() : nullptr;
    if (!p)
        return 0;
    if (fileHandle_ > 0)
        p->closeDrive(fileHandle_);
    fileHandle_ = 0;
    if (type_ == TYPE_CD_DVD) {
        p->unLockCd(getDisplayableType());
        if (!unmappedFromClient_)
            p->ejectCd(getDisplayableType());
    }
    return 0;
}

// ---------------------------------------------------------------- DeviceManager

void DeviceManager::setProviderFactory(ProviderFactory f) {
    gFactory = f ? f : &makeLinuxProvider;
}

void DeviceManager::setVMProvider(VMProvider *p, void (*deleter)(VMProvider *)) {
    provider_ = std::unique_ptr<VMProvider, void (*)(VMProvider *)>(p, deleter ? deleter : &noDelete);
}

void DeviceManager::addLocalDevice(LocalDevice &device) {
    VMProvider *p = gFactory();
    setVMProvider(p, gFactory == &makeLinuxProvider ? &deleteLinuxProvider : &noDelete);
    p->initialize(device);
    device.setGeometryKnown(true);
    device.setDeviceManager(*this);
    localMap_[device.getId()] = &device;
    localList_.push_back(device);
}

LocalDevice &DeviceManager::getLocalDeviceAt(int index) {
    if (index < 0 || index >= getLocalDeviceCount())
        throw "Invalid index.";
    return *std::next(localList_.begin(), index);
}

RemoteDevice &DeviceManager::getRemoteDeviceAt(int index) {
    if (index < 0 || index >= getRemoteDeviceCount())
        throw "Invalid index.";
    return *std::next(remoteList_.begin(), index);
}

RemoteDevice *DeviceManager::getRemoteDeviceForId(int id) {
    for (auto &r : remoteList_)
        if (r.getId() == id)
            return &r;
    return nullptr;
}

LocalDevice *DeviceManager::getLocalDeviceForId(int id) {
    auto it = localMap_.find(id);
    return it == localMap_.end() ? nullptr : it->second;
}

int DeviceManager::getNextLocalDeviceId() const {
    for (int id = 0; id <= 254; ++id)
        if (!localMap_.count(id))
            return id;
    return -1;
}

std::vector<RemoteDevice *> DeviceManager::getMatchingRemoteDevices(int localType) {
    int want = 0;
    switch (localType) {
    case TYPE_CD_DVD:
    case TYPE_ISO_IMAGE:
        want = REMOTE_CD_DVD;
        break;
    case TYPE_FLOPPY:
    case TYPE_FLOPPY_IMAGE:
        want = REMOTE_FLOPPY;
        break;
    case TYPE_BLOCK:
    case TYPE_BLOCK_IMAGE:
        want = REMOTE_BLOCK;
        break;
    default:
        break;
    }
    std::vector<RemoteDevice *> out;
    for (auto &r : remoteList_)
        if (r.getType() == want || (want == REMOTE_BLOCK && r.getType() == REMOTE_FLOPPY))
            out.push_back(&r);
    return out;
}

void DeviceManager::map(LocalDevice &local, RemoteDevice &remote) {
    local.setRemoteDevice(&remote);
    remote.setConnectedLocalDevice(local);
    localMap_[local.getId()] = &local;
    remoteMap_[remote.getId()] = &remote;
    // List entries are found by id: ids need not equal positions.
    for (auto &l : localList_)
        if (l.getId() == local.getId() && &l != &local) {
            l = local;
            break;
        }
    for (auto &r : remoteList_)
        if (r.getId() == remote.getId() && &r != &remote) {
            r = remote;
            break;
        }
    remote.setDeviceStatus(1);
}

void DeviceManager::unmap(LocalDevice &local) {
    if (RemoteDevice *r = local.getRemoteDevice()) {
        r->setDeviceStatus(0);
        r->setLocalDevice(nullptr);
    }
    local.setRemoteDevice(nullptr);
}

void DeviceManager::addRemoteDevice(const RemoteDevice &remote) {
    MonitorLock lock = monitor_.acquireLock();
    remoteList_.push_back(remote);
}

void DeviceManager::removeRemoteDevice(const RemoteDevice &remote) {
    MonitorLock lock = monitor_.acquireLock();
    for (auto it = remoteList_.begin(); it != remoteList_.end(); ++it)
        if (it->getId() == remote.getId()) {
            if (remoteMap_.count(remote.getId()) && remoteMap_[remote.getId()] == &*it)
                remoteMap_.erase(remote.getId());
            if (LocalDevice *l = it->getLocalDevice())
                l->setRemoteDevice(nullptr);
            remoteList_.erase(it);
            return;
        }
}

void DeviceManager::removeLocalDevice(const LocalDevice &local) {
    MonitorLock lock = monitor_.acquireLock();
    for (auto it = localList_.begin(); it != localList_.end(); ++it)
        if (it->getId() == local.getId()) {
            localList_.erase(it);
            break;
        }
    localMap_.erase(local.getId());
}

void DeviceManager::updateRemoteDeviceList(std::vector<RemoteDevice> &list) {
    std::vector<RemoteDevice> old(remoteList_.begin(), remoteList_.end());
    std::vector<RemoteDevice> added;
    for (auto &d : list) {
        auto it = std::find_if(old.begin(), old.end(), [&](const RemoteDevice &o) { return o.getId() == d.getId(); });
        if (it != old.end())
            old.erase(it);
        else
            added.push_back(d);
    }
    for (auto &gone : old) {
        if (LocalDevice *l = gone.getLocalDevice())
            unmap(*l);
        removeRemoteDevice(gone);
    }
    for (auto &a : added)
        addRemoteDevice(a);
    fireRemoteDeviceListChanged(added, old);
}

bool DeviceManager::removeListener(DeviceManagerListener *l) {
    auto it = std::find(listeners_.begin(), listeners_.end(), l);
    if (it == listeners_.end())
        return false;
    listeners_.erase(it);
    return true;
}

void DeviceManager::fireRemoteDeviceListChanged(std::vector<RemoteDevice> &added, std::vector<RemoteDevice> &removed) {
    for (auto *l : listeners_)
        l->remoteDeviceListChanged(*this, added, removed);
}

} // namespace pondra
