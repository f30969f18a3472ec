// Safe writing of a file for a user: temporary file and rename, the owners of
// links, devices and FIFOs, files of other users in shared folders, failures
// that leave the old file; and the same checks for a file written in place.
#include "qeltest/files.h"
#include "qeltest/process.h"
#include "safewrite.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kOtherUser = 12345;

class SafeWrite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.Valid());
        dir_ = tmp_.Path();
    }
    // Folders a case made read-only become writable again, so that the
    // temporary folder can be removed.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
            }
        }
    }
    std::string Path(const std::string &name) const { return dir_ + "/" + name; }
    static void Put(const std::string &path, const std::string &content) { qeltest::WriteFile(path, content); }
    static std::string Get(const std::string &path) { return qeltest::ReadFile(path); }
    // The names in a folder: a left temporary file shows here.
    static std::set<std::string> Names(const std::string &folder) {
        std::set<std::string> names;
        DIR *d = opendir(folder.c_str());
        if (d == nullptr) {
            return names;
        }
        while (dirent *e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
                names.insert(e->d_name);
            }
        }
        closedir(d);
        return names;
    }
    static int Write(const std::string &path, const std::string &text, unsigned flags = 0) {
        return SafeWriteWhole(path.c_str(), text.data(), text.size(), flags);
    }
    qeltest::TempDir tmp_{"cs_safewrite"};
    std::string dir_;
};

struct stat Stat(const std::string &path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

TEST_F(SafeWrite, RegularFileIsReplacedKeepingModeAndOwner) {
    const std::string file = Path("export.ini");
    Put(file, "old text that is longer than the new one\n");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(file.c_str(), kOtherUser, kOtherUser), 0);
    }
    const ino_t before = Stat(file).st_ino;

    EXPECT_EQ(Write(file, "new\n"), SAFEWRITE_OK);
    EXPECT_EQ(Get(file), "new\n");
    const struct stat after = Stat(file);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(after.st_uid, kOtherUser);
        EXPECT_EQ(after.st_gid, kOtherUser);
    }
    EXPECT_NE(after.st_ino, before); // a new file took the name: the old one was never cut
    EXPECT_EQ(Names(dir_), std::set<std::string>{"export.ini"});
}

TEST_F(SafeWrite, NewFileIsPrivateWhateverTheMask) {
    const mode_t mask = umask(0);
    EXPECT_EQ(Write(Path("new.ini"), "text"), SAFEWRITE_OK);
    umask(mask);
    EXPECT_EQ(Get(Path("new.ini")), "text");
    EXPECT_EQ(Stat(Path("new.ini")).st_mode & 07777, 0600u);
    EXPECT_EQ(Names(dir_), std::set<std::string>{"new.ini"});

    // A folder that does not exist: nothing is made.
    EXPECT_EQ(Write(Path("no/such/new.ini"), "text"), SAFEWRITE_ERR_OPEN);
}

TEST_F(SafeWrite, LinkOfTheCallerLeadsToItsTargetInTheTargetsFolder) {
    ASSERT_EQ(mkdir(Path("real").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(Path("links").c_str(), 0700), 0);
    const std::string target = Path("real/config.ini");
    Put(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0604), 0);
    // A relative link to a relative link: each is read from its own folder.
    ASSERT_EQ(symlink("../real/config.ini", Path("links/second").c_str()), 0);
    ASSERT_EQ(symlink("second", Path("links/first").c_str()), 0);

    SafeWriteFile *file = SafeWriteOpen(Path("links/first").c_str(), 0);
    ASSERT_NE(file, nullptr) << std::strerror(errno);
    EXPECT_EQ(std::string(SafeWriteTarget(file)), Path("links/../real/config.ini"));
    std::fputs("new", SafeWriteStream(file));
    EXPECT_EQ(SafeWriteCommit(file), 0);

    EXPECT_EQ(Get(target), "new");
    EXPECT_EQ(Stat(target).st_mode & 07777, 0604u);
    EXPECT_TRUE(S_ISLNK(Stat(Path("links/first")).st_mode));
    EXPECT_TRUE(S_ISLNK(Stat(Path("links/second")).st_mode));
    EXPECT_EQ(Names(Path("real")), std::set<std::string>{"config.ini"});
    EXPECT_EQ(Names(Path("links")), (std::set<std::string>{"first", "second"}));

    // A link to nothing yet: the target is made, private.
    ASSERT_EQ(symlink("../real/made.ini", Path("links/dangling").c_str()), 0);
    EXPECT_EQ(Write(Path("links/dangling"), "made"), SAFEWRITE_OK);
    EXPECT_EQ(Get(Path("real/made.ini")), "made");
    EXPECT_EQ(Stat(Path("real/made.ini")).st_mode & 07777, 0600u);

    // Links that go round.
    ASSERT_EQ(symlink("loop", Path("loop").c_str()), 0);
    EXPECT_EQ(SafeWriteOpen(Path("loop").c_str(), 0), nullptr);
    EXPECT_EQ(errno, ELOOP);
}

