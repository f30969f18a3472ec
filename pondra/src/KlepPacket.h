// Klep packets: 12-byte header, the packet classes of both directions and the receiver.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ASocket.h"

namespace pondra {

using Bytes = std::vector<unsigned char>;

constexpr int KLEP_HEADER_LENGTH = 12;
constexpr int KLEP_MAX_PACKET_LENGTH = 32779;
extern const char *const KLEP_BAD_LENGTH;

enum KlepType : int {
    KLEP_LOGIN = 0x0100,
    KLEP_GET_VDISK_INFO = 0x0200,
    KLEP_VDISK_REQUEST = 0x0210,
    KLEP_VDISK_REQUEST2 = 0x0211,
    KLEP_VDISK_RELEASE = 0x0220,
    KLEP_READ_RESPONSE = 0x0300,
    KLEP_HEARTBEAT = 0x0400,
    KLEP_CLIENT_STATUS = 0x0410,
    KLEP_LOGIN_RESPONSE = 0x8100,
    KLEP_VDISK_INFO = 0x8200,
    KLEP_VDISK_RELEASE_IN = 0x8240,
    KLEP_READ_REQUEST = 0x8300,
    KLEP_VDISK_WRITE = 0x8310,
    KLEP_DEVICE_STATUS = 0x8410,
};

class KlepPacket {
public:
    explicit KlepPacket(int type) : type_(type) {}
    virtual ~KlepPacket() = default;
    virtual const char *getDisplayMessage() const = 0;
    // Empty when the packet has no payload.
    virtual Bytes encodePayload() const = 0;
    virtual void decode(const unsigned char *header, const unsigned char *payload, int length);
    virtual int getPacketLength() const { return length_; }
    virtual int getPayloadLength() const { return getPacketLength() - KLEP_HEADER_LENGTH; }
    virtual Bytes encodeHeader() const;
    virtual void decodeHeader(const unsigned char *header);
    // The whole packet, header and payload, ready to be written at once. A packet that keeps
    // its bytes encoded lends them; others are assembled into out.
    virtual const Bytes &encodePacket(Bytes &out) const;

