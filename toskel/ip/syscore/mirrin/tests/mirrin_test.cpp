// SD-card accessors against an in-test controller-access table: the size rule
// of an absent card, fallback texts of a refused request, the job texts, and
// the operations no provider binds (boot partition, boot once, names).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mirrin.h"
#include "qelipmi.h"
#include "syscore_mirrin.h"
#include "syscore_test_table.h"

namespace {

struct FakeCard {
    uint32_t present = 1;
    uint32_t word = 0;
    uint32_t bootValue = 0;
    uint8_t bootLabel[6] = {'V', 'M', 'E', 'D', '0', '1'};
    uint32_t sentValue = 0xFFFF;
    uint8_t sentLabel[6] = {};
    int sizeQueries = 0;
} card;

class MirrinAccessorTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        card = FakeCard{};
        Table().getQelMirrinSDPresent = [](QelIpmiInterface *, uint32_t *v, uint32_t *st) -> QelIpmiStatus {
            *v = card.present;
            *st = card.present ? 0 : 0;
            return QELIPMI_SUCCESS;
        };
        Table().getQelMirrinSDSize = [](QelIpmiInterface *, uint32_t *v, uint32_t *st) -> QelIpmiStatus {
            ++card.sizeQueries;
            *v = 8192;
            *st = card.word;
            return QELIPMI_SUCCESS;
        };
        Table().getMirrinPartitionSize = [](QelIpmiInterface *, uint32_t, uint32_t *v, uint32_t *st) -> QelIpmiStatus {
            ++card.sizeQueries;
            *v = 64;
            *st = card.word;
            return QELIPMI_SUCCESS;
        };
        Table().getMirrinPartitionEmulationType = [](QelIpmiInterface *, uint32_t, uint32_t *v,
                                                     uint32_t *st) -> QelIpmiStatus {
            *v = 0;
            *st = 0;
            return QELIPMI_SUCCESS;
        };
        Table().getQelMirrinSDBootPartition = [](QelIpmiInterface *, uint32_t *v, uint8_t *label,
                                                 uint32_t *st) -> QelIpmiStatus {
            *st = card.word;
            if (card.word == 0) {
                *v = card.bootValue;
                std::memcpy(label, card.bootLabel, 6);
            }
            return QELIPMI_SUCCESS;
        };
        Table().setQelMirrinSDBootPartition = [](QelIpmiInterface *, const uint32_t *v, const uint8_t *label,
                                                 uint32_t *st) -> QelIpmiStatus {
            card.sentValue = *v;
            std::memcpy(card.sentLabel, label, 6);
            *st = 0;
            return QELIPMI_SUCCESS;
        };
    }
};

TEST_F(MirrinAccessorTest, SizeRule) {
    char buf[32] = "old";
    uint32_t word = 0;
    ASSERT_EQ(MirrinSDSize(buf, sizeof(buf), &word), SYSCORE_SUCCESS);
    EXPECT_STREQ(buf, "8192 MB");
    card.word = 0x30000;
    ASSERT_EQ(MirrinSDSize(buf, sizeof(buf), &word), SYSCORE_SUCCESS);
    EXPECT_STREQ(buf, "0 MB");
    EXPECT_EQ(word, 0x30000u);
    ASSERT_EQ(MirrinPartitionGetSize(2, buf, sizeof(buf), &word), SYSCORE_SUCCESS);
    EXPECT_STREQ(buf, "0");

    // an absent card: nothing written, the absent word, no size asked
    card = FakeCard{};
    card.present = 0;
    std::strcpy(buf, "old");
    ASSERT_EQ(MirrinSDSize(buf, sizeof(buf), &word), SYSCORE_SUCCESS);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(word, MIRRIN_STATUS_CARD_ABSENT);
    ASSERT_EQ(MirrinPartitionGetSize(1, buf, sizeof(buf), &word), SYSCORE_SUCCESS);
    EXPECT_EQ(word, MIRRIN_STATUS_CARD_ABSENT);
    EXPECT_EQ(card.sizeQueries, 0);

    for (uint32_t index : {0u, 17u}) {
        EXPECT_EQ(MirrinPartitionGetSize(index, buf, sizeof(buf), &word), SYSCORE_BAD_ARGUMENT) << index;
        EXPECT_EQ(MirrinPartitionSetAttachState(index, "1", &word), SYSCORE_BAD_ARGUMENT) << index;
    }
    EXPECT_EQ(MirrinPartitionSetAttachState(1, "yes", &word), SYSCORE_BAD_ARGUMENT);
}

// CD-DVD is the answer of an unused place too: only a partition whose size query passes shows it.
TEST_F(MirrinAccessorTest, CdDvdOnlyForAPartitionWithASize) {
    char buf[16];
    uint32_t word = 0;
    ASSERT_EQ(MirrinPartitionGetEmulationType(1, buf, sizeof(buf), &word), SYSCORE_SUCCESS);
    EXPECT_STREQ(buf, "CD-DVD");
    card.word = 0x80000;
    ASSERT_EQ(MirrinPartitionGetEmulationType(1, buf, sizeof(buf), &word), SYSCORE_SUCCESS);
    EXPECT_STREQ(buf, " ");
}

