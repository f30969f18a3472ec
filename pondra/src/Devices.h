// Local media, the controller's virtual disks, and the manager that pairs them.
#pragma once
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ASupport.h"
#include "VMProvider.h"

namespace pondra {

class KlepSession;
class DeviceManager;
class RemoteDevice;

enum LocalType {
    TYPE_CD_DVD = 101,
    TYPE_BLOCK = 102,
    TYPE_FLOPPY = 103,
    TYPE_FLOPPY_IMAGE = 104,
    TYPE_ISO_IMAGE = 105,
    TYPE_BLOCK_IMAGE = 106,
};

enum RemoteType { REMOTE_CD_DVD = 201, REMOTE_BLOCK = 202, REMOTE_FLOPPY = 203 };

class IODevice {
public:
    virtual int getId() const = 0;
    virtual int getType() const = 0;
    virtual std::string getDisplayableDetails() const = 0;
    virtual std::string getDisplayableType() const = 0;

protected:
    ~IODevice() = default;
};

class AbstractIODevice : public IODevice {
public:
    AbstractIODevice() = default;
    AbstractIODevice(DeviceManager &manager, int id, int type, const std::string &text)
        : id_(id), type_(type), displayableType_(text), manager_(&manager) {}
    int getId() const override { return id_; }
    int getType() const override { return type_; }
    std::string getDisplayableDetails() const override { return displayableDetails_; }
    std::string getDisplayableType() const override { return displayableType_; }
    virtual ~AbstractIODevice() = default;
    virtual void setDisplayableType(const std::string &t) { displayableType_ = t; }
    virtual void setDisplayableDetails(const std::string &d) { displayableDetails_ = d; }
    void setType(int type) { type_ = type; }
    void setDeviceManager(DeviceManager &m) { manager_ = &m; }
    DeviceManager *getDeviceManager() const { return manager_; }

protected:
    int id_ = 0;
    int type_ = 0;
    std::string displayableType_;
    std::string displayableDetails_;
    DeviceManager *manager_ = nullptr;
};

class LocalDevice : public AbstractIODevice {
public:
    static constexpr int TOC_SIZE = 804;
    LocalDevice(DeviceManager &manager, int id, int type, const std::string &path);
    virtual void setPath(const std::string &p) { path_ = p; }
    virtual std::string getPath() const { return path_; }

    int getBlockSize();
    int getCapacity();
    int getLBAStart() const { return floppyMode_ ? static_cast<int>(lbaStart_) : 0; }
    const unsigned char *getTOC(int &length);
    static int getCdTocFromImage(unsigned char *buffer);
    void setCdTocData(const unsigned char *bytes, int length);
    int getCdTocLength() const { return tocLength_; }
    int openDevice(bool unused = false);
    int closeDevice();
    bool isMapped() const { return remote_ != nullptr; }
    bool isFileHandleValid() const { return fileHandle_ > 0; }

