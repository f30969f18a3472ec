#include "KlepPacket.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace pondra {

const char *const KLEP_BAD_LENGTH = "Protocol error, bad KLEP packet length.";

void KlepPacket::encodeShort(unsigned char *b, int pos, int value) {
    AInteger::encodeShort(b, pos, value);
}
void KlepPacket::encodeInt(unsigned char *b, int pos, int value) {
    AInteger::encodeInt(b, pos, value);
}
int KlepPacket::decodeShort(const unsigned char *b, int pos) {
    return static_cast<uint16_t>(AInteger::decodeShort(b, pos));
}
int KlepPacket::decodeInt(const unsigned char *b, int pos) {
    return AInteger::decodeInt(b, pos);
}
void KlepPacket::encodeString(unsigned char *b, int pos, const std::string &text) {
    memcpy(b + pos, text.data(), text.size());
}

Bytes KlepPacket::encodeHeader() const {
    Bytes h(KLEP_HEADER_LENGTH, 0);
    memcpy(h.data(), "KLEP", 4);
    encodeInt(h.data(), 4, getPacketLength());
    encodeShort(h.data(), 8, type_);
    encodeShort(h.data(), 10, type_ == KLEP_GET_VDISK_INFO ? 0xFFFF : 0);
    return h;
}

void KlepPacket::decodeHeader(const unsigned char *header) {
    type_ = decodeShort(header, 8);
    length_ = decodeInt(header, 4);
}

void KlepPacket::decode(const unsigned char *header, const unsigned char *, int) {
    decodeHeader(header);
}

const Bytes &KlepPacket::encodePacket(Bytes &out) const {
    out = encodeHeader();
    Bytes payload = encodePayload();
    if (!payload.empty())
        out.insert(out.end(), payload.begin(), payload.begin() + getPayloadLength());
    return out;
}

namespace {
Bytes headerWithId(const KlepPacket &p, int id) {
    Bytes h = p.KlepPacket::encodeHeader();
    KlepPacket::encodeShort(h.data(), 10, id);
    return h;
}
void needPayload(int length, int need) {
    if (length - KLEP_HEADER_LENGTH < need)
        throw KLEP_BAD_LENGTH;
}
} // namespace

// ---------------------------------------------------------------- to the controller

void LoginMessage::setCredentials(const std::string &name, const unsigned char *bytes, int length) {
    userName_ = name;
    memset(auth_, 0, sizeof auth_);
    if (bytes && length > 0)
        memcpy(auth_, bytes, std::min<int>(length, sizeof auth_));
}

Bytes LoginMessage::encodePayload() const {
    if (userName_.size() > 95)
        throw "Invalid username specified for login request.";
    Bytes p(141, 0);
    encodeInt(p.data(), 0, static_cast<int>(userName_.size()));
    encodeString(p.data(), 1, userName_);
    memcpy(p.data() + 97, auth_, 32);
    memcpy(p.data() + 129, ripId_, 8);
    p[137] = static_cast<unsigned char>(portId_);
    p[138] = static_cast<unsigned char>(channelId_);
    p[139] = 0;
    p[140] = preempt_ ? 1 : 0;
    return p;
}

void VDiskRequest::setTOC(const unsigned char *bytes, int offset, int size) {
    toc_.assign(bytes + offset, bytes + offset + size);
}

Bytes VDiskRequest::encodePayload() const {
    Bytes p(12 + toc_.size(), 0);
    encodeInt(p.data(), 0, blockSize_);
    encodeInt(p.data(), 4, capacity_);
    p[8] = static_cast<unsigned char>(driveFlags_);
    p[9] = static_cast<unsigned char>(blockLimit_);
    encodeShort(p.data(), 10, static_cast<int>(toc_.size()));
    std::copy(toc_.begin(), toc_.end(), p.begin() + 12);
    return p;
}

Bytes VDiskRequest::encodeHeader() const {
    return headerWithId(*this, remoteDiskId_);
}

