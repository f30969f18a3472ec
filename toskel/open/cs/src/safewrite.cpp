// Safe writing of a file for a user: temporary file and rename, links only
// when the caller or root owns them, devices and FIFOs in place, no file or
// FIFO that another user has put in a shared folder; and the same checks for
// a file written in place.
#include "safewrite.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

struct SafeWriteFile {
    FILE *stream = nullptr;
    bool inPlace = false;
    std::string target; // the path replaced (or written in place)
    std::string temp;   // the temporary file, empty in place
};

namespace {

// Links followed at most, as the kernel does.
constexpr int kMaxLinks = 40;

enum class Kind { Create, Replace, InPlace, InPlaceThroughLink };

struct Resolved {
    Kind kind = Kind::Create;
    std::string target;
    struct stat info {};
    // What the open must find: the status of the path's last part (for a
    // link of /proc/<pid>/fd, of the open file it names).
    struct stat judged {};
};

// Times a path is looked at again when it changed between the look and the
// open, before the open is given up.
constexpr int kMaxJudgements = 5;

std::string FolderOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool OwnedByCallerOrRoot(const struct stat &info) {
    return info.st_uid == 0 || info.st_uid == geteuid();
}

bool WrittenInPlace(mode_t mode) {
    return S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode);
}

// The kernel's rule for shared folders: in a sticky folder that others may
// write, an existing file or FIFO is used only when it belongs to the caller
// or to the folder's owner, so that nobody can plant one there to receive
// what is written for somebody else.  False with errno set (EEXIST).
bool SharedFolderAllows(const std::string &target, const struct stat &info) {
    if ((!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) || info.st_uid == geteuid()) {
        return true;
    }
    struct stat folder;
    if (stat(FolderOf(target).c_str(), &folder) != 0) {
        return false;
    }
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    if ((folder.st_mode & kShared) != kShared || folder.st_uid == info.st_uid) {
        return true;
    }
    errno = EEXIST;
    return false;
}

// Walks the path's links by the rules; false with errno set on refusal.
// With SAFEWRITE_NO_LINKS every link is refused (ELOOP).
bool Resolve(const char *path, unsigned flags, Resolved *out) {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        if (lstat(current.c_str(), &out->info) != 0) {
            if (errno != ENOENT || current.empty()) {
                return false;
            }
            out->kind = Kind::Create;
            out->target = current;
            return true;
        }
        out->judged = out->info;
        const mode_t mode = out->info.st_mode;
        if (S_ISREG(mode)) {
            out->kind = Kind::Replace;
            out->target = current;
            return SharedFolderAllows(current, out->info);
        }
        if (WrittenInPlace(mode)) {
            if ((flags & SAFEWRITE_REGULAR_ONLY) != 0) {
                errno = EINVAL;
                return false;
            }
            out->kind = Kind::InPlace;
            out->target = current;
            // Checked before the open, which waits for a FIFO's reader.
            return SharedFolderAllows(current, out->info);
        }
        if (!S_ISLNK(mode)) {
            errno = S_ISDIR(mode) ? EISDIR : EINVAL;
            return false;
        }
        if ((flags & SAFEWRITE_NO_LINKS) != 0) {
            errno = ELOOP;
            return false;
        }
        if (!OwnedByCallerOrRoot(out->info)) {
            errno = EACCES;
            return false;
        }
        char buffer[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), buffer, sizeof(buffer));
        if (length < 0) {
            return false;
        }
        if (static_cast<size_t>(length) >= sizeof(buffer) || length == 0) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::string next(buffer, static_cast<size_t>(length));
        if (next[0] != '/') {
            next = FolderOf(current) + "/" + next;
        }
        struct stat nextInfo;
        if (lstat(next.c_str(), &nextInfo) != 0 && errno == ENOENT) {
            // The kernel still finds what a link of /proc/<pid>/fd names
            // ("pipe:[…]", a deleted file): that open file is written in place.
            struct stat followed;
            if (stat(current.c_str(), &followed) == 0) {
                if (S_ISDIR(followed.st_mode) || (flags & SAFEWRITE_REGULAR_ONLY) != 0) {
                    errno = S_ISDIR(followed.st_mode) ? EISDIR : EINVAL;
                    return false;
                }
                out->kind = Kind::InPlaceThroughLink;
                out->target = current;
                out->judged = followed;
                return true;
            }
        }
        current = next;
    }
    errno = ELOOP;
    return false;
}

// Closes a descriptor, keeping errno.
void CloseKeepingErrno(int fd) {
    const int saved = errno;
    close(fd);
    errno = saved;
}

bool SameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The result of an open of a judged path.
enum class Opened { Done, Failed, Changed };

