#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "qeltest/files.h"
#include "qzsupt.h"
#include "testkit.h"

using qzsupttest::asOtherUser;
using qzsupttest::entries;
using qzsupttest::inChild;
using qzsupttest::kOtherUser;
using qzsupttest::OtherUserHolding;

namespace {

// Each test gets an object folder of its own.
class Named : public testing::Test {
protected:
    explicit Named(qeltest::TempDir::Base base = qeltest::TempDir::Base::Tmpdir) : dir("qeltest", base) {}
    qeltest::TempDir dir;
    std::string objects = dir.Sub("objects");
    void SetUp() override { setenv(SM_OBJECT_DIR_ENV, objects.c_str(), 1); }
    void TearDown() override { unsetenv(SM_OBJECT_DIR_ENV); }
    // The objects' files of the folder (its lock left out).
    std::vector<std::string> files() {
        std::vector<std::string> names;
        for (const std::string &n : entries(objects))
            if (n != ".lock")
                names.push_back(n);
        return names;
    }
};

// The object folder lies in a shared folder (1777) that another user can reach, as /tmp is (and under /tmp
// whatever $TMPDIR is).
class NamedAcrossUsers : public Named {
protected:
    NamedAcrossUsers() : Named(qeltest::TempDir::Base::Tmp) {}
    std::string shared;
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "another user's attacks need the super-user to switch users";
        ASSERT_EQ(0, chmod(dir.Path().c_str(), 0755));
        shared = dir.Mkdir("shared");
        ASSERT_EQ(0, chmod(shared.c_str(), 01777));
        objects = shared + "/objects";
        setenv(SM_OBJECT_DIR_ENV, objects.c_str(), 1);
    }
};

} // namespace

TEST_F(Named, OneNameIsOneObjectUntilTheLastClose) {
    void *a = SMSemaphoreCreate_s("S", 2, 0);
    ASSERT_NE(nullptr, a);
    struct stat st;
    ASSERT_EQ(0, stat(objects.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 07777);
    void *b = SMSemaphoreCreate("S", 9); // an existing name is opened as it is: the count stays 2
    void *c = SMSemaphoreOpen("S");
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(0, SMSemaphoreAcquireWait(b, 0));
    EXPECT_EQ(0, SMSemaphoreAcquireWait(c, 0));
    EXPECT_EQ(SM_STATUS_TIMEOUT, SMSemaphoreAcquireWait(a, 10));
    s32 prev = -1;
    EXPECT_EQ(0, SMSemaphoreRelease(a, 1, &prev));
    EXPECT_EQ(0, prev);
    EXPECT_NE(0, SMSemaphoreRelease(a, 0, nullptr));
    EXPECT_NE(0, SMSemaphoreRelease(a, -1, nullptr));
    EXPECT_EQ(0, SMSemaphoreDestroy(a));
    EXPECT_EQ(0, SMSemaphoreDestroy(b));
    EXPECT_EQ(1u, files().size());
    EXPECT_EQ(0, SMSemaphoreDestroy(c));
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(nullptr, SMSemaphoreOpen("S"));
    EXPECT_EQ(nullptr, SMMutexOpen("never made"));
}

TEST_F(Named, KindsHaveTheirOwnNamesAndNamesStayInTheFolder) {
    const std::string longA = std::string(300, 'x') + "a", longB = std::string(300, 'x') + "b";
    const std::vector<std::string> names = {"Unified Test Utility", "../escape", "a/b", "C:\\dir\\s", "", longA, longB};
    std::vector<void *> handles;
    for (const std::string &n : names) {
        void *m = SMMutexCreate(n.c_str());
        void *e = SMEventCreate(n.c_str(), 0, 1);
        ASSERT_NE(nullptr, m) << n;
        ASSERT_NE(nullptr, e) << n;
        handles.push_back(m);
        handles.push_back(e);
    }
    EXPECT_EQ(names.size() * 2, files().size()); // no two names or kinds meet, none outside the folder
    EXPECT_EQ(nullptr, SMSemaphoreOpen("Unified Test Utility"));
    void *again = SMMutexOpen(longB.c_str());
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0, SMMutexLock(handles[12], 0));            // longB's mutex through its first handle
    EXPECT_EQ(SM_STATUS_TIMEOUT, SMMutexLock(again, 10)); // one object across handles: held, not recursive
    EXPECT_EQ(SM_STATUS_FAILED, SMMutexLock(again, -1));  // without a limit the holder fails at once
    EXPECT_EQ(0, SMMutexUnLock(handles[12]));
    SMMutexDestroy(again);
    for (size_t i = 0; i < handles.size(); ++i)
        EXPECT_EQ(0, i % 2 == 0 ? SMMutexDestroy(handles[i]) : SMEventDestroy(handles[i]));
    EXPECT_TRUE(files().empty());
}