Bytes VDiskRequest2::encodePayload() const {
    Bytes p(14, 0);
    encodeInt(p.data(), 0, blockSize_);
    encodeInt(p.data(), 4, capacity_);
    p[8] = static_cast<unsigned char>(driveFlags_);
    p[9] = static_cast<unsigned char>(blockLimit_);
    encodeShort(p.data(), 10, cylinders_);
    p[12] = static_cast<unsigned char>(heads_);
    p[13] = static_cast<unsigned char>(sectors_);
    return p;
}

Bytes VDiskRequest2::encodeHeader() const {
    return headerWithId(*this, remoteDiskId_);
}

Bytes VDiskRelease::encodeHeader() const {
    return headerWithId(*this, remoteDiskId_);
}

void VDiskRelease::decodeHeader(const unsigned char *header) {
    KlepPacket::decodeHeader(header);
    remoteDiskId_ = decodeShort(header, 10);
}

namespace {
// Buffers of read answers already sent, kept for the next answers: a buffer used again needs
// neither fresh pages nor filling with zeros.
class AnswerBuffers {
public:
    Bytes take() {
        std::lock_guard<std::mutex> g(lock_);
        if (free_.empty())
            return {};
        Bytes b = std::move(free_.back());
        free_.pop_back();
        return b;
    }
    void give(Bytes &&b) {
        if (b.capacity() < kSmallest)
            return;
        std::lock_guard<std::mutex> g(lock_);
        if (free_.size() < kKept)
            free_.push_back(std::move(b));
    }

private:
    static constexpr size_t kSmallest = 64 * 1024;
    static constexpr size_t kKept = 4;
    std::mutex lock_;
    std::vector<Bytes> free_;
};

// Never destroyed: answers may still be freed while the process ends.
AnswerBuffers &answerBuffers() {
    static AnswerBuffers *buffers = new AnswerBuffers();
    return *buffers;
}
} // namespace

ReadResponse::~ReadResponse() {
    answerBuffers().give(std::move(packet_));
}

void ReadResponse::setData(const unsigned char *bytes, long offset, int size) {
    unsigned char *to = reserveData(size);
    if (size > 0)
        memcpy(to, bytes + offset, static_cast<size_t>(size));
}

unsigned char *ReadResponse::reserveData(int size) {
    size_t want = 20 + static_cast<size_t>(size);
    if (packet_.capacity() < want) {
        Bytes kept = answerBuffers().take();
        if (kept.capacity() >= want)
            packet_.swap(kept);
    }
    packet_.resize(want);
    return packet_.data() + 20;
}

void ReadResponse::keepData(int size) {
    if (size >= 0 && 20 + static_cast<size_t>(size) < packet_.size())
        packet_.resize(20 + static_cast<size_t>(size));
}

const Bytes &ReadResponse::encodePacket(Bytes &) const {
    Bytes h = encodeHeader();
    std::copy(h.begin(), h.end(), packet_.begin());
    encodeInt(packet_.data(), 12, firstBlock_);
    encodeInt(packet_.data(), 16, blockCount_);
    return packet_;
}

Bytes ReadResponse::encodePayload() const {
    Bytes scratch;
    const Bytes &all = encodePacket(scratch);
    return Bytes(all.begin() + KLEP_HEADER_LENGTH, all.end());
}

Bytes ReadResponse::encodeHeader() const {
    return headerWithId(*this, remoteDiskId_);
}

Bytes ClientStatusMessage::encodePayload() const {
    Bytes p(4, 0);
    encodeInt(p.data(), 0, status_);
    return p;
}

Bytes ClientStatusMessage::encodeHeader() const {
    return headerWithId(*this, remoteDiskId_);
}

// ---------------------------------------------------------------- from the controller

void LoginResponse::decode(const unsigned char *header, const unsigned char *payload, int length) {
    decodeHeader(header);
    needPayload(length, 2);
    status_ = payload[0];
    flags_ = payload[1];
}

