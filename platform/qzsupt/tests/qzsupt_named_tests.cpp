#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "qeltest/files.h"
#include "qzsupt.h"

namespace {

// Each test gets an object folder of its own.
class Named : public testing::Test {
protected:
    qeltest::TempDir dir;
    std::string objects = dir.Sub("objects");
    void SetUp() override { setenv(SM_OBJECT_DIR_ENV, objects.c_str(), 1); }
    void TearDown() override { unsetenv(SM_OBJECT_DIR_ENV); }
    std::vector<std::string> files() {
        std::vector<std::string> names;
        DIR *d = opendir(objects.c_str());
        if (d == nullptr)
            return names;
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
        return names;
    }
};

// Runs `body` in a child process and returns its exit status.
template <class F> int inChild(F body) {
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

} // namespace

TEST_F(Named, OneNameIsOneObjectUntilTheLastClose) {
    void *a = SMSemaphoreCreate_s("S", 2, 0);
    ASSERT_NE(nullptr, a);
    struct stat st;
    ASSERT_EQ(0, stat(objects.c_str(), &st));
    EXPECT_EQ(01777u, st.st_mode & 07777);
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

TEST_F(Named, AccessWordGivesTheFileMode) {
    struct Case {
        u32 access;
        mode_t mode;
    } cases[] = {{0, 0600}, {0x01000000, 0600}, {0x00060000, 0660}, {0x00000A00, 0606}, {0x02060A00, 0666}};
    for (const Case &c : cases) {
        void *m = SMMutexCreate_s("m", c.access);
        ASSERT_NE(nullptr, m);
        std::vector<std::string> f = files();
        ASSERT_EQ(1u, f.size());
        struct stat st;
        ASSERT_EQ(0, stat((objects + "/" + f[0]).c_str(), &st));
        EXPECT_EQ(c.mode, st.st_mode & 0777) << std::hex << c.access;
        SMMutexDestroy(m);
    }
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
