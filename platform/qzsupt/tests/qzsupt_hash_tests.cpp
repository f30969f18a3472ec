/*
 * Checks the support library through its exported C functions: identifier tables, path warnings,
 * released threads, read/write locks and library binds. The identifier tests work on byte vectors
 * they own, where identifier n is bit n % 8 of byte n / 8, and set some bits by hand to check that
 * layout. Within a test the order of the calls matters, since each step builds on the table, lock
 * or binds left by the one before. The path test changes the process environment and clears it
 * again at the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "qzsupt.h"

TEST(SupportHash, TableSizesAndAcquireModes) {
    // The size is ids / 8 + 1, because bit 0 belongs to identifier 0: 7 still fits in one byte, 8
    // needs a second.
    struct Size {
        u32 ids, bytes;
    } sizes[] = {{0, 1}, {7, 1}, {8, 2}, {32767, 4096}, {32768, 4097}};
    for (const Size &s : sizes)
        EXPECT_EQ(s.bytes, SMHashTableBytesNeeded(s.ids)) << s.ids;

    std::vector<u8> table(SMHashTableBytesNeeded(15)); // identifiers 1 to 15
    u32 size = static_cast<u32>(table.size());
    ASSERT_EQ(0, SMClearHashTable(table.data(), size));
    EXPECT_EQ(1u, SMAcquireHashID(table.data(), size, SM_HASH_TYPE_HIGHEST_AVAILABLE)); // none in use: 1
    EXPECT_EQ(2u, SMAcquireHashID(table.data(), size, SM_HASH_TYPE_LOWEST_AVAILABLE));
    EXPECT_EQ(3u, SMAcquireHashID(table.data(), size, SM_HASH_TYPE_LOWEST_AVAILABLE));
    EXPECT_EQ(0, SMReleaseHashID(table.data(), size, 2));
    EXPECT_EQ(2u, SMAcquireHashID(table.data(), size, SM_HASH_TYPE_LOWEST_AVAILABLE)); // the gap comes first
    EXPECT_EQ(0, SMReleaseHashID(table.data(), size, 1));
    EXPECT_EQ(4u, SMAcquireHashID(table.data(), size, SM_HASH_TYPE_HIGHEST_AVAILABLE)); // above the largest
    EXPECT_EQ(0, SMReleaseHashID(table.data(), size, 4));
    // the largest in use at the top: the highest mode answers 0 though lower identifiers are free
    std::vector<u8> top(table.size(), 0);
    // 15 is 8 + 7, hence bit 7 of byte 1, the last bit of the two-byte table.
    top[1] = 0x80; // identifier 15
    EXPECT_EQ(0u, SMAcquireHashID(top.data(), size, SM_HASH_TYPE_HIGHEST_AVAILABLE));
    EXPECT_EQ(1u, SMAcquireHashID(top.data(), size, SM_HASH_TYPE_LOWEST_AVAILABLE));
    EXPECT_EQ(0u, SMAcquireHashID(top.data(), size, 7)); // unknown mode
}

// The table has 4096 * 8 = 32768 bits, so 32767 is the last identifier and 32768 the first one
// outside. 0 is refused because the calls that return an identifier use it for "none".
TEST(SupportHash, VerifyReleaseAndBoundaries) {
    std::vector<u8> table(4096, 0);
    u32 size = 4096;
    struct Case {
        u32 id;
        bool valid;
    } cases[] = {{0, false}, {1, true}, {8, true}, {32767, true}, {32768, false}};
    for (const Case &c : cases) {
        SMClearHashTable(table.data(), size);
        // On an empty table even valid identifiers must fail: only one in use can be verified or
        // released.
        EXPECT_NE(0, SMVerifyHashID(table.data(), size, c.id)) << c.id;
        EXPECT_NE(0, SMReleaseHashID(table.data(), size, c.id)) << c.id;
        if (!c.valid)
            continue;
        // Setting the bit directly keeps these checks independent of SMAcquireHashID. For 32767
        // this puts 0x80 in byte 4095.
        table[c.id / 8] = static_cast<u8>(1u << (c.id % 8));
        EXPECT_EQ(0, SMVerifyHashID(table.data(), size, c.id)) << c.id;
        EXPECT_EQ(c.id, SMGetMinInUseID(table.data(), size));
        EXPECT_EQ(c.id, SMGetMaxInUseID(table.data(), size));
        EXPECT_EQ(0, SMReleaseHashID(table.data(), size, c.id));
        EXPECT_EQ(0u, SMGetMaxInUseID(table.data(), size));
    }
    EXPECT_EQ(0u, SMAcquireHashID(nullptr, size, 0));
    EXPECT_NE(0, SMClearHashTable(nullptr, size));
}

TEST(SupportHash, WalkVisitsEveryIdentifierInUse) {
    std::vector<u8> table(4096, 0);
    u32 size = 4096;
    // The values cover neighbours in one byte (1 and 2), the step to the next byte (9), the start
    // of a later byte after a gap (64 and 65) and the last two bits of the table.
    const std::vector<u32> ids = {1, 2, 9, 64, 65, 4000, 32766, 32767};
    for (u32 id : ids)
        table[id / 8] = static_cast<u8>(table[id / 8] | (1u << (id % 8)));
    // The walk keeps its position here, so the same array must go to the first call and to those
    // that follow.
    u32 state[2] = {0, 0};
    std::vector<u32> seen;
    // The limit of 20 ends the loop if the walk never answers 0; the comparison then fails instead
    // of the test hanging.
    for (u32 id = SMFindFirstHashID(table.data(), size, state); id != 0 && seen.size() < 20;
         id = SMFindNextHashID(table.data(), size, state))
        seen.push_back(id);
    EXPECT_EQ(ids, seen);
    EXPECT_EQ(0u, SMFindNextHashID(table.data(), size, state)); // stays at the end
    SMClearHashTable(table.data(), size);
    EXPECT_EQ(0u, SMFindFirstHashID(table.data(), size, state));
}

TEST(SupportPaths, PathWarningSwitchNamesProducts) {
    setenv(SM_INSTALL_ROOT_ENV, "/inst", 1);
    struct Case {
        const char *list;
        s32 product;
        // The warning needs a whole entry of the list to match: "3" and "x35" do not name 35,
        // while "-1" does name product -1.
        s32 status;
    } cases[] = {{nullptr, 35, 0}, {"35", 35, 302}, {"34,35", 34, 302}, {"34,35", 45, 0},
                 {"3", 35, 0},     {"-1", -1, 302}, {"x35", 35, 0}};
    for (const Case &c : cases) {
        if (c.list != nullptr)
            setenv(SM_PATH_WARNING_ENV, c.list, 1);
        else
            unsetenv(SM_PATH_WARNING_ENV);
        char path[256] = "";
        u32 n = sizeof path;
        EXPECT_EQ(c.status, SMGetPathByProductIDandType(c.product, SM_PATH_TYPE_INST, path, &n))
            << (c.list ? c.list : "unset") << " " << c.product;
        EXPECT_EQ(0, std::string(path).rfind("/inst", 0)) << path; // the path is filled in either way
    }
    unsetenv(SM_PATH_WARNING_ENV);
    unsetenv(SM_INSTALL_ROOT_ENV);
}

TEST(SupportSync, ReleasedThreadsRunUnjoined) {
    // Nobody joins these threads, so what they write to must outlive the test body. Being static,
    // the counters can also be used by a lambda without captures, which can be passed as a plain
    // function pointer.
    static std::atomic<int> ran{0};
    static std::atomic<u64> id{0};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(0, SMThreadStartAndRelease(
                         [](void *) {
                             // The identifier is stored before the count goes up, so once the
                             // count reads 4 it is certainly set.
                             id = SMThreadGetID();
                             ++ran;
                         },
                         nullptr));
    // Polls for up to 500 * 10 ms, five seconds, since there is no thread to join.
    for (int i = 0; i < 500 && ran.load() < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(4, ran.load());
    EXPECT_NE(SMThreadGetID(), id.load());
    EXPECT_NE(0, SMThreadStartAndRelease(nullptr, nullptr));
}

TEST(SupportSync, ReadWriteLockSharesReadsAndExcludesWriters) {
    void *l = SMRWLCreate(0);
    ASSERT_NE(nullptr, l);
    EXPECT_EQ(0, SMRWLReadLockGet(l, -1));
    EXPECT_EQ(0, SMRWLReadLockGet(l, 0)); // readers share
    EXPECT_EQ(SM_STATUS_TIMEOUT, SMRWLWriteLockGet(l, 20));
    // Two reads were taken, so two releases are needed before a writer can get in.
    EXPECT_EQ(0, SMRWLReadLockRelease(l));
    EXPECT_EQ(0, SMRWLReadLockRelease(l));
    EXPECT_NE(0, SMRWLReadLockRelease(l)); // nothing held
    EXPECT_EQ(0, SMRWLWriteLockGet(l, 0));
    EXPECT_EQ(SM_STATUS_TIMEOUT, SMRWLReadLockGet(l, 20));
    EXPECT_EQ(SM_STATUS_TIMEOUT, SMRWLWriteLockGet(l, 20));
    std::atomic<bool> read{false};
    // The thread may ask for the lock before or after the release below; its limit of 5000 lets
    // both orders pass. It must be joined before the lock is destroyed.
    std::thread t([&] {
        EXPECT_EQ(0, SMRWLReadLockGet(l, 5000));
        read = true;
        SMRWLReadLockRelease(l);
    });
    EXPECT_EQ(0, SMRWLWriteLockRelease(l));
    t.join();
    EXPECT_TRUE(read.load());
    EXPECT_NE(0, SMRWLWriteLockRelease(l));
    EXPECT_EQ(0, SMRWLDestroy(l));
    EXPECT_NE(0, SMRWLReadLockGet(nullptr, 0));
}

TEST(SupportLibs, ClientsHoldTheirOwnBinds) {
    const char *lib = "libqzsupt.so";
    void *a = SMFLibLinkToExportFN("A", lib, "SMLibLoad");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, SMFLibLinkToExportFN("A", lib, "SMLibLoad")); // the same client's handle again
    // B gets the same address but a hold of its own, which is why its unload further down still
    // succeeds after A has let go. A's two binds count as one hold, ended by a single unload.
    EXPECT_EQ(a, SMFLibLinkToExportFN("B", lib, "SMLibLoad"));
    EXPECT_EQ(0, SMFLibUnLoad("A", lib));
    EXPECT_NE(0, SMFLibUnLoad("A", lib)); // A holds none any more
    EXPECT_EQ(nullptr, SMFLibLinkToExportFN("C", lib, "NoSuchSymbol"));
    EXPECT_NE(0, SMFLibUnLoad("C", lib)); // a failed bind leaves nothing held
    EXPECT_EQ(0, SMFLibUnLoad("B", lib));
    EXPECT_EQ(nullptr, SMFLibLinkToExportFN("D", "/no/such/lib.so", "x"));
    EXPECT_NE(0, SMFLibUnLoad(nullptr, lib));
}
