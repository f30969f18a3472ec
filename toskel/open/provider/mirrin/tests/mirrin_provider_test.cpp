// The SD-card providers called directly, over an in-test controller-access
// table: how the card's status word is judged, the partition methods' index
// checks, and a partition list whose queries fail part-way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "me_mirrin.h"
#include "mirrin.h"
#include "qelipmi.h"
#include "syscore_mirrin.h"
#include "syscore_test_table.h"
#include "toskelout.h"

namespace {

struct FakeCard {
    uint32_t word = 0;      // status word of every answer
    uint16_t mask = 0x0005; // partitions 1 and 3
    int failInfoAt = 0;     // the n-th partition information query fails (0: none)
    int infoQueries = 0;
    std::vector<uint32_t> deleted; // masks sent
    std::vector<uint32_t> created; // indexes sent
    int statusQueries = 0;
} card;

class MirrinProviderTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        card = FakeCard{};
        rights_.rights = 0xFFFFFFFFu;
        record_.rights = &rights_;
        Table().getQelMirrinSDEnabled = [](QelIpmiInterface *, uint32_t *v, uint32_t *st) -> QelIpmiStatus {
            *v = 1;
            *st = card.word;
            return QELIPMI_SUCCESS;
        };
        Table().setQelMirrinSDEnable = [](QelIpmiInterface *, const uint32_t *, uint32_t *st) -> QelIpmiStatus {
            *st = card.word;
            return QELIPMI_SUCCESS;
        };
        Table().getQelMirrinPartitionIndexInfo = [](QelIpmiInterface *, uint16_t *m, uint32_t *st) -> QelIpmiStatus {
            *m = card.mask;
            *st = 0;
            return QELIPMI_SUCCESS;
        };
        Table().getMirrinPartitionOSVolLabel = [](QelIpmiInterface *, uint32_t, uint8_t *label,
                                                  uint32_t *st) -> QelIpmiStatus {
            std::memcpy(label, "DATA\0\0", 6);
            *st = 0;
            return ++card.infoQueries == card.failInfoAt ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
        };
        const auto info = [](QelIpmiInterface *, uint32_t, uint32_t *v, uint32_t *st) -> QelIpmiStatus {
            *v = 1;
            *st = 0;
            return ++card.infoQueries == card.failInfoAt ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
        };
        Table().getMirrinPartitionSize = info;
        Table().getMirrinPartitionAttachState = info;
        Table().getMirrinPartitionAccessType = info;
        Table().getMirrinPartitionEmulationType = info;
        Table().getMirrinPartitionFormatType = info;
        Table().MirrinPartitionDelete = [](QelIpmiInterface *, uint32_t mask, uint32_t *st) -> QelIpmiStatus {
            card.deleted.push_back(mask);
            *st = 0;
            return QELIPMI_SUCCESS;
        };
        Table().MirrinPartitionCreate = [](QelIpmiInterface *, uint32_t index, const uint8_t *, uint8_t, uint8_t,
                                           uint8_t, uint32_t, uint32_t *st) -> QelIpmiStatus {
            card.created.push_back(index);
            *st = 0;
            return QELIPMI_SUCCESS;
        };
        Table().getQelMirrinPartitionStatusIndex = [](QelIpmiInterface *, MirrinOpStatusEntry *e, uint32_t index,
                                                      uint32_t *st) -> QelIpmiStatus {
            ++card.statusQueries;
            *e = MirrinOpStatusEntry{0, 100, 0x20, static_cast<uint8_t>(index), 0};
            *st = 0;
            return QELIPMI_SUCCESS;
        };
        ToskelSetOutputBuffer(err_, sizeof(err_));
    }
    void TearDown() override {
        ToskelSetOutputBuffer(nullptr, 0);
        AccessorTableTest::TearDown();
    }

    CIM_STATUS Invoke(const char *method, char *in, char *out, uint32_t *status) {
        return MeMirrinPartitionInvokeMethod(&record_, "OEM_ZORV_MirrinPartition", method, in, 512, out, status);
    }

    AuthContext rights_{};
    ProviderRecord record_{};
    char err_[1024] = {};
};