TEST_F(Named, AccessWordGrantsNothingToOtherUsers) {
    const u32 words[] = {0, 0x01000000, 0x00060000, 0x00000A00, 0x00000100, 0x02060A00};
    for (u32 access : words) {
        void *m = SMMutexCreate_s("m", access);
        void *s = SMSemaphoreCreate_s("s", 1, access);
        ASSERT_NE(nullptr, m);
        ASSERT_NE(nullptr, s);
        std::vector<std::string> f = files();
        ASSERT_EQ(2u, f.size());
        for (const std::string &name : f) {
            struct stat st;
            ASSERT_EQ(0, stat((objects + "/" + name).c_str(), &st));
            EXPECT_EQ(0600u, st.st_mode & 0777) << std::hex << access;
        }
        struct stat st;
        ASSERT_EQ(0, stat((objects + "/.lock").c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 0777);
        SMMutexDestroy(m);
        SMSemaphoreDestroy(s);
    }
}

TEST_F(Named, TheDefaultFolderIsPrivateToTheUser) {
    unsetenv(SM_OBJECT_DIR_ENV);
    const std::string name = "default folder test " + std::to_string(getpid());
    void *m = SMMutexCreate(name.c_str());
    ASSERT_NE(nullptr, m);
    struct stat st;
    ASSERT_EQ(0, lstat(("/tmp/qzsupt-objects-" + std::to_string(geteuid())).c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(geteuid(), st.st_uid);
    EXPECT_EQ(0700u, st.st_mode & 07777);
    EXPECT_EQ(0, SMMutexDestroy(m));
}

// A configured folder serves only when it is the caller's own, reached without a link, and writable by no
// one else; otherwise every named call fails and nothing is made in it.
TEST_F(Named, OnlyAPrivateFolderOfTheCallerIsUsed) {
    const std::string target = dir.Mkdir("target");
    ASSERT_EQ(0, symlink(target.c_str(), dir.Sub("link").c_str()));
    qeltest::WriteFile(dir.Sub("file"), "");
    struct Case {
        std::string path;
        mode_t mode;      // 0: as made
        std::string seen; // the folder that must stay empty
    } cases[] = {
        {dir.Sub("link"), 0, target},
        {dir.Sub("link/"), 0, target},
        {dir.Sub("file"), 0, ""},
        {dir.Sub("loose"), 01777, dir.Sub("loose")},
        {dir.Sub("group"), 0770, dir.Sub("group")},
        {dir.Sub("others"), 0703, dir.Sub("others")},
    };
    for (const Case &c : cases) {
        if (c.mode != 0) {
            ASSERT_EQ(0, mkdir(c.path.c_str(), 0700));
            ASSERT_EQ(0, chmod(c.path.c_str(), c.mode));
        }
        setenv(SM_OBJECT_DIR_ENV, c.path.c_str(), 1);
        EXPECT_EQ(nullptr, SMMutexCreate("m")) << c.path;
        EXPECT_EQ(nullptr, SMSemaphoreCreate("s", 1)) << c.path;
        EXPECT_EQ(nullptr, SMEventCreate("e", 0, 1)) << c.path;
        EXPECT_EQ(nullptr, SMMutexOpen("m")) << c.path;
        if (!c.seen.empty()) {
            EXPECT_TRUE(entries(c.seen).empty()) << c.path;
        }
    }
    void *local = SMEventCreate(nullptr, 0, 1); // a process-local event needs no folder
    EXPECT_NE(nullptr, local);
    SMEventDestroy(local);
}

TEST_F(Named, EventsSetResetAndWakeAcrossProcesses) {
    void *autoEvt = SMEventCreate("auto", 0, 1);
    EXPECT_EQ(0, SMEventWait(autoEvt, 0));
    EXPECT_EQ(SM_STATUS_TIMEOUT, SMEventWait(autoEvt, 5)); // reset by the wait
    void *manual = SMEventCreate(nullptr, 1, 1);
    EXPECT_EQ(0, SMEventWait(manual, 0));
    EXPECT_EQ(0, SMEventWait(manual, 0)); // stays set
    SMEventReset(manual);
    EXPECT_EQ(SM_STATUS_TIMEOUT, SMEventWait(manual, 5));
    SMEventDestroy(manual);
    // another process sets the event this one waits for
    EXPECT_EQ(0, inChild([] {
                  void *e = SMEventOpen("auto");
                  if (e == nullptr)
                      return 1;
                  SMEventSet(e);
                  SMEventDestroy(e);
                  return 0;
              }));
    EXPECT_EQ(0, SMEventWait(autoEvt, 5000));
    SMEventDestroy(autoEvt);
    EXPECT_EQ(nullptr, SMEventOpen("auto"));
}

TEST_F(Named, AKilledHolderFreesTheMutexAndLeavesNoObject) {
    void *m = SMMutexCreate("held");
    ASSERT_NE(nullptr, m);
    int pipefd[2];
    ASSERT_EQ(0, pipe(pipefd));
    pid_t pid = fork();
    if (pid == 0) {
        void *h = SMMutexOpen("held");
        if (h == nullptr || SMMutexLock(h, -1) != 0)
            _exit(1);
        char x = 'x';
        if (write(pipefd[1], &x, 1) != 1)
            _exit(2);
        pause(); // holds until killed
        _exit(3);
    }
    char x = 0;
    ASSERT_EQ(1, read(pipefd[0], &x, 1));
    EXPECT_EQ(SM_STATUS_TIMEOUT, SMMutexLock(m, 20));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(0, SMMutexLock(m, 5000)); // free again
    EXPECT_EQ(0, SMMutexUnLock(m));
    SMMutexDestroy(m);
    close(pipefd[0]);
    close(pipefd[1]);

    // an object whose only holder was killed is gone for a later opener
    EXPECT_EQ(128 + SIGKILL, inChild([] {
                  if (SMSemaphoreCreate("orphan", 1) == nullptr)
                      return 1;
                  kill(getpid(), SIGKILL);
                  return 0;
              }));
    EXPECT_EQ(nullptr, SMSemaphoreOpen("orphan"));
    EXPECT_TRUE(files().empty());
}

// Another user creates and holds "x" first: the caller never maps a file that user could write.
TEST_F(NamedAcrossUsers, AnotherUsersObjectIsNeverTaken) {
    {
        OtherUserHolding other;
        ASSERT_EQ(0, other.Start([] {
            void *m = SMMutexCreate_s("x", 0x02060A00);
            return m != nullptr && SMMutexLock(m, 0) == 0 ? 0 : 1;
        }));
        EXPECT_EQ(nullptr, SMMutexOpen("x"));
        EXPECT_EQ(nullptr, SMMutexCreate("x"));
    }
    // the caller's own object, made open to everyone, stays out of the other user's reach
    setenv(SM_OBJECT_DIR_ENV, (shared + "/mine").c_str(), 1);
    objects = shared + "/mine";
    void *mine = SMMutexCreate_s("y", 0x00000100);
    ASSERT_NE(nullptr, mine);
    std::vector<std::string> f = files();
    ASSERT_EQ(1u, f.size());
    const std::string file = objects + "/" + f[0];
    EXPECT_EQ(0, asOtherUser([&file] {
                  int fd = open(file.c_str(), O_RDONLY);
                  if (fd >= 0)
                      return 1;
                  return SMMutexOpen("y") == nullptr ? 0 : 2;
              }));
    // an object file that is not the caller's is refused, wherever it came from
    ASSERT_EQ(0, chown(file.c_str(), kOtherUser, kOtherUser));
    EXPECT_EQ(nullptr, SMMutexOpen("y"));
    ASSERT_EQ(0, chown(file.c_str(), 0, 0));
    EXPECT_EQ(0, SMMutexDestroy(mine));
}

// Another user plants the folder as a link to a folder of the caller's.
TEST_F(NamedAcrossUsers, AFolderLinkIsNeverFollowed) {
    const std::string target = dir.Mkdir("target");
    ASSERT_EQ(0, asOtherUser([this, &target] { return symlink(target.c_str(), objects.c_str()) == 0 ? 0 : 1; }));
    EXPECT_EQ(nullptr, SMMutexCreate("m"));
    EXPECT_EQ(nullptr, SMSemaphoreCreate("s", 1));
    EXPECT_EQ(nullptr, SMEventOpen("e"));
    EXPECT_TRUE(entries(target).empty()); // not even the folder's lock
}

// Another user makes the folder first, so that it could remove the files of the caller's held objects.
TEST_F(NamedAcrossUsers, AFolderOfAnotherUserIsRefused) {
    for (mode_t mode : {0777, 0755, 0700}) {
        ASSERT_EQ(0, asOtherUser([this, mode] {
                      return mkdir(objects.c_str(), 0700) == 0 && chmod(objects.c_str(), mode) == 0 ? 0 : 1;
                  }));
        EXPECT_EQ(nullptr, SMMutexCreate("held")) << std::oct << mode;
        EXPECT_EQ(nullptr, SMSemaphoreOpen("held")) << std::oct << mode;
        EXPECT_TRUE(entries(objects).empty()) << std::oct << mode;
        ASSERT_EQ(0, rmdir(objects.c_str()));
    }
}

// Neither the folder's lock nor an object's file can be opened, so no other user can flock either.
TEST_F(NamedAcrossUsers, NoOtherUserCanLockTheFolderOrAnObject) {
    void *all = SMSemaphoreCreate_s("all", 1, 0x02060A00);
    ASSERT_NE(nullptr, all);
    std::vector<std::string> targets = {objects + "/.lock"};
    for (const std::string &f : files())
        targets.push_back(objects + "/" + f);
    ASSERT_EQ(2u, targets.size());
    EXPECT_EQ(0, asOtherUser([&targets] {
                  for (const std::string &t : targets) {
                      int fd = open(t.c_str(), O_RDONLY);
                      if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0)
                          return 1;
                  }
                  return 0;
              }));
    void *again = SMSemaphoreOpen("all");
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0, SMSemaphoreAcquireWait(again, 0));
    SMSemaphoreDestroy(again);
    SMSemaphoreDestroy(all);
}
