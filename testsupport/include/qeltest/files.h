// Files and folders of a test: a private temporary folder removed at the end,
// and whole-file reads and writes.
#ifndef QELTEST_FILES_H
#define QELTEST_FILES_H

#include <cstdio>
#include <string>

namespace qeltest {

// A private folder (mode 0700) under $TMPDIR or /tmp, removed with everything
// in it when the object goes, unless Keep() was called (to look at after a
// failure).
class TempDir {
public:
    // Where the folder is made: under $TMPDIR (/tmp when it is not set), or
    // under /tmp whatever $TMPDIR is, for a folder another user must reach
    // ($TMPDIR may be a folder of mode 0700).
    enum class Base { Tmpdir, Tmp };
    explicit TempDir(const std::string &prefix = "qeltest", Base base = Base::Tmpdir);
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    ~TempDir();

    const std::string &Path() const { return path_; }
    // Path() + "/" + name; the folder for `name` is created with Mkdir.
    std::string Sub(const std::string &name) const { return path_ + "/" + name; }
    std::string Mkdir(const std::string &name) const;
    bool Valid() const { return !path_.empty(); }
    void Keep() { keep_ = true; }

private:
    std::string path_;
    bool keep_ = false;
};

std::string ReadFile(const std::string &path);
bool WriteFile(const std::string &path, const std::string &bytes);
// Everything written to a stream so far (flushed, then read from its start), e.g. of a std::tmpfile().
std::string ReadStream(FILE *stream);

} // namespace qeltest

#endif