// Opens the resolved path to be written in place (`access`: O_WRONLY or
// O_RDWR, `extra`: O_APPEND), so that no open waits before what it opened
// is known to be what was judged:
//   - a name that was missing is made, and only made (O_EXCL), with `mode`;
//   - an existing name that was not a FIFO is opened without waiting
//     (O_NONBLOCK) and is blocking again once it is found the same;
//   - a FIFO that passed the rules is opened as it is (the open waits for
//     its reader) and compared after the open.
// What was opened must be the file that was looked at (Changed when it is
// not, or when the name was made or removed meanwhile), and is judged by the
// rules again; its status is left in `opened`.  errno is set unless Done.
Opened OpenInPlace(const Resolved &resolved, int access, int extra, mode_t mode, int *fd, struct stat *opened) {
    const int follow = resolved.kind == Kind::InPlaceThroughLink ? 0 : O_NOFOLLOW;
    int how = access | O_NOCTTY | O_CLOEXEC | follow | extra;
    const bool fifo = resolved.kind != Kind::Create && S_ISFIFO(resolved.judged.st_mode);
    if (resolved.kind == Kind::Create) {
        how |= O_CREAT | O_EXCL;
    } else if (!fifo) {
        how |= O_NONBLOCK;
    }
    *fd = open(resolved.target.c_str(), how, mode);
    if (*fd < 0) {
        // made, removed, or put in as a FIFO without a reader since the look
        if (errno == EEXIST || errno == ENOENT || errno == ENXIO || (errno == ELOOP && follow != 0)) {
            return Opened::Changed;
        }
        return Opened::Failed;
    }
    if (fstat(*fd, opened) != 0) {
        CloseKeepingErrno(*fd);
        return Opened::Failed;
    }
    if (resolved.kind != Kind::Create && !SameFile(*opened, resolved.judged)) {
        close(*fd);
        errno = EAGAIN;
        return Opened::Changed;
    }
    if (!SharedFolderAllows(resolved.target, *opened)) {
        CloseKeepingErrno(*fd);
        return Opened::Failed;
    }
    if ((how & O_NONBLOCK) != 0) {
        const int flags = fcntl(*fd, F_GETFL);
        if (flags < 0 || fcntl(*fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            CloseKeepingErrno(*fd);
            return Opened::Failed;
        }
    }
    return Opened::Done;
}

// Looks at the path by the rules and, for a name written in place (always
// with `inPlaceOnly`; else a device, a FIFO or an open file of
// /proc/<pid>/fd), opens it with OpenInPlace.  A path that changes between
// the look and the open is looked at again, kMaxJudgements times at most.
// The descriptor, or -1: with errno set on failure, with errno 0 when the
// path is to be replaced (not written in place) as `resolved` says.
int JudgeAndOpen(const char *path, unsigned flags, bool inPlaceOnly, int access, int extra, mode_t mode,
                 Resolved *resolved, struct stat *opened) {
    int lastError = EAGAIN;
    for (int judgement = 0; judgement < kMaxJudgements; ++judgement) {
        *resolved = Resolved();
        if (!Resolve(path, inPlaceOnly ? (flags & SAFEWRITE_NO_LINKS) : flags, resolved)) {
            return -1;
        }
        const bool inPlace = resolved->kind == Kind::InPlace || resolved->kind == Kind::InPlaceThroughLink;
        if (!inPlaceOnly && !inPlace) {
            errno = 0;
            return -1;
        }
        int fd = -1;
        switch (OpenInPlace(*resolved, access, extra, mode, &fd, opened)) {
        case Opened::Done:
            return fd;
        case Opened::Failed:
            return -1;
        case Opened::Changed:
            lastError = errno;
            break;
        }
    }
    errno = lastError;
    return -1;
}

// Closes and removes a temporary file, keeping errno.
void DropTemp(int fd, const std::string &temp) {
    const int saved = errno;
    if (fd >= 0) {
        close(fd);
    }
    unlink(temp.c_str());
    errno = saved;
}

// Makes the temporary file beside the target, with the old file's owner and
// mode (a new file stays 0600); -1 with errno set.
int MakeTemp(const Resolved &resolved, std::string *temp) {
    // The name is kept short enough for any file system.
    *temp = FolderOf(resolved.target) + "/." + NameOf(resolved.target).substr(0, 200) + ".XXXXXX";
    const int fd = mkostemp(temp->data(), O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (resolved.kind == Kind::Replace) {
        struct stat made;
        if (fstat(fd, &made) != 0) {
            DropTemp(fd, *temp);
            return -1;
        }
        if ((made.st_uid != resolved.info.st_uid || made.st_gid != resolved.info.st_gid) &&
            fchown(fd, resolved.info.st_uid, resolved.info.st_gid) != 0) {
            DropTemp(fd, *temp);
            return -1;
        }
        if (fchmod(fd, resolved.info.st_mode & 07777) != 0) {
            DropTemp(fd, *temp);
            return -1;
        }
    }
    return fd;
}

// Syncs the folder of a renamed file, so that the rename itself lasts.
void SyncFolder(const std::string &target) {
    const int fd = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)fsync(fd);
        close(fd);
    }
}

} // namespace