TEST_F(SafeWrite, LinkOfAnotherUserIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs the super-user to give a link away";
    }
    const std::string target = Path("victim");
    Put(target, "keep");
    const std::string missing = Path("would-be-made");
    for (const std::string &aim : {target, missing}) {
        const std::string link = Path("planted");
        unlink(link.c_str());
        ASSERT_EQ(symlink(aim.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), kOtherUser, kOtherUser), 0);
        errno = 0;
        EXPECT_EQ(SafeWriteOpen(link.c_str(), 0), nullptr) << aim;
        EXPECT_EQ(errno, EACCES);
        EXPECT_EQ(Write(link, "evil"), SAFEWRITE_ERR_OPEN);
        EXPECT_TRUE(S_ISLNK(Stat(link).st_mode));
    }
    EXPECT_EQ(Get(target), "keep");
    EXPECT_EQ(access(missing.c_str(), F_OK), -1);
    EXPECT_EQ(Names(dir_), (std::set<std::string>{"planted", "victim"}));

    // Behind a link of root the rule still holds for the next link.
    ASSERT_EQ(symlink(Path("planted").c_str(), Path("rootlink").c_str()), 0);
    EXPECT_EQ(Write(Path("rootlink"), "evil"), SAFEWRITE_ERR_OPEN);
}

TEST_F(SafeWrite, DevicesAndFifosAreWrittenInPlaceOthersRefused) {
    // A FIFO: the reader gets the text, the FIFO stays.
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        std::ifstream in(fifo, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        _exit(s.str() == "through the fifo" ? 0 : 1);
    }
    EXPECT_EQ(Write(fifo, "through the fifo"), SAFEWRITE_OK);
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));

    // A device, directly and through a link of the caller; /dev/full's
    // failed write is reported.
    EXPECT_EQ(Write("/dev/null", "x"), SAFEWRITE_OK);
    ASSERT_EQ(symlink("/dev/null", Path("null").c_str()), 0);
    EXPECT_EQ(Write(Path("null"), "x"), SAFEWRITE_OK);
    EXPECT_TRUE(S_ISLNK(Stat(Path("null")).st_mode));
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_EQ(Write("/dev/full", "x"), SAFEWRITE_ERR_WRITE);
    }

    // An open file named by /proc (as /dev/stdout is): written in place.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const std::string procLink = "/proc/self/fd/" + std::to_string(pipeFds[1]);
    EXPECT_EQ(Write(procLink, "piped"), SAFEWRITE_OK);
    close(pipeFds[1]);
    char got[16] = {0};
    EXPECT_EQ(read(pipeFds[0], got, sizeof(got)), 5);
    EXPECT_STREQ(got, "piped");
    close(pipeFds[0]);

    // Refused for a file that must be regular; refused always for a folder.
    EXPECT_EQ(Write("/dev/null", "x", SAFEWRITE_REGULAR_ONLY), SAFEWRITE_ERR_OPEN);
    EXPECT_EQ(Write(fifo, "x", SAFEWRITE_REGULAR_ONLY), SAFEWRITE_ERR_OPEN);
    errno = 0;
    EXPECT_EQ(SafeWriteOpen(dir_.c_str(), 0), nullptr);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(SafeWriteOpen("", 0), nullptr);
    EXPECT_EQ(SafeWriteOpen(nullptr, 0), nullptr);
}

