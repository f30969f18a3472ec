#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr_store.h"
#include "qeltest/files.h"
#include "qeltest/process.h"

TEST(DataManagerStore, ParsesTheTreeAndRefusesBrokenLines) {
    std::vector<datamgr::Object> objects;
    std::string error;
    ASSERT_TRUE(datamgr::ParseTree("# tree\nobj 1 0 0\nobj 2 16 1 3 0A0b\n\nobj 3 17 1\n", objects, error)) << error;
    ASSERT_EQ(3u, objects.size());
    EXPECT_EQ(3, objects[1].status);
    EXPECT_EQ((std::vector<uint8_t>{0x0A, 0x0B}), objects[1].body);
    const char *bad[] = {"obj 1 0 0\nobj 1 0 0\n", "obj 2 0 9\n",      "obj 0 0 0\n",     "thing 1 2 3\n",
                         "obj 1 0 0 2 ABC\n",      "obj 1 0 0 2 zz\n", "obj 1 70000 0\n", "obj 1 0 0 300\n"};
    for (const char *text : bad)
        EXPECT_FALSE(datamgr::ParseTree(text, objects, error)) << text;
}

TEST(DataManagerStore, EncodesObjectsAndChildListsLittleEndian) {
    datamgr::Object o;
    o.oid = 0x01020304;
    o.type = 0x0506;
    o.status = 4;
    o.body = {0xAA};
    EXPECT_EQ((std::vector<uint8_t>{17, 0, 0, 0, 4, 3, 2, 1, 6, 5, 4, 0, 0, 0, 0, 0, 0xAA}), datamgr::Encode(o));
    std::vector<datamgr::Object> objects;
    std::string error;
    ASSERT_TRUE(datamgr::ParseTree("obj 1 0 0\nobj 2 0 1\nobj 3 0 2\nobj 258 0 1\n", objects, error));
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0, 2, 0, 0, 0, 2, 1, 0, 0}), datamgr::EncodeChildren(objects, 1));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), datamgr::EncodeChildren(objects, 3));
}

TEST(DataManagerStore, ToolLoadsShowsSwitchesAndResets) {
    qeltest::TempDir dir;
    const std::string state = dir.Sub("state");
    const std::vector<std::string> env = {"DATAMGR_EMULATOR_STATE=" + state};
    auto tool = [&](std::vector<std::string> args) {
        args.insert(args.begin(), QEL_BIN_DIR "/datamgr-emulator");
        return qeltest::RunProgram(args, env);
    };
    EXPECT_EQ(0, tool({"load", QEL_SOURCE_DIR "/emulator/datamgr/fixtures/tree.txt"}).exitCode);
    qeltest::RunResult r = tool({"show"});
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(0u, r.out.find("ready 1\nobj 1 type 0 parent 0 status 2 body 0\n")) << r.out;
    EXPECT_EQ(0, tool({"ready", "off"}).exitCode);
    EXPECT_FALSE(datamgr::Ready(state));
    EXPECT_EQ(0, tool({"ready", "on"}).exitCode);
    EXPECT_TRUE(datamgr::Ready(state));
    datamgr::Journal(state, "a request");
    EXPECT_EQ("a request\n", tool({"journal"}).out);
    qeltest::WriteFile(dir.Sub("bad.txt"), "obj 5 0 4\n");
    r = tool({"load", dir.Sub("bad.txt")});
    EXPECT_EQ(1, r.exitCode);
    EXPECT_NE(std::string::npos, r.err.find("parent 4 not defined before"));
    EXPECT_EQ(0, tool({"reset"}).exitCode);
    EXPECT_FALSE(datamgr::Ready(state));
    EXPECT_EQ(2, tool({"ready", "maybe"}).exitCode);
}

TEST(DataManagerStore, ObjectsWithSeveralParentsAndHexadecimalIdentifiers) {
    std::vector<datamgr::Object> objects;
    std::string error;
    ASSERT_TRUE(
        datamgr::ParseTree("obj 1 1 0\nobj 2 32 1\nobj 0x10 0x21 1,2\nobj 0x02000001 7 2,0x10\n", objects, error))
        << error;
    EXPECT_EQ(0x02000001u, objects[3].oid);
    EXPECT_EQ((std::vector<uint32_t>{2, 0x10}), objects[3].parents);
    EXPECT_EQ(2u, objects[3].parent);
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0, 2, 0, 0, 0, 0x10, 0, 0, 0}), datamgr::EncodeChildren(objects, 1));
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0, 0x10, 0, 0, 0}), datamgr::EncodeChildrenOfType(objects, 1, 0x21));
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0, 2, 0, 0, 0, 0x10, 0, 0, 0}),
              datamgr::EncodeParents(objects, 0x02000001, nullptr));
    const uint16_t chassis = 32;
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0}), datamgr::EncodeParents(objects, 0x02000001, &chassis));
    const char *bad[] = {"obj 1 1 0\nobj 2 1 1,\n", "obj 1 1 0\nobj 2 1 1,3\n", "obj 0x 1 0\n", "obj 0x100000000 1 0\n",
                         "obj 1 1 0\nobj 2 1 2\n"};
    for (const char *text : bad)
        EXPECT_FALSE(datamgr::ParseTree(text, objects, error)) << text;
}