// The SD-card word: lo other than 0 and 2 prints the card manager's text; hi 0
// and 26 pass; hi 3 and 4 pass only for a set.
TEST_F(MirrinProviderTest, StatusWordIsJudgedAsGetOrSet) {
    const struct {
        uint32_t word;
        CIM_STATUS get, set;
    } kCases[] = {
        {0x00000000, CIM_STATUS_SUCCESS, CIM_STATUS_SUCCESS},
        {0x001A0000, CIM_STATUS_SUCCESS, CIM_STATUS_SUCCESS},
        {0x00000002, CIM_STATUS_SUCCESS, CIM_STATUS_SUCCESS},
        {0x00030000, CIM_STATUS_ALREADY_REPORTED, CIM_STATUS_SUCCESS},
        {0x00000005, CIM_STATUS_ALREADY_REPORTED, CIM_STATUS_ALREADY_REPORTED},
        {0x00230000, CIM_STATUS_ALREADY_REPORTED, CIM_STATUS_ALREADY_REPORTED},
    };
    for (const auto &c : kCases) {
        card.word = c.word;
        char buf[32] = {};
        EXPECT_EQ(MeMirrinSDGetProperty(&record_, "OEM_ZORV_MirrinSD", "MirrinSDEnable", sizeof(buf), buf), c.get)
            << std::hex << c.word;
        EXPECT_EQ(MeMirrinSDSetProperty(&record_, "OEM_ZORV_MirrinSD", "MirrinSDEnable", "1"), c.set)
            << std::hex << c.word;
    }
    EXPECT_NE(std::string(err_).find("Mirrin - disabled"), std::string::npos) << err_;
    EXPECT_NE(std::string(err_).find("Mirrin not disabled."), std::string::npos) << err_;
}

// The enable switch is read in one base by the validator and the setter: "0x1" enables, "0x5" is refused.
TEST_F(MirrinProviderTest, EnableValueIsReadInOneBase) {
    uint32_t sent = 99;
    static uint32_t *sink;
    sink = &sent;
    Table().setQelMirrinSDEnable = [](QelIpmiInterface *, const uint32_t *v, uint32_t *st) -> QelIpmiStatus {
        *sink = *v;
        *st = 0;
        return QELIPMI_SUCCESS;
    };
    const struct {
        const char *value;
        CIM_STATUS valid;
    } kValues[] = {{"0", CIM_STATUS_SUCCESS},           {"1", CIM_STATUS_SUCCESS},
                   {"0x1", CIM_STATUS_SUCCESS},         {"0x5", CIM_STATUS_INVALID_PARAMETER},
                   {"2", CIM_STATUS_INVALID_PARAMETER}, {"yes", CIM_STATUS_INVALID_PARAMETER}};
    for (const auto &v : kValues) {
        EXPECT_EQ(MeMirrinSDPropertyValidate(&record_, "OEM_ZORV_MirrinSD", "MirrinSDEnable", v.value, nullptr),
                  v.valid)
            << v.value;
    }
    uint32_t word = 0;
    ASSERT_EQ(MirrinSDEnable("0x1", &word), SYSCORE_SUCCESS);
    EXPECT_EQ(sent, 1u);
}