TEST_F(SafeWrite, FailuresLeaveTheOldFile) {
    const std::string file = Path("kept.ini");
    Put(file, "old");

    // Given up: the old file stays, no temporary file is left.
    SafeWriteFile *given = SafeWriteOpen(file.c_str(), 0);
    ASSERT_NE(given, nullptr);
    std::fputs("half", SafeWriteStream(given));
    SafeWriteAbort(given);
    EXPECT_EQ(Get(file), "old");
    EXPECT_EQ(Names(dir_), std::set<std::string>{"kept.ini"});

    // The rename fails (a folder took the name): the temporary file goes.
    const std::string taken = Path("taken");
    SafeWriteFile *late = SafeWriteOpen(taken.c_str(), 0);
    ASSERT_NE(late, nullptr);
    ASSERT_EQ(mkdir(taken.c_str(), 0700), 0);
    Put(taken + "/inside", "x");
    EXPECT_EQ(SafeWriteCommit(late), -1);
    EXPECT_EQ(Names(dir_), (std::set<std::string>{"kept.ini", "taken"}));

    // A folder the writer may not add to, though the file itself is
    // writable: nothing changes (root is given up in a child for this; the
    // folder is under /tmp, within the other user's reach whatever $TMPDIR is).
    qeltest::TempDir reach{"cs_safewrite", qeltest::TempDir::Base::Tmp};
    ASSERT_TRUE(reach.Valid());
    const std::string folder = reach.Sub("readonly");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string inside = folder + "/file.ini";
    Put(inside, "old");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0) {
            if (chown(inside.c_str(), kOtherUser, kOtherUser) != 0 || chmod(reach.Path().c_str(), 0755) != 0 ||
                setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) {
                _exit(3);
            }
        } else if (chmod(folder.c_str(), 0555) != 0) {
            _exit(3);
        }
        if (access(inside.c_str(), W_OK) != 0) {
            _exit(4); // the file must be writable in place for the case to mean anything
        }
        _exit(SafeWriteWhole(inside.c_str(), "new", 3, 0) == SAFEWRITE_ERR_OPEN ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    chmod(folder.c_str(), 0755); // so that the folder can be removed
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Get(inside), "old");
    EXPECT_EQ(Names(folder), std::set<std::string>{"file.ini"});
}

TEST_F(SafeWrite, KilledMidWriteLeavesTheOldFile) {
    const std::string file = Path("export.ini");
    const std::string old(100000, 'o');
    Put(file, old);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SafeWriteFile *w = SafeWriteOpen(file.c_str(), 0);
        if (w == nullptr) {
            _exit(1);
        }
        std::fputs("[cfgLanNetworking]\ncfgNicEnable=1\n", SafeWriteStream(w));
        std::fflush(SafeWriteStream(w));
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Get(file), old);
}

// ---- what another user has put in a folder: files, FIFOs and links ----

constexpr uid_t kPlanter = 54321;

// The reading end of a FIFO, held open without waiting, so a writer is never
// left waiting for a reader: what reached it so far.
class FifoReader {
public:
    explicit FifoReader(const std::string &path) : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~FifoReader() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    bool Valid() const { return fd_ >= 0; }
    std::string Drain() const {
        std::string got;
        char piece[4096];
        ssize_t n;
        while ((n = read(fd_, piece, sizeof(piece))) > 0) {
            got.append(piece, static_cast<size_t>(n));
        }
        return got;
    }

private:
    int fd_;
};

