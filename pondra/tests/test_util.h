// Small helpers shared by pondra's tests.
#pragma once
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ASocket.h"

namespace pondra_test {

using Bytes = std::vector<unsigned char>;

// A folder of its own, removed at the end.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/pondra-test-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() {
        std::string cmd = "rm -rf '" + path_ + "'";
        if (system(cmd.c_str()) != 0) {
        }
    }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

inline void writeFile(const std::string &path, const Bytes &data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline Bytes readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline Bytes pattern(size_t n, unsigned seed) {
    Bytes b(n);
    unsigned x = seed * 2654435761u + 1;
    for (auto &c : b) {
        x = x * 1103515245u + 12345u;
        c = static_cast<unsigned char>(x >> 16);
    }
    return b;
}

// An input stream over a fixed byte block.
class MemoryInput : public pondra::AInputStream {
public:
    explicit MemoryInput(Bytes data) : data_(std::move(data)) {}
    int read(void *buffer, int offset, int count) override {
        int n = std::min<int>(count, static_cast<int>(data_.size() - pos_));
        memcpy(static_cast<char *>(buffer) + offset, data_.data() + pos_, n);
        pos_ += n;
        return n;
    }
    int readInt(int &) override { return -1; }
    int readShort(short &) override { return -1; }
    int readByte(char &) override { return -1; }
    int readFully(void *buffer, int offset, int count) override {
        if (count < 0 || pos_ + static_cast<size_t>(count) > data_.size())
            return -1;
        memcpy(static_cast<char *>(buffer) + offset, data_.data() + pos_, count);
        pos_ += count;
        return count;
    }
    size_t position() const { return pos_; }

private:
    Bytes data_;
    size_t pos_ = 0;
};

inline Bytes be32(int v) {
    uint32_t u = static_cast<uint32_t>(v);
    return {static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
            static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
}

inline Bytes klep(int type, int id, const Bytes &payload, int length = -1) {
    Bytes b{'K', 'L', 'E', 'P'};
    Bytes l = be32(length >= 0 ? length : 12 + static_cast<int>(payload.size()));
    b.insert(b.end(), l.begin(), l.end());
    b.push_back(static_cast<unsigned char>(type >> 8));
    b.push_back(static_cast<unsigned char>(type));
    b.push_back(static_cast<unsigned char>(id >> 8));
    b.push_back(static_cast<unsigned char>(id));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

inline Bytes dropLast(Bytes b, size_t n) {
    b.resize(b.size() > n ? b.size() - n : 0);
    return b;
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace pondra_test
