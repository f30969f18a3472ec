/*
 * Creates temporary folders that are deleted with their TempDir object, and reads and writes whole
 * files as byte strings.
 */
#include "qeltest/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace qeltest {

TempDir::TempDir(const std::string &prefix, Base base) {
    const char *tmpdir = base == Base::Tmpdir ? std::getenv("TMPDIR") : nullptr;
    std::string tmpl = std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    // mkdtemp overwrites the X's in place, hence the writable copy with its own NUL. On failure
    // path_ stays empty and the destructor removes nothing.
    if (mkdtemp(buf.data()) != nullptr) {
        path_ = buf.data();
    }
}

TempDir::~TempDir() {
    if (!path_.empty() && !keep_) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
}

std::string TempDir::Mkdir(const std::string &name) const {
    std::error_code ec;
    std::filesystem::create_directories(Sub(name), ec);
    return Sub(name);
}

std::string ReadFile(const std::string &path) {
    // A file that cannot be opened reads as an empty string, which the polling callers take as not
    // written yet.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string ReadStream(FILE *stream) {
    std::string text;
    if (stream == nullptr || std::fflush(stream) != 0)
        return text;
    std::rewind(stream);
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, stream)) > 0)
        text.append(buf, n);
    return text;
}

bool WriteFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushing first brings a late write error, such as a full disk, into the returned state.
    return static_cast<bool>(out.flush());
}

} // namespace qeltest