TEST_F(MirrinAccessorTest, BootPartitionBootOnceAndNames) {
    char buf[16] = {};
    uint32_t word = 0;
    card.bootValue = 1;
    ASSERT_EQ(MirrinSDGetBootPartition(buf, sizeof(buf), &word), SYSCORE_SUCCESS);
    EXPECT_STREQ(buf, "VMED01");
    ASSERT_EQ(MirrinSDGetBootOnce(buf, sizeof(buf), &word), SYSCORE_SUCCESS);
    EXPECT_STREQ(buf, "1");
    card.word = 0x80000;
    std::strcpy(buf, "old");
    ASSERT_EQ(MirrinSDGetBootPartition(buf, sizeof(buf), &word), SYSCORE_SUCCESS);
    EXPECT_STREQ(buf, "old") << "written only for status 0";
    EXPECT_EQ(word, 0x80000u);

    ASSERT_EQ(MirrinSDSetBootPartition("DATA", &word), SYSCORE_SUCCESS);
    EXPECT_EQ(card.sentValue, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(card.sentLabel), 6), std::string("DATA\0\0", 6));
    ASSERT_EQ(MirrinSDSetBootPartition("0x10", &word), SYSCORE_SUCCESS);
    EXPECT_EQ(card.sentValue, 16u);
    card.sentValue = 0xFFFF;
    EXPECT_EQ(MirrinSDSetBootOnce("1", &word), SYSCORE_SUCCESS);
    EXPECT_EQ(card.sentValue, 0xFFFFu) << "nothing sent";

    char name[64];
    EXPECT_EQ(MirrinSDDToCmdName(0x20, name), SYSCORE_SUCCESS);
    EXPECT_STREQ(name, "Create Partition");
    EXPECT_EQ(MirrinSDDToCmdName(0x112, name), SYSCORE_SUCCESS) << "the low byte counts";
    EXPECT_STREQ(name, "Attach Partition");
    EXPECT_EQ(MirrinSDDToCmdName(0x22, name), SYSCORE_NOT_SUPPORTED);
    EXPECT_STREQ(name, "<UNKNOWN>");

    uint32_t id = 0;
    EXPECT_EQ(MirrinSDDevNameToDevID("mirrin", &id), SYSCORE_SUCCESS);
    EXPECT_EQ(id, 11u);
    EXPECT_EQ(MirrinSDDevIDToDevName(8, name, sizeof(name)), SYSCORE_SUCCESS);
    EXPECT_STREQ(name, "vCD-DVD");
    EXPECT_EQ(MirrinSDDevIDToDevName(3, name, sizeof(name)), SYSCORE_NOT_SUPPORTED);
    EXPECT_STREQ(name, "UNKNOWN");
    EXPECT_EQ(MirrinPartitionGetName(17, name), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(MirrinPartitionGetName(16, name), SYSCORE_SUCCESS);
    EXPECT_STREQ(name, "");
}

TEST_F(MirrinAccessorTest, JobTexts) {
    static MirrinOpStatusEntry entries[16];
    for (unsigned i = 0; i < 16; ++i) {
        entries[i] = MirrinOpStatusEntry{8, 0, 0, static_cast<uint8_t>(i + 1), 0};
    }
    entries[2] = MirrinOpStatusEntry{0, 100, 0x20, 3, 0};
    entries[5] = MirrinOpStatusEntry{0, 40, 0x23, 6, 0};
    Table().getQelMirrinPartitionStatus = [](QelIpmiInterface *, MirrinOpStatusEntry *e,
                                             uint32_t *st) -> QelIpmiStatus {
        std::memcpy(e, entries, sizeof(entries));
        *st = 0;
        return QELIPMI_SUCCESS;
    };
    Table().getQelMirrinPartitionStatusIndex = [](QelIpmiInterface *, MirrinOpStatusEntry *e, uint32_t index,
                                                  uint32_t *st) -> QelIpmiStatus {
        *e = entries[index - 1];
        *st = 0;
        return QELIPMI_SUCCESS;
    };
    MirrinOpStatusRow rows[16];
    uint16_t count = 0;
    ASSERT_EQ(MirrinPartition_Status(rows, &count), SYSCORE_SUCCESS);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(rows[0].index, "3");
    EXPECT_STREQ(rows[0].progress, "100 %");
    EXPECT_STREQ(rows[0].operation, "Create Partition");
    EXPECT_STREQ(rows[0].result, "Complete");
    EXPECT_STREQ(rows[1].result, "") << "done below 100 percent";

    int found = -1;
    uint32_t index = 3;
    ASSERT_EQ(MirrinPartition_Status_Index(rows, &index, &found), SYSCORE_SUCCESS);
    EXPECT_EQ(found, 1);
    EXPECT_STREQ(rows[0].result, "Complete       ");
    index = 1;
    ASSERT_EQ(MirrinPartition_Status_Index(rows, &index, &found), SYSCORE_SUCCESS);
    EXPECT_EQ(found, 0);

    for (auto &e : entries) {
        e.result = 8;
    }
    ASSERT_EQ(MirrinPartition_Status(rows, &count), SYSCORE_SUCCESS);
    EXPECT_EQ(count, 0);
}

} // namespace