// Writes `text` to `path` by each entry point: whole, in place (emptied),
// and appended.  The number of writes that were refused with EEXIST.
int WriteEveryWay(const std::string &path) {
    int refused = 0;
    errno = 0;
    if (SafeWriteWhole(path.c_str(), "whole", 5, 0) != SAFEWRITE_OK) {
        refused += errno == EEXIST ? 1 : 100;
    }
    for (unsigned flags : {0u, unsigned{SAFEWRITE_APPEND}}) {
        errno = 0;
        FILE *f = SafeWriteOpenInPlace(path.c_str(), flags);
        if (f == nullptr) {
            refused += errno == EEXIST ? 1 : 100;
            continue;
        }
        std::fputs(flags == 0 ? "+place" : "+append", f);
        std::fclose(f);
    }
    return refused;
}

TEST_F(SafeWrite, SharedFolderRefusesAFileOrFifoOfAnotherUser) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs the super-user to act as another user";
    }
    struct Folder {
        const char *name;
        mode_t mode;
        bool planterOwnsIt;
        bool refused;
    };
    const Folder folders[] = {
        {"shared", 01777, false, true},    // as /tmp: whoever planted it would get the text
        {"users-own", 01777, true, false}, // the planter's own shared folder
        {"not-sticky", 0777, false, false},
    };
    for (const Folder &folder : folders) {
        SCOPED_TRACE(folder.name);
        const std::string where = Path(folder.name);
        ASSERT_EQ(mkdir(where.c_str(), 0700), 0);
        ASSERT_EQ(chmod(where.c_str(), folder.mode), 0);
        if (folder.planterOwnsIt) {
            ASSERT_EQ(chown(where.c_str(), kPlanter, kPlanter), 0);
        }
        const std::string plant = "umask 0 && printf planted > export.ini && mkfifo export.fifo";
        ASSERT_EQ(qeltest::RunAsAnotherUser(where, plant).exitCode, 0);
        const std::string file = where + "/export.ini";
        const std::string fifo = where + "/export.fifo";
        FifoReader reader(fifo);
        ASSERT_TRUE(reader.Valid());

        EXPECT_EQ(WriteEveryWay(file), folder.refused ? 3 : 0);
        EXPECT_EQ(WriteEveryWay(fifo), folder.refused ? 3 : 0);

        EXPECT_EQ(Get(file), folder.refused ? "planted" : "+place+append");
        EXPECT_EQ(reader.Drain(), folder.refused ? "" : "whole+place+append");
        EXPECT_EQ(Stat(file).st_uid, kPlanter); // a replaced file keeps its owner
        EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));
        EXPECT_EQ(Names(where), (std::set<std::string>{"export.fifo", "export.ini"}));
    }

    // In the shared folder, the caller's own files and new ones are written.
    const std::string shared = Path("shared");
    Put(shared + "/mine.ini", "old");
    EXPECT_EQ(Write(shared + "/mine.ini", "new"), SAFEWRITE_OK);
    EXPECT_EQ(Get(shared + "/mine.ini"), "new");
    EXPECT_EQ(Write(shared + "/made.ini", "made"), SAFEWRITE_OK);
    EXPECT_EQ(Get(shared + "/made.ini"), "made");
    FILE *f = SafeWriteOpenInPlace((shared + "/log.txt").c_str(), SAFEWRITE_APPEND);
    ASSERT_NE(f, nullptr) << std::strerror(errno);
    std::fputs("line\n", f);
    std::fclose(f);
    EXPECT_EQ(Get(shared + "/log.txt"), "line\n");
}

