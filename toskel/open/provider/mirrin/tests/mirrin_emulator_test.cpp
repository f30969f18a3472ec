// The SD-card classes' whole instances through the object manager over the
// whole local stack against the emulated card.
#include <gtest/gtest.h>

#include <string>

#include "emulator_stack.h"

namespace {

const std::string kCard = "OEM_ZORV_MirrinSD";
const std::string kPartition1 = "OEM_ZORV_MirrinPartition.MirrinPartitionIndex=1";

class MirrinEmulatorTest : public EmulatorStack {
protected:
    MirrinEmulatorTest() : EmulatorStack("mirrin-emu", 256) {}

    std::string Value(const std::string &key) const {
        std::string out = Emu().Tool({"get", key}).out;
        while (!out.empty() && out.back() == '\n') {
            out.pop_back();
        }
        return out;
    }
};

// The card's record holds the names of its map, so the base provider's
// instance operations reach every property through the card's own slots.
TEST_F(MirrinEmulatorTest, CardInstanceIsReadAndChangedWhole) {
    CIM_STATUS status = 1;
    EXPECT_EQ(Instance(kCard, nullptr, &status), "MirrinSDSize=8192 MB;MirrinSDAvailableSize=7936 MB;"
                                                 "MirrinSDHealth=OK;MirrinSDWriteLatch=0;MirrinSDEnable=1;");
    EXPECT_EQ(status, 0u);

    EXPECT_EQ(om->ObjMgrModifyInstance(h, kCard.c_str(), "MirrinSDEnable=0"), 0u);
    EXPECT_EQ(Value("sd.enabled"), "0");
    Reopen();
    EXPECT_EQ(Instance(kCard, "MirrinSDEnable", &status), "MirrinSDEnable=0;");
    EXPECT_EQ(status, 0u);
}

// A partition's instance is an indexed one: the key, then every row of the
// map, the key's own row among them.
TEST_F(MirrinEmulatorTest, PartitionInstanceListsTheKeyTwice) {
    CIM_STATUS status = 1;
    EXPECT_EQ(Instance(kPartition1, nullptr, &status),
              "MirrinPartitionIndex=1;MirrinPartitionIndex=1;MirrinPartitionSize=256 MB;MirrinEmulationType=HDD;"
              "MirrinPartitionFlashOSVolLabel=VMED01;MirrinPartitionFormatType=RAW;MirrinPartitionAccessType=0;"
              "MirrinPartitionAttachState=0 ;");
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(Instance(kPartition1, "Size", &status), "MirrinPartitionIndex=1;MirrinPartitionSize=256 MB;");
    EXPECT_EQ(status, 0u);
    Instance("OEM_ZORV_MirrinPartition.MirrinPartitionIndex=17", nullptr, &status);
    EXPECT_EQ(status, 4u);
}

} // namespace