void VDiskInfo::decode(const unsigned char *header, const unsigned char *payload, int length) {
    decodeHeader(header);
    needPayload(length, 2);
    int n = decodeShort(payload, 0);
    needPayload(length, 2 + 4 * n);
    records_.clear();
    for (int i = 0; i < n; ++i) {
        const unsigned char *r = payload + 2 + 4 * i;
        records_.push_back({r[0], r[1], decodeShort(r, 2)});
    }
}

void ReadRequest::decode(const unsigned char *header, const unsigned char *payload, int length) {
    decodeHeader(header);
    needPayload(length, 12);
    remoteDiskId_ = decodeShort(header, 10);
    firstBlock_ = decodeInt(payload, 0);
    blockCount_ = decodeInt(payload, 4);
    maxBlocks_ = decodeInt(payload, 8);
}

void VDiskWrite::decode(const unsigned char *header, const unsigned char *payload, int length) {
    decodeHeader(header);
    needPayload(length, 8);
    remoteDiskId_ = decodeShort(header, 10);
    firstBlock_ = decodeInt(payload, 0);
    blockCount_ = decodeInt(payload, 4);
    data_.assign(payload + 8, payload + (length - KLEP_HEADER_LENGTH));
}

bool VDiskWrite::getData(unsigned char *buffer, int blockSize) {
    blockSize_ = blockSize;
    long long want = static_cast<long long>(blockCount_) * blockSize;
    if (blockCount_ < 0 || blockSize <= 0 || want > static_cast<long long>(data_.size()))
        return false;
    memcpy(buffer, data_.data(), static_cast<size_t>(want));
    return true;
}

void DeviceStatus::decode(const unsigned char *header, const unsigned char *payload, int length) {
    KlepPacket::decodeHeader(header);
    needPayload(length, 4);
    remoteDiskId_ = decodeShort(header, 10);
    status_ = decodeInt(payload, 0);
}

// ---------------------------------------------------------------- receiver

KlepPacket *PacketReceiver::createPacket(int type) {
    switch (type) {
    case KLEP_LOGIN_RESPONSE:
        return new LoginResponse();
    case KLEP_VDISK_INFO:
        return new VDiskInfo();
    case KLEP_VDISK_RELEASE_IN:
        return new VDiskRelease(KLEP_VDISK_RELEASE_IN);
    case KLEP_READ_REQUEST:
        return new ReadRequest();
    case KLEP_VDISK_WRITE:
        return new VDiskWrite();
    case KLEP_DEVICE_STATUS:
        return new DeviceStatus();
    default:
        PTRACE(2, "%s Unknown message type: (0x%x)\n", "PacketReceiver::createPacket", type);
        return nullptr;
    }
}

KlepPacket *PacketReceiver::receive(AInputStream &in, void *) {
    if (in.readFully(header_, 0, KLEP_HEADER_LENGTH) == -1)
        throw "Socket Closed by peer.";
    if (memcmp(header_, "KLEP", 4) != 0)
        throw "Bad magic string while reading KLEP packet.";
    int type = KlepPacket::decodeShort(header_, 8);
    int length = KlepPacket::decodeInt(header_, 4);
    if (length < KLEP_HEADER_LENGTH)
        throw KLEP_BAD_LENGTH;
    int payloadSize = length - KLEP_HEADER_LENGTH;
    if (payloadSize > static_cast<int>(payload_.size())) {
        if (length > KLEP_MAX_PACKET_LENGTH)
            throw length;
        payload_.assign(payloadSize, 0);
    }
    if (payloadSize > 0 && in.readFully(payload_.data(), 0, payloadSize) == -1)
        throw "Socket Closed by peer.";
    std::unique_ptr<KlepPacket> p(createPacket(type));
    if (p)
        p->decode(header_, payload_.data(), length);
    PTRACE(2, "%s received type 0x%x length %i\n", "PacketReceiver::receive", type, length);
    return p.release();
}

} // namespace pondra