TEST(DataManagerStore, AttributesAndFaultSwitches) {
    std::vector<datamgr::Object> objects;
    std::string error;
    ASSERT_TRUE(
        datamgr::ParseTree("obj 1 1 0 2 - alias=root ns=Root\nobj 2 32 1 3 0A flags=0x81 refresh=5\n", objects, error))
        << error;
    EXPECT_EQ("root", objects[0].alias);
    EXPECT_EQ("Root", objects[0].segment);
    EXPECT_TRUE(objects[0].body.empty());
    EXPECT_EQ("fixture", objects[1].alias);
    std::vector<uint8_t> b = datamgr::Encode(objects[1]);
    EXPECT_EQ(0x81, b[11]);
    EXPECT_EQ(5, b[12]);
    EXPECT_EQ(3, b[10]);
    for (const char *text : {"obj 1 1 0 2 - colour=red\n", "obj 1 1 0 2 - flags=300\n", "obj 1 1 0 2 AA BB\n"})
        EXPECT_FALSE(datamgr::ParseTree(text, objects, error)) << text;

    qeltest::TempDir dir;
    const std::string state = dir.Sub("state");
    ASSERT_TRUE(datamgr::Load(state, "obj 1 1 0\n", error));
    EXPECT_FALSE(datamgr::Fault(state, "orphan", 7));
    ASSERT_TRUE(datamgr::SetFault(state, "orphan", 7, true));
    ASSERT_TRUE(datamgr::SetFault(state, "set", 0, true));
    EXPECT_TRUE(datamgr::Fault(state, "orphan", 7));
    EXPECT_FALSE(datamgr::Fault(state, "orphan", 8));
    EXPECT_TRUE(datamgr::Fault(state, "set", 12345)); // OID 0: every request
    ASSERT_TRUE(datamgr::SetFault(state, "orphan", 7, false));
    EXPECT_FALSE(datamgr::Fault(state, "orphan", 7));
    EXPECT_TRUE(datamgr::Fault(state, "set", 1));
}

TEST(DataManagerStore, SelfDescribingBodiesAreLaidOutEntryByEntry) {
    std::vector<datamgr::Object> objects;
    std::string error;
    ASSERT_TRUE(datamgr::ParseTree("obj 1 1 0 2 - sdo=7:u16:0x102,8:s32:-2,9:str:ab\n", objects, error)) << error;
    // header, three table entries {field, type, 0, offset, size}, then the values
    const std::vector<uint8_t> expected = {'S', 'B', 3,    0,    53,   0,    0,   0,               //
                                           7,   0,   7,    0,    0,    0,    0,   0,   2, 0, 0, 0, //
                                           8,   0,   4,    0,    2,    0,    0,   0,   4, 0, 0, 0, //
                                           9,   0,   10,   0,    6,    0,    0,   0,   3, 0, 0, 0, //
                                           2,   1,   0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b', 0};
    EXPECT_EQ(expected, objects[0].body);
    for (const char *text : {"obj 1 1 0 2 - sdo=1:u8:256\n", "obj 1 1 0 2 - sdo=1:f32:1\n", "obj 1 1 0 2 - sdo=1\n",
                             "obj 1 1 0 2 AA sdo=1:u8:1\n", "obj 1 1 0 2 - sdo=70000:u8:1\n"})
        EXPECT_FALSE(datamgr::ParseTree(text, objects, error)) << text;
}

TEST(DataManagerStore, EventQueueKeepsOrderAndEncodesRecords) {
    qeltest::TempDir dir;
    const std::string state = dir.Sub("state");
    std::string error;
    ASSERT_TRUE(datamgr::Load(state, "obj 1 1 0\n", error));
    datamgr::Event a;
    a.type = 0x0102;
    a.flags = 3;
    a.time = 0x0000000100000002ull;
    a.body = {0xAA, 0xBB};
    datamgr::Event b;
    b.type = 16;
    ASSERT_TRUE(datamgr::QueueEvent(state, a));
    ASSERT_TRUE(datamgr::QueueEvent(state, b));
    std::vector<datamgr::Event> events = datamgr::ReadEvents(state);
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(a.body, events[0].body);
    EXPECT_EQ(a.time, events[0].time);
    EXPECT_TRUE(events[1].body.empty());
    EXPECT_EQ((std::vector<uint8_t>{18, 0, 0, 0, 2, 1, 3, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0xAA, 0xBB}),
              datamgr::EncodeEvent(events[0]));
    EXPECT_EQ(16u, datamgr::EncodeEvent(events[1]).size());
}
