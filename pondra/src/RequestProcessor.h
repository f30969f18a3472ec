// Turns each packet from the controller into work on the local devices and into answers.
#pragma once
#include <vector>

#include "KlepPacket.h"

namespace pondra {

class KlepSession;
class LocalDevice;
class RemoteDevice;

class RequestProcessor {
public:
    // Largest read taken from the medium at once; longer requests are served in parts.
    static constexpr long MAX_READ_CHUNK = 4L * 1024 * 1024;

    explicit RequestProcessor(KlepSession &session);
    virtual ~RequestProcessor() { freeBuffer(); }
    void process(KlepPacket &packet);
    void sendClientStatus(int remoteDiskId, int status);
    void freeBuffer();
    void setSilent(bool s) { silent_ = s; }

    static const char *deviceStatusText(int status);
    static bool deviceStatusUnmaps(int status);

private:
    void processLogin(LoginResponse &p);
    void processDiskList(VDiskInfo &p);
    void processRelease(VDiskRelease &p);
    void processRead(ReadRequest &p);
    void processWrite(VDiskWrite &p);
    void processDeviceStatus(DeviceStatus &p);
    // The local drive mapped to the remote disk of a read or write; on none, traces it, answers the
    // controller with status 7 and returns nullptr.
    LocalDevice *mappedDrive(int id, RemoteDevice *&remote, const char *caller, const char *request);

    KlepSession &session_;
    bool silent_;
};

} // namespace pondra
