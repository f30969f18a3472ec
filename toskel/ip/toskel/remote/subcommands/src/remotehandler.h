// Small pieces every remote handler uses: the subcommand check, the session
// behind the session place, an argtable2 table freed on every way out and a
// reply buffer wiped before it is freed.
#pragma once

#include <argtable2.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

#include "xmlhttp.h"

namespace remotehandler {

// True when argument 0 is exactly the handler's word.
inline bool IsSubcommand(int argc, char **argv, const char *word) {
    return argc > 0 && argv != nullptr && argv[0] != nullptr && std::strcmp(argv[0], word) == 0;
}

inline XmlHttpSession *SessionOf(XmlHttpSession **ppSession) {
    return ppSession != nullptr ? *ppSession : nullptr;
}

// An argtable2 option table of one call; its entries are freed on every way out.
class OptionTable {
public:
    OptionTable(std::initializer_list<void *> entries) : entries_(entries) {}
    ~OptionTable() { arg_freetable(entries_.data(), entries_.size()); }
    OptionTable(const OptionTable &) = delete;
    OptionTable &operator=(const OptionTable &) = delete;

    bool Built() { return arg_nullcheck(entries_.data()) == 0; }
    // True when the table was built and the words parse without error.
    bool Parse(int argc, char **argv) { return Built() && arg_parse(argc, argv, entries_.data()) == 0; }

private:
    std::vector<void *> entries_;
};

// A zero-filled buffer of one call; wiped before it is freed (a reply may
// carry a certificate request or key material).
struct Buffer {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    explicit Buffer(size_t n) : data(new (std::nothrow) char[n]()), size(data ? n : 0) {}
    ~Buffer() {
        if (data) {
            std::memset(data.get(), 0, size);
        }
    }
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;
    explicit operator bool() const { return data != nullptr; }
    char *get() const { return data.get(); }
    uint32_t capacity() const { return static_cast<uint32_t>(size); }
};

} // namespace remotehandler