    int getPacketType() const { return type_; }
    static void encodeShort(unsigned char *b, int pos, int value);
    static void encodeInt(unsigned char *b, int pos, int value);
    static int decodeShort(const unsigned char *b, int pos);
    static int decodeInt(const unsigned char *b, int pos);
    static void encodeString(unsigned char *b, int pos, const std::string &text);

protected:
    int type_;
    int length_ = 0;
    const char *magic_ = "KLEP";
};

class LoginMessage : public KlepPacket {
public:
    LoginMessage() : KlepPacket(KLEP_LOGIN) {}
    const char *getDisplayMessage() const override { return "Login Request"; }
    Bytes encodePayload() const override;
    int getPacketLength() const override { return 153; }
    void setCredentials(const std::string &name, const unsigned char *bytes, int length);
    const std::string &getUserName() const { return userName_; }
    void setUserName(const std::string &n) { userName_ = n; }
    const unsigned char *getAuthData() const { return auth_; }
    void setPreempt(bool p) { preempt_ = p; }

private:
    std::string userName_ = "root";
    unsigned char auth_[32] = {};
    unsigned char ripId_[8] = {};
    int portId_ = 0;
    int channelId_ = 0;
    bool preempt_ = false;
};

class GetVDiskInfo : public KlepPacket {
public:
    GetVDiskInfo() : KlepPacket(KLEP_GET_VDISK_INFO) {}
    const char *getDisplayMessage() const override { return "Get VDisk Info"; }
    Bytes encodePayload() const override { return {}; }
    int getPacketLength() const override { return 12; }
    int getPayloadLength() const override { return 0; }
};

class VDiskRequest : public KlepPacket {
public:
    VDiskRequest() : KlepPacket(KLEP_VDISK_REQUEST) {}
    const char *getDisplayMessage() const override { return "Map Request"; }
    Bytes encodePayload() const override;
    int getPacketLength() const override { return 24 + static_cast<int>(toc_.size()); }
    Bytes encodeHeader() const override;
    void setRemoteDiskId(int id) { remoteDiskId_ = id; }
    void setBlockSize(int b) { blockSize_ = b; }
    void setCapacity(int c) { capacity_ = c; }
    void setDriveFlags(int f) { driveFlags_ = f; }
    void setRequestBlockLimit(int l) { blockLimit_ = l; }
    void setTOC(const unsigned char *bytes, int offset, int size);
    int getTOCLength() const { return static_cast<int>(toc_.size()); }

private:
    int remoteDiskId_ = 0, blockSize_ = 0, capacity_ = 0, driveFlags_ = 0, blockLimit_ = 255;
    Bytes toc_;
};

class VDiskRequest2 : public KlepPacket {
public:
    VDiskRequest2() : KlepPacket(KLEP_VDISK_REQUEST2) {}
    const char *getDisplayMessage() const override { return "Map Request"; }
    Bytes encodePayload() const override;
    int getPacketLength() const override { return 26; }
    Bytes encodeHeader() const override;
    void setRemoteDiskId(int id) { remoteDiskId_ = id; }
    void setBlockSize(int b) { blockSize_ = b; }
    void setCapacity(int c) { capacity_ = c; }
    void setDriveFlags(int f) { driveFlags_ = f; }
    void setRequestBlockLimit(int l) { blockLimit_ = l; }
    void setCylinders(int c) { cylinders_ = c; }
    void setHeads(int h) { heads_ = h; }
    void setSectors(int s) { sectors_ = s; }

private:
    int remoteDiskId_ = 0, blockSize_ = 0, capacity_ = 0, driveFlags_ = 0, blockLimit_ = 255;
    int cylinders_ = 0, heads_ = 0, sectors_ = 0;
};

// Serves both directions of a release (0x0220 to the controller, 0x8240 from it).
class VDiskRelease : public KlepPacket {
public:
    explicit VDiskRelease(int type = KLEP_VDISK_RELEASE) : KlepPacket(type) {}
    const char *getDisplayMessage() const override { return "Disk Release"; }
    Bytes encodePayload() const override { return {}; }
    int getPacketLength() const override { return 12; }
    Bytes encodeHeader() const override;
    void decodeHeader(const unsigned char *header) override;
    void setRemoteDiskId(int id) { remoteDiskId_ = id; }
    int getRemoteDiskId() const { return remoteDiskId_; }

private:
    int remoteDiskId_ = 0;
};

class ReadResponse : public KlepPacket {
public:
    ReadResponse() : KlepPacket(KLEP_READ_RESPONSE) {}
    ~ReadResponse() override;
    const char *getDisplayMessage() const override { return "Read Response"; }
    Bytes encodePayload() const override;
    int getPacketLength() const override { return static_cast<int>(packet_.size()); }
    Bytes encodeHeader() const override;
    void setRemoteDiskId(int id) { remoteDiskId_ = id; }
    void setFirstBlock(int f) { firstBlock_ = f; }
    void setBlockCount(int c) { blockCount_ = c; }
    void setData(const unsigned char *bytes, long offset, int size);
    // Makes room for size bytes of data after the header and returns where they go, so the
    // medium can be read straight into the packet. The room is taken from answers already
    // sent when one of them is large enough.
    unsigned char *reserveData(int size);
    // Keeps only the first size bytes of the data (after a short read).
    void keepData(int size);
    int getFirstBlock() const { return firstBlock_; }
    int getBlockCount() const { return blockCount_; }
    int getDataLength() const { return static_cast<int>(packet_.size()) - 20; }
    const Bytes &encodePacket(Bytes &out) const override;

private:
    int remoteDiskId_ = 0, firstBlock_ = 0, blockCount_ = 0;
    // Room for the header and the block numbers, filled when sent, then the data.
    mutable Bytes packet_ = Bytes(20, 0);
};

class Heartbeat : public KlepPacket {
public:
    Heartbeat() : KlepPacket(KLEP_HEARTBEAT) {}
    const char *getDisplayMessage() const override { return "Heartbeat"; }
    Bytes encodePayload() const override { return {}; }
    int getPacketLength() const override { return 12; }
};

class ClientStatusMessage : public KlepPacket {
public:
    ClientStatusMessage(int remoteDiskId, int status)
        : KlepPacket(KLEP_CLIENT_STATUS), remoteDiskId_(remoteDiskId), status_(status) {}
    const char *getDisplayMessage() const override { return "Client Status"; }
    Bytes encodePayload() const override;
    int getPacketLength() const override { return 16; }
    Bytes encodeHeader() const override;
    int getStatus() const { return status_; }
    int getRemoteDiskId() const { return remoteDiskId_; }

private:
    int remoteDiskId_, status_;
};

class LoginResponse : public KlepPacket {
public:
    LoginResponse() : KlepPacket(KLEP_LOGIN_RESPONSE) {}
    const char *getDisplayMessage() const override { return "Login Response"; }
    Bytes encodePayload() const override { return {}; }
    void decode(const unsigned char *header, const unsigned char *payload, int length) override;
    int getLoginStatus() const { return status_; }
    int getFlags() const { return flags_; }

private:
    int status_ = 0, flags_ = 0;
    std::string userName_;
};

struct VDiskRecord {
    int type;
    int status;
    int capabilities;
};

class VDiskInfo : public KlepPacket {
public:
    VDiskInfo() : KlepPacket(KLEP_VDISK_INFO) {}
    const char *getDisplayMessage() const override { return "VDisk Info"; }
    Bytes encodePayload() const override { return {}; }
    void decode(const unsigned char *header, const unsigned char *payload, int length) override;
    int getCount() const { return static_cast<int>(records_.size()); }
    const VDiskRecord &getRecord(int i) const { return records_.at(i); }

private:
    std::vector<VDiskRecord> records_;
};

class ReadRequest : public KlepPacket {
public:
    ReadRequest() : KlepPacket(KLEP_READ_REQUEST) {}
    const char *getDisplayMessage() const override { return "Read Request"; }
    Bytes encodePayload() const override { return {}; }
    void decode(const unsigned char *header, const unsigned char *payload, int length) override;
    int getRemoteDiskId() const { return remoteDiskId_; }
    int getFirstBlock() const { return firstBlock_; }
    int getBlockCount() const { return blockCount_; }
    int getMaxBlocks() const { return maxBlocks_; }

private:
    int remoteDiskId_ = 0, firstBlock_ = 0, blockCount_ = 0, maxBlocks_ = 0;
};

class VDiskWrite : public KlepPacket {
public:
    VDiskWrite() : KlepPacket(KLEP_VDISK_WRITE) {}
    const char *getDisplayMessage() const override { return "VDisk Write"; }
    Bytes encodePayload() const override { throw "Not supported"; }
    void decode(const unsigned char *header, const unsigned char *payload, int length) override;
    int getRemoteDiskId() const { return remoteDiskId_; }
    int getFirstBlock() const { return firstBlock_; }
    int getBlockCount() const { return blockCount_; }
    int getDataLength() const { return static_cast<int>(data_.size()); }
    // Copies block count x block size bytes of the received data; false when fewer arrived.
    bool getData(unsigned char *buffer, int blockSize);

private:
    int remoteDiskId_ = 0, firstBlock_ = 0, blockCount_ = 0, blockSize_ = 0;
    Bytes data_;
};

class DeviceStatus : public KlepPacket {
public:
    DeviceStatus() : KlepPacket(KLEP_DEVICE_STATUS) {}
    const char *getDisplayMessage() const override { return "Device Status"; }
    Bytes encodePayload() const override { return {}; }
    int getPacketLength() const override { throw "Not supported yet."; }
    void decode(const unsigned char *header, const unsigned char *payload, int length) override;
    int getStatus() const { return status_; }
    int getRemoteDiskId() const { return remoteDiskId_; }

private:
    int status_ = 0, remoteDiskId_ = 0;
};

class PacketReceiver {
public:
    PacketReceiver() : payload_(1024) {}
    virtual ~PacketReceiver() = default;
    // One packet, or null for a type the client does not know (its payload is consumed).
    KlepPacket *receive(AInputStream &in, void *unused = nullptr);
    static KlepPacket *createPacket(int type);

private:
    unsigned char header_[KLEP_HEADER_LENGTH] = {};
    Bytes payload_;
};

} // namespace pondra