extern "C" SafeWriteFile *SafeWriteOpen(const char *path, unsigned flags) {
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    Resolved resolved;
    struct stat opened;
    int fd = JudgeAndOpen(path, flags, false, O_WRONLY, 0, 0666, &resolved, &opened);
    if (fd < 0 && errno != 0) {
        return nullptr;
    }
    auto *file = new (std::nothrow) SafeWriteFile;
    if (file == nullptr) {
        if (fd >= 0) {
            close(fd);
        }
        errno = ENOMEM;
        return nullptr;
    }
    file->target = resolved.target;
    if (fd >= 0) {
        file->inPlace = true;
    } else {
        fd = MakeTemp(resolved, &file->temp);
    }
    if (fd >= 0) {
        file->stream = fdopen(fd, "wb");
        if (file->stream == nullptr) {
            if (file->inPlace) {
                CloseKeepingErrno(fd);
            } else {
                DropTemp(fd, file->temp);
            }
        }
    }
    if (file->stream == nullptr) {
        const int saved = errno;
        delete file;
        errno = saved;
        return nullptr;
    }
    return file;
}

extern "C" FILE *SafeWriteStream(SafeWriteFile *file) {
    return file != nullptr ? file->stream : nullptr;
}

extern "C" const char *SafeWriteTarget(SafeWriteFile *file) {
    return file != nullptr ? file->target.c_str() : nullptr;
}

extern "C" int SafeWriteCommit(SafeWriteFile *file) {
    if (file == nullptr) {
        errno = EINVAL;
        return -1;
    }
    int error = 0;
    if (std::fflush(file->stream) != 0 || std::ferror(file->stream) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (error == 0 && !file->inPlace && fsync(fileno(file->stream)) != 0) {
        error = errno;
    }
    if (std::fclose(file->stream) != 0 && error == 0) {
        error = errno;
    }
    if (!file->inPlace) {
        if (error == 0 && std::rename(file->temp.c_str(), file->target.c_str()) != 0) {
            error = errno;
        }
        if (error != 0) {
            unlink(file->temp.c_str());
        } else {
            SyncFolder(file->target);
        }
    }
    delete file;
    errno = error;
    return error == 0 ? 0 : -1;
}

extern "C" void SafeWriteAbort(SafeWriteFile *file) {
    if (file == nullptr) {
        return;
    }
    const int saved = errno;
    std::fclose(file->stream);
    if (!file->inPlace) {
        unlink(file->temp.c_str());
    }
    delete file;
    errno = saved;
}

extern "C" int SafeWriteWhole(const char *path, const void *data, size_t size, unsigned flags) {
    SafeWriteFile *file = SafeWriteOpen(path, flags);
    if (file == nullptr) {
        return SAFEWRITE_ERR_OPEN;
    }
    if (size > 0 && std::fwrite(data, 1, size, file->stream) != size) {
        SafeWriteAbort(file);
        return SAFEWRITE_ERR_WRITE;
    }
    return SafeWriteCommit(file) == 0 ? SAFEWRITE_OK : SAFEWRITE_ERR_WRITE;
}

extern "C" int SafeWriteOpenInPlaceFd(const char *path, unsigned flags, int access, mode_t mode) {
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return -1;
    }
    if (access != O_WRONLY && access != O_RDWR) {
        errno = EINVAL;
        return -1;
    }
    const bool append = (flags & SAFEWRITE_APPEND) != 0;
    Resolved resolved;
    struct stat opened;
    const int fd = JudgeAndOpen(path, flags, true, access, append ? O_APPEND : 0, mode, &resolved, &opened);
    if (fd < 0) {
        return -1;
    }
    // Emptied only once the file is known to be one that may be written.
    if (!append && S_ISREG(opened.st_mode) && ftruncate(fd, 0) != 0) {
        CloseKeepingErrno(fd);
        return -1;
    }
    return fd;
}

extern "C" FILE *SafeWriteOpenInPlace(const char *path, unsigned flags) {
    const bool append = (flags & SAFEWRITE_APPEND) != 0;
    const int fd = SafeWriteOpenInPlaceFd(path, flags, O_WRONLY, 0666);
    if (fd < 0) {
        return nullptr;
    }
    FILE *stream = fdopen(fd, append ? "ab" : "wb");
    if (stream == nullptr) {
        CloseKeepingErrno(fd);
    }
    return stream;
}
