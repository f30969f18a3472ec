// Active Directory accessors against an in-test controller-access table:
// each setter sends a zeroed record with only its field under its mask,
// texts and numbers are bounded, getters format the stored field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_directory.h"
#include "syscore_test_table.h"

namespace {

// Stands in for the controller with two stored records, which the getters read, and two sent
// records, in which the last write of each group is kept. The fixture points the four table slots
// at plain functions that reach this state through a global pointer, so it is valid only between
// SetUp and TearDown. The tests call the public accessors and then look at the mask, the number of
// writes and the bytes sent. Texts, numbers and flags are driven by case tables, and a final test
// turns on the failure switch.
struct FakeDirectory {
    QelAdCfg ad{};
    QelAdSrvLookUp srv{};
    QelAdCfg sentAd{};
    QelAdSrvLookUp sentSrv{};
    uint16_t mask = 0;
    int sets = 0;
    int gets = 0;
    bool fail = false;
};
// The table slots are plain function pointers and cannot carry the fixture with them, so the
// functions below find its state here.
FakeDirectory *fake = nullptr;

// A failing read returns before the record is filled, so the accessor sees only the status.
QelIpmiStatus GetAd(QelIpmiInterface *, QelAdCfg *r) {
    ++fake->gets;
    if (fake->fail) {
        return QELIPMI_CMD_FAILED;
    }
    *r = fake->ad;
    return QELIPMI_SUCCESS;
}
// Mask and record are noted even when the call is set to fail, so sets counts the writes
// attempted, not those that succeeded.
QelIpmiStatus SetAd(QelIpmiInterface *, uint16_t m, const QelAdCfg *r) {
    ++fake->sets;
    fake->mask = m;
    fake->sentAd = *r;
    return fake->fail ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}
QelIpmiStatus GetSrv(QelIpmiInterface *, QelAdSrvLookUp *r) {
    ++fake->gets;
    if (fake->fail) {
        return QELIPMI_CMD_FAILED;
    }
    *r = fake->srv;
    return QELIPMI_SUCCESS;
}
// Shares mask, sets and fail with SetAd but keeps its own record, so a text or flag sent to the
// wrong group shows up as a record that does not match.
QelIpmiStatus SetSrv(QelIpmiInterface *, uint16_t m, const QelAdSrvLookUp *r) {
    ++fake->sets;
    fake->mask = m;
    fake->sentSrv = *r;
    return fake->fail ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}

// Writes no terminator and leaves older characters behind the new length in place. The size is not
// checked against the field; the longest text used here is 255 characters.
template <typename T> void StoreText(T &field, const std::string &text) {
    field.length = static_cast<decltype(field.length)>(text.size());
    std::memcpy(field.text, text.data(), text.size());
}
// Goes by the stored length, as the field need not hold a terminator.
template <typename T> std::string TextOf(const T &field) {
    return std::string(field.text, field.length);
}
// Compares the whole record, so a setter that fills a second field fails the test even if the case
// table knows nothing of that field.
template <typename R> bool SameBytes(const R &a, const R &b) {
    return std::memcmp(&a, &b, sizeof(R)) == 0;
}

class DirectoryTest : public AccessorTableTest {
protected:
    // Fresh for each test, since the framework builds a new fixture object every time; within a
    // test the loops share it and reset what they count.
    FakeDirectory state;
    void SetUp() override {
        // The base set-up runs before the slots are filled, and its tear-down runs after the
        // pointer is cleared.
        AccessorTableTest::SetUp();
        fake = &state;
        Table().getQelAdCfg = GetAd;
        Table().setQelAdCfg = SetAd;
        Table().getQelAdSrvLookUp = GetSrv;
        Table().setQelAdSrvLookUp = SetSrv;
    }
    void TearDown() override {
        fake = nullptr;
        AccessorTableTest::TearDown();
    }
};

using Getter = SyscoreStatus (*)(char *, uint16_t);
using Setter = SyscoreStatus (*)(const char *);

// Every text property: where it lives, its mask and its too-long status.
struct TextCase {
    const char *name;
    Getter get;
    Setter set;
    // Tells which of the two sent records to compare.
    bool srv;
    uint16_t mask;
    SyscoreStatus tooLong;
    // Takes both records and returns the one field the case is about, so that a single table
    // covers both groups. Functions without captures convert to this pointer type.
    QelText8<256> &(*field)(QelAdCfg &, QelAdSrvLookUp &);
};
// Masks are written out as numbers instead of being shared with the accessors, so a changed bit
// there fails here.
const TextCase kTexts[] = {
    {"QelName", AdGetQelName, AdSetQelName, false, 0x0010, SYSCORE_BAD_ARGUMENT,
     [](QelAdCfg &a, QelAdSrvLookUp &) -> QelText8<256> & { return a.QelName; }},
    {"QelDomain", AdGetQelDomain, AdSetQelDomain, false, 0x0008, SYSCORE_TEXT_TOO_LONG,
     [](QelAdCfg &a, QelAdSrvLookUp &) -> QelText8<256> & { return a.QelDomain; }},
    {"DC1", AdGetDcFilter1, AdSetDcFilter1, false, 0x0200, SYSCORE_BAD_ARGUMENT,
     [](QelAdCfg &a, QelAdSrvLookUp &) -> QelText8<256> & { return a.DomainController[0]; }},
    {"DC2", AdGetDcFilter2, AdSetDcFilter2, false, 0x0400, SYSCORE_BAD_ARGUMENT,
     [](QelAdCfg &a, QelAdSrvLookUp &) -> QelText8<256> & { return a.DomainController[1]; }},
    {"DC3", AdGetDcFilter3, AdSetDcFilter3, false, 0x0800, SYSCORE_BAD_ARGUMENT,
     [](QelAdCfg &a, QelAdSrvLookUp &) -> QelText8<256> & { return a.DomainController[2]; }},
    {"GC1", AdGetGcFilter1, AdSetGcFilter1, false, 0x1000, SYSCORE_BAD_ARGUMENT,
     [](QelAdCfg &a, QelAdSrvLookUp &) -> QelText8<256> & { return a.GlobalCatalog[0]; }},
    {"GC2", AdGetGcFilter2, AdSetGcFilter2, false, 0x2000, SYSCORE_BAD_ARGUMENT,
     [](QelAdCfg &a, QelAdSrvLookUp &) -> QelText8<256> & { return a.GlobalCatalog[1]; }},
    {"GC3", AdGetGcFilter3, AdSetGcFilter3, false, 0x4000, SYSCORE_BAD_ARGUMENT,
     [](QelAdCfg &a, QelAdSrvLookUp &) -> QelText8<256> & { return a.GlobalCatalog[2]; }},
    {"LookUpDomain", AdGetLookUpDomainName, AdSetLookUpDomainName, true, 0x04, SYSCORE_TEXT_TOO_LONG,
     [](QelAdCfg &, QelAdSrvLookUp &s) -> QelText8<256> & { return s.ADDSrvLookUpDomainName; }},
    {"RootDomain", AdGetRootDomainName, AdSetRootDomainName, true, 0x10, SYSCORE_TEXT_TOO_LONG,
     [](QelAdCfg &, QelAdSrvLookUp &s) -> QelText8<256> & { return s.GSrvRootDomainName; }},
};

TEST_F(DirectoryTest, TextsSendOnlyTheirFieldAndAreBounded) {
    const std::string longest(255, 'd');
    for (const auto &c : kTexts) {
        SCOPED_TRACE(c.name);
        // The state outlives each pass of the loop, so the count starts again for every text.
        state.sets = 0;
        ASSERT_EQ(c.set(longest.c_str()), SYSCORE_SUCCESS);
        EXPECT_EQ(state.mask, c.mask);
        QelAdCfg wantAd{};
        QelAdSrvLookUp wantSrv{};
        // The expected record is zero apart from this field, which is how a stray field in the
        // sent one is found.
        StoreText(c.field(wantAd, wantSrv), longest);
        EXPECT_TRUE(c.srv ? SameBytes(state.sentSrv, wantSrv) : SameBytes(state.sentAd, wantAd));

        EXPECT_EQ(c.set(std::string(256, 'd').c_str()), c.tooLong);
        EXPECT_EQ(c.set(nullptr), SYSCORE_BAD_ARGUMENT);
        // Still the one write from the longest text: the 256-character text and the null pointer
        // were refused before reaching the table.
        EXPECT_EQ(state.sets, 1);

        // The empty text clears the field.
        ASSERT_EQ(c.set(""), SYSCORE_SUCCESS);
        EXPECT_EQ(TextOf(c.field(state.sentAd, state.sentSrv)), "");

        // The getter copies the stored characters and a terminator.
        StoreText(c.field(state.ad, state.srv), longest);
        Buffer buf(257);
        // 256 bytes would hold the 255 characters and a terminator, yet the getters ask for 257.
        EXPECT_EQ(c.get(buf.data(), 256), SYSCORE_BAD_ARGUMENT);
        ASSERT_EQ(c.get(buf.data(), 257), SYSCORE_SUCCESS);
        EXPECT_EQ(buf.text(), longest);
        EXPECT_TRUE(buf.untouchedFrom(257));
        // Only the length becomes 0; the old 'd' characters stay in the field, so a getter that
        // ignored the length would return them.
        StoreText(c.field(state.ad, state.srv), "");
        ASSERT_EQ(c.get(buf.data(), 257), SYSCORE_SUCCESS);
        EXPECT_EQ(buf.text(), "");
    }
}

TEST_F(DirectoryTest, Numbers) {
    const struct {
        Setter set;
        std::string value;
        SyscoreStatus want;
        // Compared for accepted values only; refused rows leave the loop early and carry 0.
        uint32_t stored;
    } cases[] = {
        {AdSetTimeout, "300", SYSCORE_SUCCESS, 300},
        {AdSetTimeout, " 120x", SYSCORE_SUCCESS, 120}, // the leading number counts
        {AdSetTimeout, "4294967295", SYSCORE_SUCCESS, 4294967295u},
        {AdSetTimeout, "4294967296", SYSCORE_BAD_ARGUMENT, 0},
        {AdSetTimeout, "-1", SYSCORE_BAD_ARGUMENT, 0},
        {AdSetTimeout, "abc", SYSCORE_FORMAT_ERROR, 0},
        {AdSetTimeout, "", SYSCORE_FORMAT_ERROR, 0},
        {AdSetTimeout, "111" + std::string(252, ' '), SYSCORE_SUCCESS, 111},
        {AdSetTimeout, std::string(256, '1'), SYSCORE_BAD_ARGUMENT, 0}, // too long, not parsed
        {AdSetType, "2", SYSCORE_SUCCESS, 2},
        {AdSetType, "255", SYSCORE_SUCCESS, 255},
        {AdSetType, "258", SYSCORE_BAD_ARGUMENT, 0}, // wider than the type byte
        {AdSetType, "x", SYSCORE_FORMAT_ERROR, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        state.sets = 0;
        // Clears what the previous row sent, so an old record cannot satisfy the comparison.
        state.sentAd = QelAdCfg{};
        EXPECT_EQ(c.set(c.value.c_str()), c.want);
        if (c.want != SYSCORE_SUCCESS) {
            EXPECT_EQ(state.sets, 0);
            continue;
        }
        QelAdCfg want{};
        // The setter's address tells which field and mask to expect, as the table mixes both
        // numbers.
        if (c.set == AdSetTimeout) {
            want.Timeout = c.stored;
            EXPECT_EQ(state.mask, 0x02);
        } else {
            want.Type = static_cast<uint8_t>(c.stored);
            EXPECT_EQ(state.mask, 0x20);
        }
        EXPECT_TRUE(SameBytes(state.sentAd, want));
    }

    state.ad.Timeout = 120;
    state.ad.Type = 2;
    Buffer buf(8);
    // "120" needs three digits and a terminator, so 3 is refused and 4 is enough.
    EXPECT_EQ(AdGetTimeout(buf.data(), 3), SYSCORE_BAD_ARGUMENT);
    ASSERT_EQ(AdGetTimeout(buf.data(), 4), SYSCORE_SUCCESS);
    EXPECT_EQ(buf.text(), "120");
    ASSERT_EQ(AdGetType(buf.data(), 2), SYSCORE_SUCCESS);
    EXPECT_EQ(buf.text(), "2");
}

TEST_F(DirectoryTest, Flags) {
    const struct {
        Getter get;
        Setter set;
        uint16_t mask;
        bool srv;
        // Both pointers lead into the fixture's state. The fake overwrites the sent record in
        // place, so the second one shows the flag of the latest write.
        uint8_t *stored;
        uint8_t *sent;
    } cases[] = {
        {AdEnabled, AdEnable, 0x0001, false, &state.ad.Enabled, &state.sentAd.Enabled},
        {AdCertValidationEnabled, AdCertValidationEnable, 0x8000, false, &state.ad.CertValidEnabled,
         &state.sentAd.CertValidEnabled},
        {AdSSOEnabled, AdSSOEnable, 0x0100, false, &state.ad.SSOEnabled, &state.sentAd.SSOEnabled},
        {AdLookUpEnabled, AdLookUpEnable, 0x01, true, &state.srv.ADDSrvLookUpEnabled,
         &state.sentSrv.ADDSrvLookUpEnabled},
        {AdUserDomainLookUpEnabled, AdUserDomainLookUpEnable, 0x02, true, &state.srv.ADDSrvLookUpUserDomain,
         &state.sentSrv.ADDSrvLookUpUserDomain},
        {AdGlbLookUpEnabled, AdGlbLookUpEnable, 0x08, true, &state.srv.GSrvLookUpEnabled,
         &state.sentSrv.GSrvLookUpEnabled},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mask);
        state.sets = 0;
        ASSERT_EQ(c.set("1"), SYSCORE_SUCCESS);
        EXPECT_EQ(state.mask, c.mask);
        EXPECT_EQ(*c.sent, 1);
        QelAdCfg wantAd{};
        QelAdSrvLookUp wantSrv{};
        // nothing but the flag is set
        *c.sent = 0;
        // With the flag put back to 0 the whole sent record must be zero.
        EXPECT_TRUE(c.srv ? SameBytes(state.sentSrv, wantSrv) : SameBytes(state.sentAd, wantAd));
        ASSERT_EQ(c.set("0"), SYSCORE_SUCCESS);
        EXPECT_EQ(*c.sent, 0);
        // "01" and "true" show that the whole text is matched, not just its first character or its
        // meaning.
        for (const char *bad : {"2", "", "true", "01"}) {
            EXPECT_EQ(c.set(bad), SYSCORE_BAD_ARGUMENT) << bad;
        }
        EXPECT_EQ(c.set(nullptr), SYSCORE_BAD_ARGUMENT);
        // Two writes, from "1" and "0"; the five refused values added none.
        EXPECT_EQ(state.sets, 2);

        Buffer buf(2);
        // A stored 2 must read as "0", because only 1 counts as on.
        for (const auto &[value, text] : {std::pair<uint8_t, const char *>{1, "1"}, {2, "0"}, {0, "0"}}) {
            *c.stored = value;
            ASSERT_EQ(c.get(buf.data(), 2), SYSCORE_SUCCESS);
            EXPECT_EQ(buf.text(), text);
        }
        EXPECT_EQ(c.get(buf.data(), 1), SYSCORE_BAD_ARGUMENT);
        EXPECT_EQ(c.get(nullptr, 2), SYSCORE_BAD_ARGUMENT);
    }
}

TEST_F(DirectoryTest, ControllerFailures) {
    // The lengths and values below are all valid, so status 11 can come only from the failing
    // table functions, through getters and setters of both groups.
    state.fail = true;
    Buffer buf(300);
    EXPECT_EQ(AdEnabled(buf.data(), 300), SYSCORE_CONTROLLER_FAILED);
    EXPECT_EQ(AdGetRootDomainName(buf.data(), 300), SYSCORE_CONTROLLER_FAILED);
    EXPECT_EQ(AdSetTimeout("120"), SYSCORE_CONTROLLER_FAILED);
    EXPECT_EQ(AdSetDcFilter2("dc2.example"), SYSCORE_CONTROLLER_FAILED);
    EXPECT_EQ(AdGlbLookUpEnable("1"), SYSCORE_CONTROLLER_FAILED);
}

} // namespace
