/*
 * Checks the helpers behind a text tree: the bit set of levels, the connector drawn before a node,
 * and the linked list with its free callback. connector() captures the drawing through a temporary
 * file, while freeText() logs each released value in a shared vector, from which the list test
 * reads the order of release.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qeltest/files.h"
#include "txttree.h"

namespace {

// What DisplayTreeConnectors prints for one node.
std::string connector(LevelFlags flags, u32 depth, s32 hasNext) {
    FILE *out = std::tmpfile();
    CmdControl control{};
    control.pOutStream = out;
    control.pErrStream = out;
    DisplayTreeConnectors(&control, flags, depth, hasNext);
    std::string text = qeltest::ReadStream(out);
    std::fclose(out);
    return text;
}

// The callback only records the text and releases nothing, which lets string literals serve as
// list values. The vector outlives a test, so it is cleared before use.
std::vector<std::string> freed;
void freeText(void *value) {
    freed.push_back(static_cast<const char *>(value));
}

} // namespace

TEST(TextTree, LevelFlagsSetClearAndIgnoreHighLevels) {
    LevelFlags f = LevelFlagsInit(~static_cast<LevelFlags>(0));
    EXPECT_EQ(0u, f);
    f = LevelFlagsLevelOn(f, 0);
    f = LevelFlagsLevelOn(f, 63);
    // A third argument of 0 turns the level on: bits 0 and 5 make the 0x21 expected below.
    f = LevelFlagsLevelSet(f, 5, 0);
    EXPECT_EQ((static_cast<LevelFlags>(1) << 63) | 0x21u, f);
    // Levels from 64 up have no bit, so changing them leaves the flags alone and asking for them
    // gives 0.
    EXPECT_EQ(f, LevelFlagsLevelOn(f, 64));
    EXPECT_EQ(f, LevelFlagsLevelOff(f, 200));
    EXPECT_EQ(0, LevelFlagsIsOn(~static_cast<LevelFlags>(0), 64));
    EXPECT_EQ(1, LevelFlagsIsOn(f, 63));
    f = LevelFlagsLevelOff(f, 5);
    EXPECT_EQ(0, LevelFlagsIsOn(f, 5));
    EXPECT_EQ(1, LevelFlagsIsOn(f, 0));
}

TEST(TextTree, ConnectorsDrawBarsForUnfinishedLevels) {
    // Depth n draws a four-column cell for each level from 1 to n-1, then the branch; bit 0 is not
    // drawn. With 0x4 at depth 3, level 1 is blank and level 2 has a bar.
    struct Case {
        LevelFlags flags;
        u32 depth;
        s32 hasNext;
        std::string expected;
    } cases[] = {
        {~static_cast<LevelFlags>(0), 0, 1, ""},
        {0, 1, 1, "+---"},
        {~static_cast<LevelFlags>(0), 1, 0, "`---"},
        {0x2, 3, 0, "|       `---"}, // bar at level 1, none at level 2
        {0x4, 3, 1, "    |   +---"},
        {~static_cast<LevelFlags>(0), 66, 0,
         [] {
             std::string s;
             for (int i = 1; i < 66; ++i)
                 s += i < 64 ? "|   " : "    "; // levels of 64 and more have no bar
             return s + "`---";
         }()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, connector(c.flags, c.depth, c.hasNext)) << c.depth;
}

TEST(TextTree, ListAppendsInOrderAndFreesEveryValue) {
    EXPECT_EQ(nullptr, TxtTreeLListAlloc(nullptr));
    EXPECT_EQ(nullptr, TxtTreeLListAppend(nullptr, nullptr));
    freed.clear();
    TxtTreeLList *list = TxtTreeLListAlloc(freeText);
    ASSERT_NE(nullptr, list);
    const char *values[] = {"a", "b", "c", "d"};
    TxtTreeLListEntry *entries[4];
    for (int i = 0; i < 4; ++i)
        entries[i] = TxtTreeLListAppend(list, const_cast<char *>(values[i]));
    EXPECT_EQ(4u, list->count);
    EXPECT_EQ(entries[0], list->pFirst);
    EXPECT_EQ(entries[3], list->pLast);
    EXPECT_EQ(entries[2], entries[1]->pNext);
    EXPECT_EQ(entries[0], entries[1]->pPrev);
    EXPECT_EQ(list, entries[2]->pList);

    // From here entries[1] is dangling, so only its neighbours are examined.
    TxtTreeLListEntryFree(entries[1]); // the middle one
    EXPECT_EQ(entries[2], entries[0]->pNext);
    EXPECT_EQ(entries[0], entries[2]->pPrev);
    TxtTreeLListEntryFree(entries[3]); // the last one
    EXPECT_EQ(entries[2], list->pLast);
    EXPECT_EQ(nullptr, entries[2]->pNext);
    EXPECT_EQ(2u, list->count);
    TxtTreeLListFree(list);
    // "b" and "d" went with their entries; freeing the list then releases the remaining two from
    // the front.
    EXPECT_EQ((std::vector<std::string>{"b", "d", "a", "c"}), freed);
}
