#include "RequestProcessor.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

#include "KlepSession.h"

namespace pondra {

namespace {
const char *const kStatusTexts[] = {"",
                                    "Command not supported",
                                    "Read failed",
                                    "Write failed",
                                    "USB not connected",
                                    "Drive already attached",
                                    "Drive disabled",
                                    "Unknown configuration option",
                                    "Request failed",
                                    "Unknown cause"};
} // namespace

RequestProcessor::RequestProcessor(KlepSession &session) : session_(session), silent_(session.isSilent()) {}

const char *RequestProcessor::deviceStatusText(int status) {
    if (status >= 0 && status <= 9)
        return kStatusTexts[status];
    return "Unspecified error.";
}

bool RequestProcessor::deviceStatusUnmaps(int status) {
    return status == 6 || status == 8 || status == 9;
}

void RequestProcessor::freeBuffer() {
    // Reads go straight into the packets that answer them: there is no read buffer to free.
}

void RequestProcessor::sendClientStatus(int remoteDiskId, int status) {
    session_.sendRequest(new ClientStatusMessage(remoteDiskId, status));
}

void RequestProcessor::process(KlepPacket &packet) {
    switch (packet.getPacketType()) {
    case KLEP_LOGIN_RESPONSE:
        processLogin(static_cast<LoginResponse &>(packet));
        break;
    case KLEP_VDISK_INFO:
        processDiskList(static_cast<VDiskInfo &>(packet));
        break;
    case KLEP_VDISK_RELEASE_IN:
        processRelease(static_cast<VDiskRelease &>(packet));
        break;
    case KLEP_READ_REQUEST:
        processRead(static_cast<ReadRequest &>(packet));
        break;
    case KLEP_VDISK_WRITE:
        processWrite(static_cast<VDiskWrite &>(packet));
        break;
    case KLEP_DEVICE_STATUS:
        processDeviceStatus(static_cast<DeviceStatus &>(packet));
        break;
    default:
        PTRACE(2, "%s *** Unknown packet type: %x ***\n", "RequestProcessor::process", packet.getPacketType());
        break;
    }
}

void RequestProcessor::processLogin(LoginResponse &p) {
    session_.loginAnswered();
    session_.fireLoginResponse(p.getLoginStatus());
}

void RequestProcessor::processDiskList(VDiskInfo &p) {
    DeviceManager &dm = session_.getDeviceManager();
    std::vector<RemoteDevice> list;
    int cd = 0, block = 0, floppy = 0;
    for (int i = 0; i < p.getCount(); ++i) {
        const VDiskRecord &r = p.getRecord(i);
        char name[64];
        int type;
        if (r.type == 2) {
            type = REMOTE_CD_DVD;
            snprintf(name, sizeof name, "CD/DVD (%i)", cd++);
        } else if (r.type == 1) {
            type = REMOTE_BLOCK;
            snprintf(name, sizeof name, "Generic Block Device (%i)", block++);
        } else if (r.type == 4) {
            type = REMOTE_FLOPPY;
            snprintf(name, sizeof name, "Floppy (%i)", floppy++);
        } else {
            continue;
        }
        list.emplace_back(dm, i, type, r.status, name);
    }
    dm.updateRemoteDeviceList(list);
}

void RequestProcessor::processRelease(VDiskRelease &p) {
    int id = p.getRemoteDiskId();
    DeviceManager &dm = session_.getDeviceManager();
    RemoteDevice *r = dm.getRemoteDeviceForId(id);
    if (!r || !r->isMapped()) {
        PTRACE(1, "%s release for unmapped vdisk id: %i\n", "RequestProcessor::processRelease", id);
        sendClientStatus(id, 7);
        return;
    }
    LocalDevice *l = r->getLocalDevice();
    if (!l || l->getFileHandle() == 0) {
        PTRACE(1, "%s release without open local device, id: %i\n", "RequestProcessor::processRelease", id);
        sendClientStatus(id, 7);
        return;
    }
    auto *rel = new VDiskRelease(KLEP_VDISK_RELEASE);
    rel->setRemoteDiskId(id);
    session_.sendRequest(rel);
    dm.unmap(*l);
    l->setUnmappedFromClient(false);
    l->closeDevice();
    if (!silent_)
        printf("\n%s Released.", l->getPath().c_str());
    fflush(stdout);
    if (--session_.mappedCount() <= 0) {
        if (!silent_)
            printf("\nAll Virtual Media Released.\nTerminating.\n");
        fflush(stdout);
        session_.stopSession();
    }
}

LocalDevice *RequestProcessor::mappedDrive(int id, RemoteDevice *&remote, const char *caller, const char *request) {
    remote = session_.getDeviceManager().getRemoteDeviceForId(id);
    if (!remote || !remote->isMapped()) {
        PTRACE(1, "%s %s request for unknown or unmapped vdisk with id: %i\n", caller, request, id);
        sendClientStatus(id, 7);
        return nullptr;
    }
    LocalDevice *l = remote->getLocalDevice();
    if (!l) {
        PTRACE(1, "%s %s request for unmapped drive: %i\n", caller, request, id);
        sendClientStatus(id, 7);
    }
    return l;
}

void RequestProcessor::processRead(ReadRequest &p) {
    int id = p.getRemoteDiskId();
    DeviceManager &dm = session_.getDeviceManager();
    RemoteDevice *r = nullptr;
    LocalDevice *l = mappedDrive(id, r, "RequestProcessor::processRead", "Read");
    if (!l)
        return;
    long first = p.getFirstBlock();
    long count = p.getBlockCount();
    int bs = l->getBlockSize();
    long exposed = l->getCapacity();
    // Only the exposed window may be read; anything past it answers as the end of the medium.
    if (first < 0 || count <= 0 || bs <= 0 || first + count > exposed) {
        sendClientStatus(id, 2);
        return;
    }
    long pos = first + l->getLBAStart();
    VMProvider *vp = dm.getVMProvider();
    if (!vp)
        throw "No VMProvider has been set.";
    try {
        // Each answer is read from the medium straight into its own packet, after the header. The
        // answers split the request as before: parts of at most MAX_READ_CHUNK bytes, each sent in
        // packets of at most M blocks.
        long chunk = std::max<long>(1, MAX_READ_CHUNK / bs);
        long perPacket = std::max(1, p.getMaxBlocks());
        int status = 0;
        long remaining = count;
        long chunkLeft = 0;
        while (remaining > 0) {
            if (l->getFileHandle() < 1)
                l->setFileHandle(vp->openDrive(l->getDisplayableType(), l->isWritable(), false));
            if (chunkLeft <= 0)
                chunkLeft = std::min(remaining, chunk);
            int blocks = static_cast<int>(std::min(chunkLeft, perPacket));
            std::unique_ptr<ReadResponse> resp(new ReadResponse());
            int got = vp->readDrive(*l, l->getFileHandle(), pos, blocks, resp->reserveData(blocks * bs));
            long whole = got > 0 ? got / bs : 0;
            if (whole <= 0) {
                status = 2;
                break;
            }
            resp->keepData(static_cast<int>(whole * bs));
            resp->setRemoteDiskId(r->getId());
            resp->setFirstBlock(static_cast<int>(pos));
            resp->setBlockCount(static_cast<int>(whole));
            session_.sendRequest(resp.release());
            pos += whole;
            remaining -= whole;
            // A short read starts the next part where it ended.
            chunkLeft = whole < blocks ? 0 : chunkLeft - whole;
        }
        sendClientStatus(id, status);
    } catch (const char *e) {
        printf("%s", e);
        sendClientStatus(id, 7);
    } catch (const std::string &e) {
        printf("%s", e.c_str());
        sendClientStatus(id, 7);
    } catch (int e) {
        printf("Exception %i\n", e);
        sendClientStatus(id, 7);
    } catch (unsigned e) {
        printf("Exception: %i\n", static_cast<int>(e));
        sendClientStatus(id, 7);
    } catch (const std::exception &e) {
        printf("exception: %s\n", e.what());
        sendClientStatus(id, 7);
    } catch (...) {
        PTRACE(0, "%s unknown exception\n", "RequestProcessor::processRead");
        sendClientStatus(id, 7);
    }
    fflush(stdout);
}

void RequestProcessor::processWrite(VDiskWrite &p) {
    int id = p.getRemoteDiskId();
    DeviceManager &dm = session_.getDeviceManager();
    RemoteDevice *r = nullptr;
    LocalDevice *l = mappedDrive(id, r, "RequestProcessor::processWrite", "write");
    if (!l)
        return;
    if (!l->isWritable()) {
        PTRACE(1, "%s write request for read only drive: %i\n", "RequestProcessor::processWrite", id);
        sendClientStatus(id, 7);
        return;
    }
    long first = p.getFirstBlock();
    long count = p.getBlockCount();
    int bs = l->getBlockSize();
    long exposed = l->getCapacity();
    // Writes outside the exposed window, or with less data than they claim, touch nothing.
    if (first < 0 || count <= 0 || bs <= 0 || first + count > exposed ||
        static_cast<long long>(count) * bs > p.getDataLength()) {
        sendClientStatus(id, 3);
        return;
    }
    long pos = first + l->getLBAStart();
    std::unique_ptr<unsigned char[]> data(new unsigned char[count * bs]);
    p.getData(data.get(), bs);
    VMProvider *vp = dm.getVMProvider();
    if (!vp)
        throw "No VMProvider has been set.";
    if (l->getFileHandle() <= 0)
        l->setFileHandle(vp->openDrive(l->getDisplayableType(), l->isWritable(), false));
    long long want = static_cast<long long>(count) * bs;
    // The provider writes at block pos itself, so no seek comes first.
    int written = vp->writeDrive(*l, pos, static_cast<int>(count), data.get());
    int status = written == want ? 0 : (written <= 0 ? 3 : -1);
    sendClientStatus(id, status);
}

void RequestProcessor::processDeviceStatus(DeviceStatus &p) {
    int s = p.getStatus();
    int id = p.getRemoteDiskId();
    if (s == 0) {
        PTRACE(2, "%s VDisk status OK for id=%i\n", "RequestProcessor::processDeviceStatus", id);
        return;
    }
    PTRACE(1, "%s %s\n", "RequestProcessor::processDeviceStatus", deviceStatusText(s));
    if (!deviceStatusUnmaps(s))
        return;
    if (!silent_)
        printf("  Attempting to unmap device due to errors.");
    fflush(stdout);
    DeviceManager &dm = session_.getDeviceManager();
    RemoteDevice *r = dm.getRemoteDeviceForId(id);
    if (r && r->getLocalDevice())
        dm.unmap(*r->getLocalDevice());
    else
        PTRACE(1, "%s Cannot find a remote device with ID=%i\n", "RequestProcessor::processDeviceStatus", id);
}

} // namespace pondra
