// Feeds arbitrary bytes as the controller's side of a Klep session into the packet receiver, as the
// receive thread reads it: packet after packet until the stream ends or a packet is refused, then
// asks each decoded packet for what the request processor reads from it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "KlepPacket.h"

namespace {

class FuzzInput : public pondra::AInputStream {
public:
    FuzzInput(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    int read(void *buffer, int offset, int count) override {
        if (count < 0)
            return -1;
        size_t n = std::min(static_cast<size_t>(count), size_ - pos_);
        if (n == 0)
            return -1;
        memcpy(static_cast<char *>(buffer) + offset, data_ + pos_, n);
        pos_ += n;
        return static_cast<int>(n);
    }
    int readInt(int &) override { return -1; }
    int readShort(short &) override { return -1; }
    int readByte(char &) override { return -1; }
    int readFully(void *buffer, int offset, int count) override {
        if (count < 0 || static_cast<size_t>(count) > size_ - pos_)
            return -1;
        memcpy(static_cast<char *>(buffer) + offset, data_ + pos_, count);
        pos_ += count;
        return count;
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

void Inspect(pondra::KlepPacket &packet) {
    volatile int sink = packet.getPacketType() + packet.getPacketLength() + packet.getPayloadLength();
    if (auto *write = dynamic_cast<pondra::VDiskWrite *>(&packet)) {
        sink = sink + write->getRemoteDiskId() + write->getFirstBlock() + write->getBlockCount();
        // The block sizes a mapped drive uses; each copy must stay inside the buffer it is given.
        for (int blockSize : {512, 2048}) {
            long long need = static_cast<long long>(write->getBlockCount()) * blockSize;
            if (need < 0 || need > (1 << 22))
                continue;
            std::vector<unsigned char> buffer(static_cast<size_t>(need) + 1);
            sink = sink + write->getData(buffer.data(), blockSize);
        }
    }
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzInput in(data, size);
    pondra::PacketReceiver receiver;
    for (int i = 0; i < 64; ++i) {
        try {
            std::unique_ptr<pondra::KlepPacket> packet(receiver.receive(in));
            if (packet)
                Inspect(*packet);
        } catch (...) {
            break;
        }
    }
    return 0;
}
