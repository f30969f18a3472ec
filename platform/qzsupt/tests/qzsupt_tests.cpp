/*
 * Checks the INI, path, parameter, text, synchronisation and library-loading calls of qzsupt. The
 * INI tests take the largest share: they write a small file, go through readText, writeText or the
 * underlying calls, and compare the status and the whole file content afterwards. Links, other
 * users, special files and full file systems need more than one process, so those tests run parts
 * in children and bring the findings back as exit statuses or text. Tests that need the super-user
 * or a mount of their own skip when they can't have it. The remaining tests call the library
 * directly and release what it hands them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "qeltest/files.h"
#include "qzsupt.h"
#include "testkit.h"

using qeltest::ReadFile;
using qeltest::TempDir;
using qeltest::WriteFile;

namespace {

// Splits a list of NUL-terminated strings that ends with an empty one, such as "k1\0k2\0\0". The
// buffer must hold that second NUL, or the loop reads on past the list; an empty list is a single
// NUL at the start.
std::vector<std::string> splitList(const char *buf) {
    std::vector<std::string> v;
    for (const char *p = buf; *p != '\0'; p += std::strlen(p) + 1)
        v.emplace_back(p);
    return v;
}

// Leaves out as it was unless the read succeeds, so a caller must look at the status first. Values
// longer than 511 characters don't fit the buffer and come back as an error.
s32 readText(const char *sec, const char *key, const std::string &path, std::string &out) {
    char buf[512];
    u32 size = sizeof buf;
    s32 st = SMReadINIPathFileValue(sec, key, SM_INI_TYPE_TEXT, buf, &size, nullptr, 0, path.c_str(), 1);
    if (st == 0)
        out = buf;
    return st;
}

// A null value with size 0 asks for the key to be removed. Otherwise the size counts the NUL, so
// "v1" is passed as 3 bytes.
s32 writeText(const char *sec, const char *key, const char *value, const std::string &path) {
    return SMWriteINIPathFileValue(sec, key, SM_INI_TYPE_TEXT, value,
                                   value ? static_cast<u32>(std::strlen(value) + 1) : 0, path.c_str(), 1);
}

} // namespace

TEST(SupportIni, ListsSectionsAndKeysWithTheirStatuses) {
    TempDir dir;
    std::string ini = dir.Sub("a.ini");
    WriteFile(ini, "; comment\n[One]\nk1 = v1\nk2=v2\n\n[Empty]\n# nothing\n[Two]\nx=1\n");
    char buf[256];
    u32 size = sizeof buf;
    ASSERT_EQ(0, SMReadINIPathFileValue(nullptr, nullptr, 1, buf, &size, nullptr, 0, ini.c_str(), 1));
    EXPECT_EQ((std::vector<std::string>{"One", "Empty", "Two"}), splitList(buf));
    // The names have 11 characters; three NULs end them and a fourth ends the list, so the size is
    // 15.
    EXPECT_EQ(std::strlen("One") + std::strlen("Empty") + std::strlen("Two") + 4, size);
    size = sizeof buf;
    // The file says [One], so this also shows that section names are matched without regard to
    // case. The K1 at the end of the test does the same for keys.
    ASSERT_EQ(0, SMReadINIPathFileValue("one", nullptr, 1, buf, &size, nullptr, 0, ini.c_str(), 1));
    EXPECT_EQ((std::vector<std::string>{"k1", "k2"}), splitList(buf));
    size = sizeof buf;
    // Three situations have three answers: a section that is there without keys, a key list of a
    // section that isn't there, and a value looked up in such a section. The last shares its
    // status with a missing file.
    EXPECT_EQ(SM_STATUS_INI_EMPTY_SECTION,
              SMReadINIPathFileValue("Empty", nullptr, 1, buf, &size, nullptr, 0, ini.c_str(), 1));
    EXPECT_EQ(SM_STATUS_INI_NO_SECTIONS,
              SMReadINIPathFileValue("Nope", nullptr, 1, buf, &size, nullptr, 0, ini.c_str(), 1));
    EXPECT_EQ(SM_STATUS_INI_NOT_FOUND, SMReadINIPathFileValue("Nope", "k1", 1, buf, &size, nullptr, 0, ini.c_str(), 1));
    EXPECT_EQ(SM_STATUS_INI_KEY_NOT_FOUND,
              SMReadINIPathFileValue("One", "k9", 1, buf, &size, nullptr, 0, ini.c_str(), 1));
    // every read of a missing file: the section list, a key list and a value
    const std::string none = dir.Sub("none.ini");
    for (const char *sec : {static_cast<const char *>(nullptr), "One"})
        for (const char *key : {static_cast<const char *>(nullptr), "k1"}) {
            size = sizeof buf;
            // A key without a section is no case here, which leaves three of the four
            // combinations.
            if (sec == nullptr && key != nullptr)
                continue;
            EXPECT_EQ(SM_STATUS_INI_NOT_FOUND,
                      SMReadINIPathFileValue(sec, key, 1, buf, &size, nullptr, 0, none.c_str(), 1));
        }
    WriteFile(dir.Sub("blank.ini"), "; only a comment\n");
    EXPECT_EQ(SM_STATUS_INI_NO_SECTIONS,
              SMReadINIPathFileValue(nullptr, nullptr, 1, buf, &size, nullptr, 0, (dir.Sub("blank.ini")).c_str(), 1));
    // too small: 16 and the size needed
    size = 2;
    EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMReadINIPathFileValue("One", "k1", 1, buf, &size, nullptr, 0, ini.c_str(), 1));
    // "v1" and its NUL need 3 bytes, one more than was offered.
    EXPECT_EQ(3u, size);
    std::string v;
    EXPECT_EQ(0, readText("One", "K1", ini, v));
    EXPECT_EQ("v1", v);
}

TEST(SupportIni, TypedValuesAndDefaults) {
    TempDir dir;
    std::string ini = dir.Sub("t.ini");
    WriteFile(ini, "[S]\nb=false\nu=4000000000\ns=-5\nbad=abc\n");
    // Starts at a value that is neither true nor false, so the 0 checked below must have been
    // written by the call.
    u16 b = 7;
    u32 size = 2;
    ASSERT_EQ(0, SMReadINIPathFileValue("S", "b", SM_INI_TYPE_BOOLN, &b, &size, nullptr, 0, ini.c_str(), 1));
    EXPECT_EQ(0, b);
    u32 u = 0;
    size = 4;
    ASSERT_EQ(0, SMReadINIPathFileValue("S", "u", SM_INI_TYPE_U32, &u, &size, nullptr, 0, ini.c_str(), 1));
    // 4000000000 is above the largest s32, 2147483647, so a parser that went through a signed
    // 32-bit number would fail here.
    EXPECT_EQ(4000000000u, u);
    s32 s = 0;
    size = 4;
    ASSERT_EQ(0, SMReadINIPathFileValue("S", "s", SM_INI_TYPE_S32, &s, &size, nullptr, 0, ini.c_str(), 1));
    EXPECT_EQ(-5, s);
    size = 4;
    EXPECT_NE(0, SMReadINIPathFileValue("S", "bad", SM_INI_TYPE_U32, &u, &size, nullptr, 0, ini.c_str(), 1));
    // a missing key gives the default and still answers 261; a missing section or file gives no default
    u16 def = 1;
    // Cleared so that the 1 seen after the call can only be the default, which is copied although
    // the status reports a missing key.
    b = 0;
    size = 2;
    EXPECT_EQ(SM_STATUS_INI_KEY_NOT_FOUND,
              SMReadINIPathFileValue("S", "missing", SM_INI_TYPE_BOOLN, &b, &size, &def, 2, ini.c_str(), 1));
    EXPECT_EQ(1, b);
    EXPECT_EQ(SM_STATUS_INI_NOT_FOUND,
              SMReadINIPathFileValue("T", "missing", SM_INI_TYPE_BOOLN, &b, &size, &def, 2, ini.c_str(), 1));
    u32 n = 42;
    ASSERT_EQ(0, SMWriteINIPathFileValue("S", "n", SM_INI_TYPE_U32, &n, 4, ini.c_str(), 1));
    u16 t = 1;
    ASSERT_EQ(0, SMWriteINIPathFileValue("S", "b", SM_INI_TYPE_BOOLN, &t, 2, ini.c_str(), 1));
    // The typed values are stored as text: the number in decimal, and the u16 1 as the word true,
    // replacing the false that stood there.
    EXPECT_NE(std::string::npos, ReadFile(ini).find("n=42\n"));
    EXPECT_NE(std::string::npos, ReadFile(ini).find("b=true\n"));
}

TEST(SupportIni, WritesKeepOrderCommentsAndRemoveWhatIsAsked) {
    TempDir dir;
    std::string ini = dir.Sub("w.ini");
    WriteFile(ini, "; head\n[A]\nk1=1\n; inside\nk2=2\n\n[B]\nz=9\n");
    // The new key goes directly after the last key of its section, before the blank line that
    // parts it from [B]. A changed key keeps its line, and a new section is added at the end
    // behind a blank line.
    ASSERT_EQ(0, writeText("A", "k3", "3", ini));
    ASSERT_EQ(0, writeText("A", "k1", "one", ini));
    ASSERT_EQ(0, writeText("C", "c", "x y", ini));
    EXPECT_EQ("; head\n[A]\nk1=one\n; inside\nk2=2\nk3=3\n\n[B]\nz=9\n\n[C]\nc=x y\n", ReadFile(ini));
    EXPECT_EQ(0, writeText("A", "k2", nullptr, ini));
    EXPECT_EQ(SM_STATUS_INI_NOTHING_REMOVED, writeText("A", "k2", nullptr, ini));
    // A null key removes the whole section with its header. The comparison below shows that one
    // blank line goes with it, so the neighbours end up with a single one between them.
    EXPECT_EQ(0, SMWriteINIPathFileValue("B", nullptr, 1, nullptr, 0, ini.c_str(), 1));
    EXPECT_EQ(SM_STATUS_INI_NOTHING_REMOVED, SMWriteINIPathFileValue("B", nullptr, 1, nullptr, 0, ini.c_str(), 1));
    EXPECT_EQ("; head\n[A]\nk1=one\n; inside\nk3=3\n\n[C]\nc=x y\n", ReadFile(ini));
    // a new file is created on the first write; removing from a missing file removes nothing
    std::string fresh = dir.Sub("new.ini");
    // The later content check also covers this call: whatever it did to the missing file, the
    // first real write must give just one section with one key.
    EXPECT_EQ(SM_STATUS_INI_NOTHING_REMOVED, writeText("S", "k", nullptr, fresh));
    ASSERT_EQ(0, writeText("S", "k", "v", fresh));
    EXPECT_EQ("[S]\nk=v\n", ReadFile(fresh));
}

TEST(SupportIni, RefusesTextThatWouldAddLinesOfItsOwn) {
    TempDir dir;
    std::string ini = dir.Sub("i.ini");
    WriteFile(ini, "[A]\nk=1\n");
    // A line break in a value, an equals sign in a key and a bracket with a line break in a
    // section name would each be read back as something other than what was written. The file must
    // stay untouched in all three cases.
    EXPECT_EQ(SM_STATUS_BAD_VALUE, writeText("A", "k", "1\n[Evil]\nx=1", ini));
    EXPECT_EQ(SM_STATUS_BAD_VALUE, writeText("A", "k=x", "1", ini));
    EXPECT_EQ(SM_STATUS_BAD_VALUE, writeText("A]\n[B", "k", "1", ini));
    EXPECT_EQ("[A]\nk=1\n", ReadFile(ini));
}

TEST(SupportIni, RewriteKeepsTheFileMode) {
    TempDir dir;
    std::string ini = dir.Sub("m.ini");
    WriteFile(ini, "[A]\nk=1\n");
    // 0640 is what neither a file created with 0600 nor one created with 0644 would have, so the
    // mode checked below must have been carried over from the old file.
    ASSERT_EQ(0, ::chmod(ini.c_str(), 0640));
    ASSERT_EQ(0, writeText("A", "k", "2", ini));
    struct stat st {};
    ASSERT_EQ(0, ::stat(ini.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
    EXPECT_EQ("[A]\nk=2\n", ReadFile(ini));
}

namespace {

// lstat looks at the link itself, where stat would follow it. If a write had replaced the link by
// a regular file, this answers false, as it does for a path that doesn't exist.
bool isLink(const std::string &path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

// A write through a link changes the file the link leads to and keeps the link; only the caller's and
// root's links are followed, so another user's link cannot aim a write anywhere the caller may write.
TEST(SupportIni, WritesGoThroughOnlyTheCallersOrRootsLinks) {
    TempDir dir("qeltest", TempDir::Base::Tmp); // another user writes in it below, whatever $TMPDIR is
    const std::string target = dir.Sub("target.ini");
    WriteFile(target, "[S]\nk=1\n");
    // A relative target counts from the folder of the link, not from the working directory. The
    // three links cover a direct step, a link to a link, and a target that doesn't exist yet.
    ASSERT_EQ(0, symlink("target.ini", dir.Sub("own.ini").c_str()));
    ASSERT_EQ(0, symlink(dir.Sub("own.ini").c_str(), dir.Sub("chain.ini").c_str()));
    ASSERT_EQ(0, symlink("made.ini", dir.Sub("dangling.ini").c_str()));
    EXPECT_EQ(0, writeText("S", "a", "1", dir.Sub("own.ini")));
    EXPECT_EQ(0, writeText("S", "b", "2", dir.Sub("chain.ini")));
    EXPECT_EQ(0, writeText("S", "k", nullptr, dir.Sub("chain.ini")));
    // The writes through both links met in one file: a and b were added and k was removed through
    // the chain.
    EXPECT_EQ("[S]\na=1\nb=2\n", ReadFile(target));
    // The missing target is created under the name the link gives, and the link stays a link.
    EXPECT_EQ(0, writeText("S", "c", "3", dir.Sub("dangling.ini")));
    EXPECT_EQ("[S]\nc=3\n", ReadFile(dir.Sub("made.ini")));
    for (const char *link : {"own.ini", "chain.ini", "dangling.ini"})
        EXPECT_TRUE(isLink(dir.Sub(link))) << link;
    // The exact list of names also shows that no temporary file is left beside the target or the
    // links.
    EXPECT_EQ((std::vector<std::string>{"chain.ini", "dangling.ini", "made.ini", "own.ini", "target.ini"}),
              qzsupttest::entries(dir.Path()));

    if (geteuid() != 0)
        GTEST_SKIP() << "another user's links and files need the super-user to make";
    ASSERT_EQ(0, symlink("target.ini", dir.Sub("theirs.ini").c_str()));
    // lchown changes the owner of the link itself; chown would follow it and give away target.ini
    // instead.
    ASSERT_EQ(0, lchown(dir.Sub("theirs.ini").c_str(), qzsupttest::kOtherUser, qzsupttest::kOtherUser));
    // This link belongs to root but leads to the other user's link, so looking at the owner of the
    // first link alone isn't enough: the rule has to hold at every step.
    ASSERT_EQ(0, symlink("theirs.ini", dir.Sub("via.ini").c_str()));
    for (const char *link : {"theirs.ini", "via.ini"}) {
        EXPECT_EQ(SM_STATUS_NO_RIGHTS, writeText("S", "d", "4", dir.Sub(link))) << link;
        EXPECT_EQ(SM_STATUS_NO_RIGHTS, writeText("S", "a", nullptr, dir.Sub(link))) << link;
        EXPECT_TRUE(isLink(dir.Sub(link))) << link;
    }
    EXPECT_EQ("[S]\na=1\nb=2\n", ReadFile(target));
    // another user follows root's link, and rewrites in place the file of root's that it may write
    ASSERT_EQ(0, chmod(dir.Path().c_str(), 0755));
    // The folder is 0755, so the other user can reach the file but can't create or rename anything
    // beside it. With 0666 the file itself can be written, which leaves rewriting in place as the
    // one way.
    ASSERT_EQ(0, chmod(target.c_str(), 0666));
    struct stat before {
    }, after{};
    ASSERT_EQ(0, stat(target.c_str(), &before));
    EXPECT_EQ(0, qzsupttest::asOtherUser([&dir] { return writeText("S", "e", "5", dir.Sub("own.ini")); }));
    EXPECT_EQ("[S]\na=1\nb=2\ne=5\n", ReadFile(target));
    ASSERT_EQ(0, stat(target.c_str(), &after));
    // The same inode means that the content was rewritten and no new file was renamed over it. The
    // owner is still root, although another user wrote.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(0u, after.st_uid);
    EXPECT_TRUE(isLink(dir.Sub("own.ini")));
}

// Only a regular file is read: a device is not read without end, a FIFO is not waited on.
TEST(SupportIni, OnlyRegularFilesAreReadOrWritten) {
    TempDir dir;
    const std::string fifo = dir.Sub("fifo");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    struct Case {
        std::string path;
        bool write; // also written (never a device of the host)
    } cases[] = {{fifo, true}, {dir.Path(), true}, {"/dev/zero", false}};
    for (const Case &c : cases) {
        // in a child process, so that a wait or a read without end is cut short
        int st = qzsupttest::inChild([&c] {
            // The default action of SIGALRM ends the process, so a child stuck on the FIFO or
            // reading /dev/zero without end is gone after 5 seconds and doesn't come back with 0.
            alarm(5);
            std::string v;
            if (readText(nullptr, nullptr, c.path, v) != SM_STATUS_FAILED ||
                readText("S", "k", c.path, v) != SM_STATUS_FAILED)
                return 1;
            // The distinct results tell a read that went wrong (1) from a write (2). c.write is
            // tested first, so /dev/zero is never opened for writing here.
            if (c.write && writeText("S", "k", "v", c.path) != SM_STATUS_FAILED)
                return 2;
            return 0;
        });
        EXPECT_EQ(0, st) << c.path;
    }
    struct stat st {};
    // A write that replaced the FIFO by a regular file would leave the name in place, so the type
    // has to be checked as well as the folder's entries.
    ASSERT_EQ(0, lstat(fifo.c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(std::vector<std::string>{"fifo"}, qzsupttest::entries(dir.Path()));
}

namespace {

// Runs `body` in a child process with a mount namespace of its own, in which a file system of `type` is mounted
// on `folder` with `options`: whatever happens to the child, nothing stays mounted once it has ended. The answer
// is what `body` found wrong (empty: nothing), or "skip: ..." where such a mount is not allowed.
template <class F>
std::string withOwnMount(const std::string &folder, const char *type, const std::string &options, F body) {
    // The report of the child is text of any length, too much for an exit status, so it travels
    // through a pipe.
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        alarm(30);
        std::string report;
        // The new namespace starts as a copy whose mounts may still be shared with the old one.
        // Making all of them private first keeps the mount below from spreading back to the host.
        // The chain stops at the first failure, so errno belongs to the call that failed.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(type, folder.c_str(), type, 0, options.c_str()) != 0)
            report = std::string("skip: no ") + type + " of its own here: " + std::strerror(errno);
        else
            report = body();
        // write may take only part of the text, so the loop goes on from the offset reached. Exit
        // status 1 tells the parent that the report is incomplete.
        for (size_t off = 0; off < report.size();) {
            ssize_t n = write(out[1], report.data() + off, report.size() - off);
            if (n <= 0)
                _exit(1);
            off += static_cast<size_t>(n);
        }
        // _exit leaves without the exit handlers and the buffered output that the child inherited
        // from the test program, which would otherwise run or be printed twice.
        _exit(0);
    }
    // The read loop ends at end-of-file, which comes only when no process holds the write end any
    // more, so the parent has to close its own copy first.
    close(out[1]);
    std::string report;
    char buf[512];
    // Reading comes before waitpid: a child with a report larger than the pipe holds would block
    // in write while the parent waited for it to end.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        report.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int st = 0;
    // Adds a note when fork failed or the child was ended by a signal or left with an error, so an
    // empty report means success. With pid below 0 the test stops before waitpid, which would take
    // -1 as any child.
    if (pid < 0 || waitpid(pid, &st, 0) != pid || !WIFEXITED(st) || WEXITSTATUS(st) != 0)
        report += " (the child ended with status " + std::to_string(st) + ")";
    return report;
}

// Writes `path` until the file system has no block left; true when it has none.
bool fillUp(const std::string &path) {
    // O_EXCL makes the call fail if the file is already there, so the filler is always a new one.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    // Writes whole pages, the unit in which tmpfs hands out its space.
    const std::string chunk(static_cast<size_t>(sysconf(_SC_PAGESIZE)), 'f');
    while (write(fd, chunk.data(), chunk.size()) > 0) {
    }
    // Taken before close, which may change errno. A loop that ended for another reason than lack
    // of space counts as a failure.
    bool full = errno == ENOSPC;
    close(fd);
    struct statvfs vfs {};
    return full && statvfs(path.c_str(), &vfs) == 0 && vfs.f_bfree == 0;
}

} // namespace

// A write the file system has no room for fails with 11 and leaves the INI as it was, on every road: a new
// file renamed over it (the caller's folder), and a rewrite in place (another user's writable INI in a folder
// that user may not write; an INI that is a mount point of its own), which reserves its growth before the first
// byte is written. The INI fills its first page up to a little, so that a longer value needs a page more; the
// rest of the file system is taken up by a filler. A shorter text in place needs no page more, and where the
// file system cannot reserve (ramfs) the rewrite goes on.
TEST(SupportIni, AFullFileSystemNeverCutsTheIni) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a file system of the test's own and another user need the super-user";
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::string before = "[Settings]\n";
    // The loop adds lines of 18 bytes and stops at least 100 bytes before the end of the page.
    // With a page of 4096 that is 11 + 221 * 18 = 3989 bytes, which leaves 107 free.
    for (int i = 0; before.size() + 18 <= page - 100; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "key%04d=value%04d\n", i, i);
        before += line;
    }
    const std::string longValue(300, 'L');
    std::string grown = before;
    // Replaces 9 characters by 300, so the text grows by 291 bytes, from 3989 to 4280 with a page
    // of 4096, and needs a second page.
    grown.replace(grown.find("value0000"), 9, longValue);
    std::string shorter = before;
    shorter.erase(shorter.find("key0001="), 18);
    // The cases mean something only if the longer text really leaves the first page, so this is
    // settled before a file system is mounted.
    ASSERT_GT(grown.size(), page);

    // The road follows from the setting: root in its own folder can rename a new file over the old
    // one, a user who may not write the folder has to rewrite in place, and a mount point can't be
    // renamed over.
    enum class Road { NewFile, OtherUser, MountPoint };
    enum class Change { Grow, RemoveKey, RemoveSection };
    // The shorter text shows the difference between the roads. A new file needs a page of its own
    // even when the text shrinks, so it fails on the full file system, while the same removal in
    // place succeeds because its page is already there.
    struct Case {
        const char *name;
        Road road;
        Change change;
        const char *type; // of the file system the INI lies on (tmpfs: filled up)
        s32 status;
    } cases[] = {
        {"new file, longer", Road::NewFile, Change::Grow, "tmpfs", SM_STATUS_FAILED},
        {"new file, shorter", Road::NewFile, Change::RemoveKey, "tmpfs", SM_STATUS_FAILED},
        {"another user's, longer", Road::OtherUser, Change::Grow, "tmpfs", SM_STATUS_FAILED},
        {"another user's, the only section removed", Road::OtherUser, Change::RemoveSection, "tmpfs", 0},
        {"mount point, longer", Road::MountPoint, Change::Grow, "tmpfs", SM_STATUS_FAILED},
        {"mount point, shorter", Road::MountPoint, Change::RemoveKey, "tmpfs", 0},
        {"another user's, longer, no reserving", Road::OtherUser, Change::Grow, "ramfs", 0},
    };
    for (const Case &c : cases) {
        TempDir dir("qeltest", TempDir::Base::Tmp); // another user reaches it below, whatever $TMPDIR is
        ASSERT_EQ(0, chmod(dir.Path().c_str(), 0755));
        const std::string fs = dir.Mkdir("fs");
        const bool full = std::strcmp(c.type, "tmpfs") == 0;
        // tmpfs is limited to 16 pages so that filling it is quick. ramfs gets no size, since
        // nothing is filled there. With mode 0755 the other user can enter the folder but can't
        // create files in it.
        const std::string options = "mode=0755" + (full ? ",size=" + std::to_string(16 * page) : std::string());
        std::string report = withOwnMount(fs, c.type, options, [&]() -> std::string {
            const std::string stored = fs + "/app.ini";
            // For the mount point the call works on a path outside the mounted file system, while
            // stored remains the name by which the same file is checked afterwards.
            const std::string ini = c.road == Road::MountPoint ? dir.Sub("app.ini") : stored;
            if (!WriteFile(stored, before) || chmod(stored.c_str(), 0666) != 0)
                return "no INI";
            // A file can be bound only onto a file that exists, hence the empty app.ini. It is
            // created in the outer folder and is still there when the mount is gone.
            if (c.road == Road::MountPoint &&
                (!WriteFile(ini, "") || mount(stored.c_str(), ini.c_str(), nullptr, MS_BIND, nullptr) != 0))
                return "no INI of a mount of its own";
            // Filled only after the INI has its page, or there would be no room to write the INI
            // in the first place.
            if (full && !fillUp(fs + "/filler"))
                return "the file system is not full";
            // Keeps the inode from before the change for the comparison further down.
            struct stat was {};
            stat(stored.c_str(), &was);
            auto change = [&c, &ini, &longValue]() -> s32 {
                switch (c.change) {
                case Change::Grow:
                    return writeText("Settings", "key0000", longValue.c_str(), ini);
                case Change::RemoveKey:
                    return writeText("Settings", "key0001", nullptr, ini);
                case Change::RemoveSection:
                    return SMWriteINIPathFileValue("Settings", nullptr, 1, nullptr, 0, ini.c_str(), 1);
                }
                return -1;
            };
            // The other user's result is capped at 255, the largest value an exit status can
            // carry; a status such as 261 would otherwise lose its high bits and look like 5.
            s32 st = c.road == Road::OtherUser ? qzsupttest::asOtherUser([&change] { return std::min(change(), 255); })
                                               : change();
            std::string wrong;
            if (st != c.status)
                wrong += " status " + std::to_string(st);
            // A refused change must leave the old text. Among the accepted ones, removing the only
            // section leaves an empty file, since nothing stood outside it.
            const std::string want = c.status != 0                   ? before
                                     : c.change == Change::Grow      ? grown
                                     : c.change == Change::RemoveKey ? shorter
                                                                     : std::string();
            const std::string now = ReadFile(stored);
            if (now != want)
                wrong += " the INI is now " + std::to_string(now.size()) + " bytes, not " + std::to_string(want.size());
            struct stat is {};
            // The inode must be the old one in all cases: where a rewrite succeeds it happens in
            // place, and the cases on the new-file road are expected to fail before the rename.
            if (stat(stored.c_str(), &is) != 0 || is.st_ino != was.st_ino || is.st_uid != 0)
                wrong += " the INI is not the file it was";
            // Anything beyond the INI and the filler would be a temporary file that a failed write
            // left behind.
            std::vector<std::string> left = {"app.ini"};
            if (full)
                left.push_back("filler");
            if (qzsupttest::entries(fs) != left)
                wrong += " files left beside it";
            return wrong;
        });
        // Only a report that begins with the mark counts as a skip. GTEST_SKIP leaves the test
        // function, so the remaining cases are not tried either.
        if (report.rfind("skip: ", 0) == 0)
            GTEST_SKIP() << report.substr(6);
        EXPECT_EQ("", report) << c.name;
        // Seen from the parent, where the mount never existed, fs is a plain folder. The
        // mount-point case also leaves the empty file that was made to bind onto.
        const std::vector<std::string> beside =
            c.road == Road::MountPoint ? std::vector<std::string>{"app.ini", "fs"} : std::vector<std::string>{"fs"};
        EXPECT_EQ(beside, qzsupttest::entries(dir.Path())) << c.name;
    }
}

TEST(SupportPaths, ProductPathsFollowTheInstallRoot) {
    ::setenv(SM_INSTALL_ROOT_ENV, "/tmp/vroot/", 1);
    // The root was set with a slash at its end, and the expected path has a single slash there, so
    // the parts must be joined without doubling it.
    char *p = SMMakePathFileNameByPIDAndType(34, SM_PATH_TYPE_INI, "ini", "qzsndy32.ini");
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("/tmp/vroot/zqvantilecore/ini/qzsndy32.ini", p);
    SMFreeGeneric(p);
    char buf[64];
    u32 size = sizeof buf;
    ASSERT_EQ(0, SMGetPathByProductIDandType(35, SM_PATH_TYPE_VDAT, buf, &size));
    EXPECT_STREQ("/tmp/vroot/instrumentation", buf);
    size = 4;
    EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMGetPathByProductIDandType(35, SM_PATH_TYPE_VDAT, buf, &size));
    EXPECT_EQ(std::strlen("/tmp/vroot/instrumentation") + 1, size);
    EXPECT_EQ(nullptr, SMMakePathFileNameByPIDAndType(99, SM_PATH_TYPE_INI, "ini", "x.ini"));
    ::unsetenv(SM_INSTALL_ROOT_ENV);
    // The refused call left 27 in size, the length needed for the earlier path, so the real
    // capacity has to be put back before buf is used again.
    size = sizeof buf;
    // Product -1 stands for the install root itself, and with the variable unset that is the
    // default root.
    ASSERT_EQ(0, SMGetPathByProductIDandType(-1, SM_PATH_TYPE_INI, buf, &size));
    EXPECT_STREQ(SM_INSTALL_ROOT_DEFAULT, buf);
    EXPECT_STREQ("zqvantilecore", SMProductIDToSID(34));
    EXPECT_EQ(34, SMProductSIDToID("ZQVantileCore"));
    EXPECT_EQ(-1, SMProductSIDToID("tarv"));
    EXPECT_EQ(SM_PRODUCT_ID_NONE, SMProductSIDToID("nothing"));
}

TEST(SupportParams, LookupsAndConversions) {
    // Arrays and not literals, because args takes pointers to char that may be changed.
    char a0[] = "prog", a1[] = "Value=12", a2[] = "flag=TRUE", a3[] = "neg=-3", a4[] = "big=4294967296", a5[] = "x=";
    char *args[] = {a0, a1, a2, a3, a4, a5};
    // The fourth argument turns on matching without regard to case: with 1 "value" finds
    // "Value=12", with 0 it finds nothing.
    EXPECT_STREQ("12", SMNVPGetUTF8ParamValueByUTF8Name(6, args, "value", 1));
    EXPECT_EQ(nullptr, SMNVPGetUTF8ParamValueByUTF8Name(6, args, "value", 0));
    // A parameter with nothing after the equals sign gives an empty string, an absent one gives
    // null. The name must match as a whole, so "val" doesn't find "Value".
    EXPECT_STREQ("", SMNVPGetUTF8ParamValueByUTF8Name(6, args, "x", 1));
    EXPECT_EQ(nullptr, SMNVPGetUTF8ParamValueByUTF8Name(6, args, "val", 1));
    u32 u = 99;
    EXPECT_EQ(0, SMNVPUTF8ToTypeValue(6, args, "value", 1, &u, 4, SM_VT_U32));
    EXPECT_EQ(12u, u);
    EXPECT_EQ(SM_STATUS_DATA_NOT_FOUND, SMNVPUTF8ToTypeValue(6, args, "absent", 1, &u, 4, SM_VT_U32));
    // -3 has no unsigned value, and 4294967296 is one more than a u32 can hold. Both are refused
    // instead of being wrapped, and u keeps the 12 of the earlier call.
    EXPECT_EQ(SM_STATUS_BAD_VALUE, SMNVPUTF8ToTypeValue(6, args, "neg", 1, &u, 4, SM_VT_U32));
    EXPECT_EQ(SM_STATUS_BAD_VALUE, SMNVPUTF8ToTypeValue(6, args, "big", 1, &u, 4, SM_VT_U32));
    EXPECT_EQ(12u, u) << "a failed conversion leaves the value untouched";
    s32 s = 0;
    EXPECT_EQ(0, SMNVPUTF8ToTypeValue(6, args, "neg", 1, &s, 4, SM_VT_S32));
    EXPECT_EQ(-3, s);
    u16 b = 0;
    EXPECT_EQ(0, SMNVPUTF8ToTypeValue(6, args, "flag", 1, &b, 2, SM_VT_BOOLN));
    EXPECT_EQ(1, b);

    // With the hex flag the 0x prefix is required, so plain "63" is refused while "0x3F" gives 63.
    // The limits are tried from both sides, 255 and 256, -128 and -129; signs of plus, empty text
    // and trailing letters fail.
    struct Case {
        const char *text;
        u32 type;
        bool ok;
        uint64_t value;
    } cases[] = {
        {"0x3F", SM_VT_U8 | SM_VT_MOD_HEX, true, 63},
        {"0x100", SM_VT_U8 | SM_VT_MOD_HEX, false, 0},
        {"63", SM_VT_U8 | SM_VT_MOD_HEX, false, 0},
        {"255", SM_VT_U8, true, 255},
        {"256", SM_VT_U8, false, 0},
        {"-128", SM_VT_S8, true, static_cast<uint8_t>(-128)},
        {"-129", SM_VT_S8, false, 0},
        {"", SM_VT_U32, false, 0},
        {"12a", SM_VT_U32, false, 0},
        {"+1", SM_VT_U32, false, 0},
    };
    for (const Case &c : cases) {
        // The call writes only as many bytes as the type has, so v must start at 0 for the
        // whole-number comparison to hold. On a little-endian machine -128 then reads as 128, its
        // byte 0x80 in the lowest place.
        uint64_t v = 0;
        u32 size = sizeof v;
        s32 st = SMXLTUTF8ToTypeValue(c.text, &v, &size, c.type);
        EXPECT_EQ(c.ok, st == 0) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.value, v) << c.text;
        }
    }
}

TEST(SupportParams, EnumerationMasks) {
    const SMEnum32Row table[] = {{"invalid", 0, 0}, {"default", 0x1F, 0}, {"sbwe", 1, 0}, {"ddvs", 0x10, 0}};
    char a0[] = "failures=sbwe,DDVS", a1[] = "other=bogus,sbwe";
    char *args[] = {a0, a1};
    // The names are split at the comma, matched without regard to case and joined by or: 1 | 0x10
    // = 0x11. A missing parameter takes the "default" row, and one unknown name makes the whole
    // result 0.
    EXPECT_EQ(0x11u, SMNVPGetEnums32Value(2, args, "failures", 1, table, 4, 1));
    EXPECT_EQ(0x1Fu, SMNVPGetEnums32Value(2, args, "absent", 1, table, 4, 1));
    EXPECT_EQ(0u, SMNVPGetEnums32Value(2, args, "other", 1, table, 4, 1));
}

TEST(SupportText, FormattingListsAndGrowableStrings) {
    char buf[4];
    EXPECT_EQ(3, sprintf_s(buf, sizeof buf, "%s", "abc"));
    // "abcd" needs 5 bytes and the buffer has 4. The call answers -1 and empties the buffer
    // instead of leaving a cut text in it.
    EXPECT_EQ(-1, sprintf_s(buf, sizeof buf, "%s", "abcd"));
    EXPECT_STREQ("", buf);
    char *list = SMUTF8ConvertXSVToYSV("a,bc,", ',', 0, 0, 0);
    ASSERT_NE(nullptr, list);
    // Six bytes are compared: each item with its NUL and the extra NUL that ends the list. The
    // comma at the end adds no empty item.
    EXPECT_EQ(0, std::memcmp(list, "a\0bc\0\0", 6));
    SMFreeGeneric(list);
    SMSSUTF8Str s{};
    // These string calls answer non-zero for success, the opposite of the status calls used
    // elsewhere in this test.
    ASSERT_NE(0, SMSSUTF8StrAlloc(&s, 4));
    std::string big(1000, 'x');
    // The length of 3 takes in the NUL, which becomes part of the content. The next text starts at
    // pStr + 3, and the length ends up as 3 + 1001 = 1004, while reading pStr as a C string stops
    // after "ab".
    ASSERT_NE(0, SMSSUTF8StrNCatUTF8Str(&s, "ab", 3));
    ASSERT_NE(0, SMSSUTF8StrNCatUTF8Str(&s, big.c_str(), static_cast<u32>(big.size() + 1)));
    EXPECT_EQ(1004u, s.length);
    EXPECT_STREQ("ab", s.pStr);
    EXPECT_EQ(big, std::string(s.pStr + 3));
    SMSSUTF8StrFree(&s);
    EXPECT_EQ(nullptr, s.pStr);

    const unsigned char bytes[18] = {'A', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 'z'};
    u32 need = 0;
    // Asks for the size first, and the second call then gets a string of exactly that size.
    // Eighteen bytes make two lines of the dump, 16 on the first and 0F 7A on the second.
    ASSERT_EQ(SM_STATUS_BUF_TOO_SMALL, SMXLTTypeValueToUTF8(bytes, 18, nullptr, &need, 268));
    std::string dump(need, '\0');
    ASSERT_EQ(0, SMXLTTypeValueToUTF8(bytes, 18, dump.data(), &need, 268));
    EXPECT_EQ(0u, std::string(dump.c_str()).find("00000000  41 00 01"));
    EXPECT_NE(std::string::npos, dump.find("\r\n00000010  0F 7A"));
    EXPECT_LE(need, (18u / 16) * 82 + 82);
    u32 v = 0xFFFFFFFF, ts = 4;
    char t[4];
    EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMXLTTypeValueToUTF8(&v, 4, t, &ts, SM_VT_U32));
    // 4294967295 has 10 digits and needs 11 bytes with its NUL.
    EXPECT_EQ(11u, ts);
}

TEST(SupportSync, SemaphoresMutexesAndThreads) {
    void *sem = SMSemaphoreCreate(nullptr, 0);
    ASSERT_NE(nullptr, sem);
    EXPECT_EQ(SM_STATUS_TIMEOUT, SMSemaphoreAcquireWait(sem, 10));
    EXPECT_NE(0, SMSemaphoreRelease(sem, -1, nullptr));
    s32 prev = -1;
    // prev gets the count from before the release, here 0. The two units are then taken by a wait
    // of 0 and a wait without limit, which returns at once because one unit is left, and the third
    // wait times out.
    EXPECT_EQ(0, SMSemaphoreRelease(sem, 2, &prev));
    EXPECT_EQ(0, prev);
    EXPECT_EQ(0, SMSemaphoreAcquireWait(sem, 0));
    EXPECT_EQ(0, SMSemaphoreAcquireWait(sem, -1));
    EXPECT_EQ(SM_STATUS_TIMEOUT, SMSemaphoreAcquireWait(sem, 0));

    void *m = SMMutexCreate(nullptr);
    ASSERT_EQ(0, SMMutexLock(m, -1));
    // The same thread asks again while it holds the mutex and has to time out, which shows that a
    // second lock isn't granted to the owner.
    EXPECT_EQ(SM_STATUS_TIMEOUT, SMMutexLock(m, 1)) << "not recursive";
    // Shared with the thread below and kept on this stack, so the thread must have ended before
    // the test returns.
    struct Arg {
        void *m, *sem;
        s32 got;
    } arg{m, sem, -1};
    void *t = SMThreadStart(
        [](void *p) {
            Arg *a = static_cast<Arg *>(p);
            a->got = SMMutexLock(a->m, 5000);
            SMMutexUnLock(a->m);
            // Released last, so when the main thread gets past its wait, the lock result is stored
            // and the mutex is free again.
            SMSemaphoreRelease(a->sem, 1, nullptr);
        },
        &arg);
    ASSERT_NE(nullptr, t);
    // The main thread still holds the mutex, so the worker can't have reached its release yet and
    // this wait has to run out.
    EXPECT_EQ(SM_STATUS_TIMEOUT, SMSemaphoreAcquireWait(sem, 20));
    EXPECT_EQ(0, SMMutexUnLock(m));
    EXPECT_EQ(0, SMSemaphoreAcquireWait(sem, 5000));
    // The thread is stopped before the mutex and the semaphore it uses are destroyed.
    EXPECT_EQ(0, SMThreadStop(t));
    EXPECT_EQ(0, arg.got);
    SMMutexDestroy(m);
    SMSemaphoreDestroy(sem);

    void *outer = SMGetExportContext();
    int mine;
    // Only the address of mine matters, as a value that differs from the earlier context; it is
    // never read. The set call returns the old context, and handing that back restores it for
    // later tests.
    void *prevCtx = SMSetExportContext(&mine);
    EXPECT_EQ(&mine, SMGetExportContext());
    SMResetExportContext(prevCtx);
    EXPECT_EQ(outer, SMGetExportContext());
    u64 start = SMRefTicksGet();
    EXPECT_GE(SMRefTicksDiffCheckTimer(start), 0);
}

TEST(SupportLibs, LoadsByTheUnversionedName) {
    // The path is joined from two literals at compile time, so QEL_LIB_DIR has to be defined as a
    // quoted string by the build.
    void *h = SMLibLoad(QEL_LIB_DIR "/libqzsupt.so");
    ASSERT_NE(nullptr, h);
    EXPECT_NE(nullptr, SMLibLinkToExportFN(h, "SMLibLoad"));
    EXPECT_EQ(nullptr, SMLibLinkToExportFN(h, "NoSuchSymbol"));
    // The symbol is given back before the library is unloaded, and h is not used after that.
    EXPECT_EQ(0, SMLibUnLinkFromExportFN(h, "SMLibLoad"));
    EXPECT_EQ(0, SMLibUnLoad(h));
    EXPECT_EQ(nullptr, SMLibLoad("libdoesnotexist.so"));
}