    void setRemoteDevice(RemoteDevice *r) { remote_ = r; }
    RemoteDevice *getRemoteDevice() const { return remote_; }
    void setUnmappedFromClient(bool f) { unmappedFromClient_ = f; }
    void setLBAStart(long v) { lbaStart_ = v; }
    void setPartitionBlks(long v) { partitionBlocks_ = v; }
    void setBlockSize(int v) { blockSize_ = v; }
    void setCapacity(int v) { capacity_ = v; }
    void setCylinders(int v) { cylinders_ = v; }
    int getCylinders() const { return cylinders_; }
    void setHeads(int v) { heads_ = v; }
    int getHeads() const { return heads_; }
    void setSectors(int v) { sectors_ = v; }
    int getSectors() const { return sectors_; }
    void setFloppyUSBProperties(int c, int h, int s) {
        cylinders_ = c;
        heads_ = h;
        sectors_ = s;
    }
    void setFileHandle(long h) { fileHandle_ = h; }
    long getFileHandle() const { return fileHandle_; }
    void setWritable(bool w) { writable_ = w; }
    bool isWritable() const { return writable_; }
    void setUseRead10(bool v) { useRead10_ = v; }
    bool isUseRead10() const { return useRead10_; }
    void setFloppyMode(bool v) { floppyMode_ = v; }
    bool isFloppyMode() const { return floppyMode_; }
    void setGeometryKnown(bool v) { geometryKnown_ = v; }
    void update() {}
    static bool getDefaultWriteValue(int type) { return type != TYPE_CD_DVD && type != TYPE_ISO_IMAGE; }

private:
    VMProvider &provider() const;
    int blockSize_ = 0;
    int capacity_ = 0;
    long lbaStart_ = 0;
    long partitionBlocks_ = 0;
    bool floppyMode_ = false;
    RemoteDevice *remote_ = nullptr;
    std::string path_;
    bool geometryKnown_ = false;
    unsigned char toc_[TOC_SIZE] = {};
    int tocLength_ = 0;
    int cylinders_ = 0, heads_ = 0, sectors_ = 0;
    long fileHandle_ = 0;
    bool writable_ = true;
    bool useRead10_ = false;
    bool unmappedFromClient_ = true;
};

class RemoteDevice : public AbstractIODevice {
public:
    using DeviceStatus = int;
    RemoteDevice(DeviceManager &manager, int id, int type, DeviceStatus status, const std::string &name)
        : AbstractIODevice(manager, id, type, name), status_(status) {}
    std::string getDisplayableType() const override { return displayableType_; }
    void setLocalDevice(LocalDevice *l) { local_ = l; }
    void setConnectedLocalDevice(LocalDevice &l) { local_ = &l; }
    LocalDevice *getLocalDevice() const { return local_; }
    bool isMapped() const { return local_ != nullptr; }
    void setDeviceStatus(DeviceStatus s) { status_ = s; }
    DeviceStatus getDeviceStatus() const { return status_; }

private:
    LocalDevice *local_ = nullptr;
    DeviceStatus status_;
};

class DeviceManagerListener {
public:
    virtual void localDeviceListChanged(DeviceManager &manager) = 0;
    virtual void localDeviceAdded(DeviceManager &manager, std::list<LocalDevice> &list) = 0;
    virtual void remoteDeviceListChanged(DeviceManager &manager, std::vector<RemoteDevice> &added,
                                         std::vector<RemoteDevice> &removed) = 0;
    virtual void deviceMapped(DeviceManager &manager, RemoteDevice &remote) = 0;
    virtual void deviceUnmapped(DeviceManager &manager, LocalDevice &local, RemoteDevice &remote) = 0;

protected:
    ~DeviceManagerListener() = default;
};

class DeviceManager {
public:
    explicit DeviceManager(KlepSession &session) : session_(session) {}
    virtual ~DeviceManager() = default;

    void addLocalDevice(LocalDevice &device);
    VMProvider *getVMProvider() const { return provider_.get(); }
    // Replaces the provider; the manager deletes it only when a deleter is given.
    void setVMProvider(VMProvider *p, void (*deleter)(VMProvider *) = nullptr);
    // Makes the provider that addLocalDevice installs (a LinuxVMProvider unless replaced).
    using ProviderFactory = VMProvider *(*)();
    static void setProviderFactory(ProviderFactory f);
    std::list<LocalDevice> &getLocalDeviceList() { return localList_; }
    int getLocalDeviceCount() const { return static_cast<int>(localList_.size()); }
    LocalDevice &getLocalDeviceAt(int index);
    std::list<RemoteDevice> &getRemoteDeviceList() { return remoteList_; }
    int getRemoteDeviceCount() const { return static_cast<int>(remoteList_.size()); }
    RemoteDevice &getRemoteDeviceAt(int index);
    RemoteDevice *getRemoteDeviceForId(int id);
    LocalDevice *getLocalDeviceForId(int id);
    int getNextLocalDeviceId() const;
    std::vector<RemoteDevice *> getMatchingRemoteDevices(int localType);
    void map(LocalDevice &local, RemoteDevice &remote);
    void unmap(LocalDevice &local);
    void addRemoteDevice(const RemoteDevice &remote);
    void removeRemoteDevice(const RemoteDevice &remote);
    void removeLocalDevice(const LocalDevice &local);
    void updateRemoteDeviceList(std::vector<RemoteDevice> &list);
    void addListener(DeviceManagerListener *l) { listeners_.push_back(l); }
    bool removeListener(DeviceManagerListener *l);
    void fireRemoteDeviceListChanged(std::vector<RemoteDevice> &added, std::vector<RemoteDevice> &removed);
    void updateLocalDeviceList() {}
    bool isMediaAvailable(LocalDevice &) { return false; }
    // The live local devices, one per id, as the application made them.
    std::map<int, LocalDevice *> &getLocalDeviceMap() { return localMap_; }
    KlepSession &getSession() { return session_; }

private:
    KlepSession &session_;
    std::map<int, RemoteDevice *> remoteMap_;
    std::map<int, LocalDevice *> localMap_;
    std::list<RemoteDevice> remoteList_;
    std::list<LocalDevice> localList_;
    std::vector<DeviceManagerListener *> listeners_;
    Monitor monitor_;
    std::unique_ptr<VMProvider, void (*)(VMProvider *)> provider_{nullptr, [](VMProvider *) {}};
};

} // namespace pondra
