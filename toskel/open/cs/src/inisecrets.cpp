// The removal of the secret lines of a configuration file (config -f -p).
#include "inisecrets.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "safewrite.h"
#include "toskelout.h"
#include "tracelog.h"

namespace {

// Traces keep the module name of the configuration engine, where this began.
const char kModule[] = "toskelconfig";

// 1 when an uncommented file line must go: it holds a password, or the
// caller's test names its key write-only.
bool SecretLine(const std::string &line, const std::string &section, ToskelConfigSecretKeyTest test, void *arg) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') {
        return false;
    }
    size_t lower = line.find("password");
    size_t upper = line.find("Password");
    size_t semi = line.find(';');
    if ((lower != std::string::npos || upper != std::string::npos)) {
        bool commentedLower = lower == std::string::npos || (semi != std::string::npos && semi < lower);
        bool commentedUpper = upper == std::string::npos || (semi != std::string::npos && semi < upper);
        if (!(commentedLower && commentedUpper)) {
            return true;
        }
    }
    if (test == nullptr || line[start] == ';' || line[start] == '[' || section.empty()) {
        return false;
    }
    size_t eq = line.find('=', start);
    if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
        return false;
    }
    std::string key = line.substr(start, eq - start);
    size_t keyEnd = key.find_last_not_of(" \t");
    key = (keyEnd == std::string::npos) ? std::string() : key.substr(0, keyEnd + 1);
    return test(arg, section.c_str(), key.c_str()) != 0;
}

} // namespace

int ToskelConfigRewriteResult(int result, int rewrite) {
    // A file that could not be rewritten keeps its secrets: a failure.
    return result != 0 || rewrite == 0 ? result : 1;
}

int ToskelConfigRemovePasswordsFromFile(const char *path) {
    return ToskelConfigRemovePasswordsFromFileEx(path, nullptr, nullptr);
}

int ToskelConfigRemovePasswordsFromFileEx(const char *path, ToskelConfigSecretKeyTest test, void *arg) {
    if (path == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    // The file is rewritten by the safe-write rule: a link the caller or root
    // owns leads to its target, rewritten in the target's folder; any other
    // link, a device or a FIFO is refused.
    SafeWriteFile *out = SafeWriteOpen(path, SAFEWRITE_REGULAR_ONLY);
    if (out == nullptr) {
        if (errno == ENOENT) {
            return 17; // nothing to rewrite (the reading has said so)
        }
        if (errno == EEXIST) {
            return 0; // another user's file in a shared folder: left to its owner, silently
        }
        ToskelError("Unable to open config file for writing.");
        return 17;
    }
    // What is read is the file the rewrite replaces (never through a link).
    const int inFd = open(SafeWriteTarget(out), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info;
    FILE *in = nullptr;
    if (inFd >= 0 && fstat(inFd, &info) == 0 && S_ISREG(info.st_mode)) {
        in = fdopen(inFd, "rb");
    }
    if (in == nullptr) {
        const bool missing = inFd < 0 && errno == ENOENT;
        if (inFd >= 0) {
            close(inFd);
        }
        SafeWriteAbort(out);
        if (missing) {
            return 17;
        }
        ToskelError("Unable to open config file for writing.");
        return 17;
    }
    bool dropped = false;
    bool writeFailed = false;
    std::string section;
    char *line = nullptr;
    size_t capacity = 0;
    ssize_t length;
    while (!writeFailed && (length = getline(&line, &capacity, in)) >= 0) {
        std::string text(line, static_cast<size_t>(length));
        std::string body = text;
        while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) {
            body.pop_back();
        }
        size_t start = body.find_first_not_of(" \t");
        if (start != std::string::npos && body[start] == '[') {
            size_t close = body.find(']', start);
            section = body.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
        }
        if (SecretLine(body, section, test, arg)) {
            dropped = true;
            continue;
        }
        if (std::fwrite(text.data(), 1, text.size(), SafeWriteStream(out)) != text.size()) {
            writeFailed = true;
        }
    }
    std::free(line);
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    if (writeFailed || readFailed) {
        SafeWriteAbort(out);
        ToskelError("Unable to open config file for writing.");
        return 17;
    }
    if (!dropped) {
        SafeWriteAbort(out); // nothing to remove: the file stays as it is
        return 0;
    }
    if (SafeWriteCommit(out) != 0) {
        ToskelError("Unable to open config file for writing.");
        return 17;
    }
    return 0;
}