// Create, delete and the single status refuse an index outside 1..16 before anything is sent.
TEST_F(MirrinProviderTest, PartitionMethodsRefuseIndexesOutsideTheCard) {
    uint32_t status = 0;
    for (const char *index : {"0", "17", "33", "4294967297", "x"}) {
        std::string del = std::string("userindex=") + index;
        EXPECT_EQ(Invoke("MirrinPartitionDelete", del.data(), nullptr, &status), CIM_STATUS_INVALID_PARAMETER) << index;
        std::string create = std::string("emulationtype=hdd,oslabel=abc,userindex=") + index +
                             ",readwrite=0,imagetype=empty,size=1,format=raw";
        EXPECT_EQ(Invoke("MirrinPartitionCreate", create.data(), nullptr, &status), CIM_STATUS_INVALID_PARAMETER)
            << index;
        char in[32];
        std::snprintf(in, sizeof(in), "%s", index);
        char row[256];
        EXPECT_EQ(Invoke("MirrinPartitionStatusIndex", in, row, &status), CIM_STATUS_INVALID_PARAMETER) << index;
    }
    EXPECT_TRUE(card.deleted.empty());
    EXPECT_TRUE(card.created.empty());
    EXPECT_EQ(card.statusQueries, 0);

    char del[] = "userindex=3";
    EXPECT_EQ(Invoke("MirrinPartitionDelete", del, nullptr, &status), CIM_STATUS_SUCCESS);
    EXPECT_EQ(card.deleted, std::vector<uint32_t>({0x4}));
    char create[] = "emulationtype=HDD,oslabel=abcdefgh,userindex=16,readwrite=0,imagetype=empty,size=1,format=FAT32";
    EXPECT_EQ(Invoke("MirrinPartitionCreate", create, nullptr, &status), CIM_STATUS_SUCCESS);
    EXPECT_EQ(card.created, std::vector<uint32_t>({16}));
}

// A list whose queries fail part-way gives that failure and no rows, never a shortened list.
TEST_F(MirrinProviderTest, ListFailingPartWayGivesNoRows) {
    std::vector<MirrinPartitionRow> rows(16);
    uint16_t count = 99;
    uint32_t word = 0;
    ASSERT_EQ(MirrinPartition_List(rows.data(), &count, &word), SYSCORE_SUCCESS);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(rows[1].index, "3");
    EXPECT_STREQ(rows[1].label, "DATA");

    card.infoQueries = 0;
    card.failInfoAt = 8; // the second partition's size
    count = 99;
    EXPECT_EQ(MirrinPartition_List(rows.data(), &count, &word), static_cast<SyscoreStatus>(QELIPMI_CMD_FAILED));
    EXPECT_EQ(count, 0);
    EXPECT_STREQ(rows[0].index, "");

    card.infoQueries = 0;
    char in[32] = "ListStruct=0";
    std::vector<char> out(16 * sizeof(MirrinPartitionRow));
    uint32_t status = 0;
    EXPECT_NE(Invoke("MirrinPartitionList", in, out.data(), &status), CIM_STATUS_SUCCESS);
    EXPECT_STREQ(in, "ListStruct=0") << "no result list";
}

// A partition's whole instance reads each property into a 256-byte value
// buffer through the record's own GetProperty slot, as every indexed
// instance does, and lists the key before the map's rows.
std::vector<uint16_t> g_lengths;
CIM_STATUS LongValueGetProperty(ProviderRecord *, const char *, const char *, uint16_t bufLen, char *buf) {
    g_lengths.push_back(bufLen);
    std::memset(buf, 'v', bufLen - 1u); // the longest text the buffer holds
    buf[bufLen - 1u] = '\0';
    return CIM_STATUS_SUCCESS;
}

TEST_F(MirrinProviderTest, PartitionInstanceReadsIntoIndexedValueBuffers) {
    g_lengths.clear();
    record_.GetProperty = LongValueGetProperty;
    std::vector<char> storage(8192);
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    InstanceBuffer *inst = pi->ObjMgrInitInstance(storage.data(), static_cast<uint32_t>(storage.size()));
    ASSERT_NE(inst, nullptr);
    ASSERT_EQ(MeMirrinPartitionGetInstance(&record_, "OEM_ZORV_MirrinPartition.MirrinPartitionIndex=5", "Size", inst),
              CIM_STATUS_SUCCESS);
    EXPECT_EQ(g_lengths, std::vector<uint16_t>({256}));
    ASSERT_EQ(inst->count, 2u);
    EXPECT_STREQ(inst->entries[0]->name, "MirrinPartitionIndex");
    EXPECT_STREQ(inst->entries[0]->value, "5");
    EXPECT_EQ(std::string(inst->entries[1]->value), std::string(255, 'v'));
}

} // namespace