TEST_F(SafeWrite, InPlaceWritesTheFileItselfEmptiedOrAppended) {
    const std::string file = Path("out.txt");
    Put(file, "an older and longer text\n");
    const ino_t inode = Stat(file).st_ino;
    FILE *f = SafeWriteOpenInPlace(file.c_str(), 0);
    ASSERT_NE(f, nullptr) << std::strerror(errno);
    std::fputs("first\n", f);
    std::fflush(f);
    EXPECT_EQ(Get(file), "first\n"); // readable while it grows
    std::fclose(f);
    f = SafeWriteOpenInPlace(file.c_str(), SAFEWRITE_APPEND);
    ASSERT_NE(f, nullptr) << std::strerror(errno);
    std::fputs("second\n", f);
    std::fclose(f);
    EXPECT_EQ(Get(file), "first\nsecond\n");
    EXPECT_EQ(Stat(file).st_ino, inode);

    // A missing file is made as fopen makes it.
    const mode_t mask = umask(022);
    f = SafeWriteOpenInPlace(Path("new.txt").c_str(), 0);
    umask(mask);
    ASSERT_NE(f, nullptr) << std::strerror(errno);
    std::fclose(f);
    EXPECT_EQ(Stat(Path("new.txt")).st_mode & 07777, 0644u);

    // The caller's links lead to their targets, which are written themselves;
    // a dangling one makes its target.
    ASSERT_EQ(symlink("out.txt", Path("link").c_str()), 0);
    ASSERT_EQ(symlink("later.txt", Path("dangling").c_str()), 0);
    for (const char *name : {"link", "dangling"}) {
        f = SafeWriteOpenInPlace(Path(name).c_str(), SAFEWRITE_APPEND);
        ASSERT_NE(f, nullptr) << name << ": " << std::strerror(errno);
        std::fputs("third\n", f);
        std::fclose(f);
        EXPECT_TRUE(S_ISLNK(Stat(Path(name)).st_mode)) << name;
    }
    EXPECT_EQ(Get(file), "first\nsecond\nthird\n");
    EXPECT_EQ(Get(Path("later.txt")), "third\n");
    EXPECT_EQ(Stat(file).st_ino, inode);

    // Devices and open files named by /proc (as /dev/stdout is) are written.
    f = SafeWriteOpenInPlace("/dev/null", 0);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    f = SafeWriteOpenInPlace(("/proc/self/fd/" + std::to_string(pipeFds[1])).c_str(), 0);
    ASSERT_NE(f, nullptr) << std::strerror(errno);
    std::fputs("piped", f);
    std::fclose(f);
    close(pipeFds[1]);
    char got[16] = {0};
    EXPECT_EQ(read(pipeFds[0], got, sizeof(got)), 5);
    EXPECT_EQ(std::string(got, 5), "piped");
    close(pipeFds[0]);

    // Refused: a folder, a path in a missing folder, no path.
    struct Refusal {
        const char *path;
        int error;
    };
    const std::string inMissing = Path("no/such/out.txt");
    for (const Refusal &r : {Refusal{dir_.c_str(), EISDIR}, Refusal{inMissing.c_str(), ENOENT}, Refusal{"", ENOENT},
                             Refusal{nullptr, ENOENT}}) {
        errno = 0;
        EXPECT_EQ(SafeWriteOpenInPlace(r.path, 0), nullptr) << (r.path != nullptr ? r.path : "NULL");
        EXPECT_EQ(errno, r.error) << (r.path != nullptr ? r.path : "NULL");
    }
}

TEST_F(SafeWrite, InPlaceRefusesALinkOfAnotherUser) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs the super-user to act as another user";
    }
    const std::string shared = Path("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string victim = Path("root-only");
    Put(victim, "keep");
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
    const std::string notYet = Path("not-yet");
    const std::string plant = "ln -s '" + victim + "' out.txt && ln -s '" + notYet + "' dangling.txt";
    ASSERT_EQ(qeltest::RunAsAnotherUser(shared, plant).exitCode, 0);
    for (const char *name : {"out.txt", "dangling.txt"}) {
        for (unsigned flags : {0u, unsigned{SAFEWRITE_APPEND}}) {
            errno = 0;
            EXPECT_EQ(SafeWriteOpenInPlace((shared + "/" + name).c_str(), flags), nullptr) << name << flags;
            EXPECT_EQ(errno, EACCES) << name << flags;
        }
    }
    EXPECT_EQ(Get(victim), "keep");
    EXPECT_EQ(access(notYet.c_str(), F_OK), -1);
    EXPECT_EQ(Names(shared), (std::set<std::string>{"dangling.txt", "out.txt"}));
}

} // namespace
