// IPsec policy and IKE entry accessors against an in-test controller-access
// table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_ipsec.h"
#include "syscore_test_table.h"

namespace {

struct FakeEntries {
    QelIPSecGroup ipsec[QEL_IPSEC_COUNT + 1]{};
    QelIkeGroup ike[QEL_IKE_COUNT + 1]{};
    bool failGet = false;
    bool failSet = false;
    int gets = 0;
    int sets = 0;
    uint8_t lastIndex = 0;
    uint16_t lastMask = 0;
    QelIPSecGroup sentIpsec{};
    QelIkeGroup sentIke{};
};
FakeEntries *fake = nullptr;

QelIpmiStatus GetIpsec(QelIpmiInterface *, uint8_t i, QelIPSecGroup *r) {
    ++fake->gets;
    if (fake->failGet || i == 0 || i > QEL_IPSEC_COUNT) {
        return QELIPMI_CMD_FAILED;
    }
    *r = fake->ipsec[i];
    return QELIPMI_SUCCESS;
}
QelIpmiStatus SetIpsec(QelIpmiInterface *, uint8_t i, uint16_t m, const QelIPSecGroup *r) {
    ++fake->sets;
    fake->lastIndex = i;
    fake->lastMask = m;
    fake->sentIpsec = *r;
    return fake->failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}
QelIpmiStatus GetIke(QelIpmiInterface *, uint8_t i, QelIkeGroup *r) {
    ++fake->gets;
    if (fake->failGet || i == 0 || i > QEL_IKE_COUNT) {
        return QELIPMI_CMD_FAILED;
    }
    *r = fake->ike[i];
    return QELIPMI_SUCCESS;
}
QelIpmiStatus SetIke(QelIpmiInterface *, uint8_t i, uint16_t m, const QelIkeGroup *r) {
    ++fake->sets;
    fake->lastIndex = i;
    fake->lastMask = m;
    fake->sentIke = *r;
    return fake->failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}

template <typename R> bool IsZero(const R &rec) {
    static const R zero{};
    return std::memcmp(&rec, &zero, sizeof(R)) == 0;
}

class EntryTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        state_ = std::make_unique<FakeEntries>();
        fake = state_.get();
        QelIpmiInterface &t = Table();
        t.getQelIPSecGroup = GetIpsec;
        t.setQelIPSecGroup = SetIpsec;
        t.getQelIkeGroup = GetIke;
        t.setQelIkeGroup = SetIke;
    }
    void TearDown() override {
        fake = nullptr;
        AccessorTableTest::TearDown();
    }
    std::unique_ptr<FakeEntries> state_;
};

// ---- setters: what reaches the entry, under which mask ------------------------

using IndexedSet = SyscoreStatus (*)(uint32_t, const char *);
using IndexedGet = SyscoreStatus (*)(uint32_t, char *, uint16_t);

struct SetCase {
    const char *name;
    IndexedSet set;
    const char *value;
    SyscoreStatus expect;
    uint16_t mask;                  // for a success
    std::function<uint32_t()> sent; // the field in the written record
    uint32_t stored;
};

TEST_F(EntryTest, SettersStoreOneFieldOrRefuse) {
    FakeEntries &f = *fake;
    const std::string name20(20, 'n'), name21(21, 'n'), addr40(40, 'a'), addr41(41, 'a');
    const SetCase cases[] = {
        // numbers of 16 bits: decimal or hexadecimal, never cut
        {"remote port hex", IPSecSetRemotePort, "0x50", 0, 0x0080, [&] { return f.sentIpsec.RemotePort; }, 80},
        {"remote port max", IPSecSetRemotePort, "65535", 0, 0x0080, [&] { return f.sentIpsec.RemotePort; }, 65535},
        {"remote port wide", IPSecSetRemotePort, "65536", SYSCORE_BAD_ARGUMENT, 0, nullptr, 0},
        {"remote port huge", IPSecSetRemotePort, "99999999999", SYSCORE_FORMAT_ERROR, 0, nullptr, 0},
        {"remote port text", IPSecSetRemotePort, "http", SYSCORE_FORMAT_ERROR, 0, nullptr, 0},
        {"remote port sign", IPSecSetRemotePort, "-1", SYSCORE_FORMAT_ERROR, 0, nullptr, 0},
        {"protocol port", IPSecSetProtocolPort, "17", 0, 0x0008, [&] { return f.sentIpsec.ProtocolPort; }, 17},
        {"local port", IPSecSetLocalPort, "500", 0, 0x0020, [&] { return f.sentIpsec.LocalPort; }, 500},
        {"lifetime", IkeSetSaLifetime, "28800", 0, 0x008, [&] { return f.sentIke.SAlifetime; }, 28800},
        // transform-group settings: 32-bit words holding codes of 16 bits
        {"setting", IPSecSetTrnfmGrpSet, "8", 0, 0x0400, [&] { return f.sentIpsec.TransformGroupSetting; }, 8},
        {"tunnel setting", IPSecSetTunnelTrnfmGrpSet, "0x14", 0, 0x2000,
         [&] { return f.sentIpsec.TunnelTransformGroupSetting; }, 20},
        {"setting wide", IPSecSetTrnfmGrpSet, "65544", SYSCORE_BAD_ARGUMENT, 0, nullptr, 0},
        {"setting text", IPSecSetTrnfmGrpSet, "AES", SYSCORE_FORMAT_ERROR, 0, nullptr, 0},
        // bytes through a decimal scan
        {"prefix", IPSecSetRemotePrefix, "64", 0, 0x0004, [&] { return f.sentIpsec.RemotePrefix; }, 64},
        {"prefix wide", IPSecSetRemotePrefix, "256", SYSCORE_BAD_ARGUMENT, 0, nullptr, 0},
        {"prefix empty", IPSecSetRemotePrefix, "", SYSCORE_FORMAT_ERROR, 0, nullptr, 0},
        {"prefix text", IkeSetRemotePrefix, "x", SYSCORE_FORMAT_ERROR, 0, nullptr, 0},
        {"ike prefix", IkeSetRemotePrefix, "8", 0, 0x004, [&] { return f.sentIke.RemotePrefix; }, 8},
        {"group", IPSecSetTrnfmGrp, "3", 0, 0x0200, [&] { return f.sentIpsec.TransformGroup; }, 3},
        {"group above the class", IPSecSetTrnfmGrp, "4", SYSCORE_BAD_ARGUMENT, 0, nullptr, 0},
        {"tunnel group", IPSecSetTunnelTrnfmGrp, "1", 0, 0x1000, [&] { return f.sentIpsec.TunnelTransformGroup; }, 1},
        // directions
        {"protocol dir", IPSecSetProtocolPortDir, "1", 0, 0x0010, [&] { return f.sentIpsec.ProtocolPortDirection; }, 1},
        {"remote dir", IPSecSetRemotePortDir, "0", 0, 0x0100, [&] { return f.sentIpsec.RemotePortDirection; }, 0},
        {"dir true", IPSecSetLocalPortDir, "true", SYSCORE_BAD_ARGUMENT, 0, nullptr, 0},
        {"dir 01", IPSecSetLocalPortDir, "01", SYSCORE_BAD_ARGUMENT, 0, nullptr, 0},
        // IKE codes with their limits
        {"encryption", IkeSetEncryption, "1", 0, 0x080, [&] { return f.sentIke.Encryption; }, 1},
        {"auth", IkeSetAuth, "2", 0, 0x040, [&] { return f.sentIke.Authentication; }, 2},
        {"pfs 2", IkeSetPfsMode, "2", 0, 0x010, [&] { return f.sentIke.PFSmode; }, 2},
        {"pfs 3", IkeSetPfsMode, "3", SYSCORE_BAD_ARGUMENT, 0, nullptr, 0},
        {"hash 2", IkeSetHash, "2", SYSCORE_BAD_ARGUMENT, 0, nullptr, 0},
        {"hash 1", IkeSetHash, "1", 0, 0x100, [&] { return f.sentIke.Hash; }, 1},
        {"dh 256", IkeSetDhGrp, "256", SYSCORE_BAD_ARGUMENT, 0, nullptr, 0}, // never cut to 0
        {"dh hex", IkeSetDhGrp, "0x1", 0, 0x020, [&] { return f.sentIke.DHgroup; }, 1},
        {"dh text", IkeSetDhGrp, "one", SYSCORE_FORMAT_ERROR, 0, nullptr, 0},
        // texts
        {"name 20", IPSecSetFrPlyName, name20.c_str(), 0, 0x0001, [&] { return f.sentIpsec.FilterPolicyName.length; },
         20},
        {"name 21", IPSecSetFrPlyName, name21.c_str(), SYSCORE_BAD_ARGUMENT, 0, nullptr, 0},
        {"tunnel 40", IPSecSetTunnelAddr, addr40.c_str(), 0, 0x0800, [&] { return f.sentIpsec.TunnelAddress.length; },
         40},
        {"tunnel 41", IPSecSetTunnelAddr, addr41.c_str(), SYSCORE_BAD_ARGUMENT, 0, nullptr, 0},
        {"remote empty", IPSecSetRemoteAddr, "", 0, 0x0002, [&] { return f.sentIpsec.RemoteAddress.length; }, 0},
        {"ike name 21", IkeSetFrPlyName, name21.c_str(), SYSCORE_BAD_ARGUMENT, 0, nullptr, 0},
        {"ike address", IkeSetRemoteAddr, "fe80::1", 0, 0x002, [&] { return f.sentIke.RemoteAddress.length; }, 7},
        {"null", IkeSetHash, nullptr, SYSCORE_BAD_ARGUMENT, 0, nullptr, 0},
    };
    for (const SetCase &c : cases) {
        SCOPED_TRACE(c.name);
        f.sets = 0;
        f.sentIpsec = {};
        f.sentIke = {};
        ASSERT_EQ(c.set(2, c.value), c.expect);
        if (c.expect != 0) {
            EXPECT_EQ(f.sets, 0) << "a refused value sends nothing";
            continue;
        }
        ASSERT_EQ(f.sets, 1);
        EXPECT_EQ(f.lastIndex, 2);
        EXPECT_EQ(f.lastMask, c.mask);
        EXPECT_EQ(c.sent(), c.stored);
    }
}

TEST_F(EntryTest, TextSettersStoreExactlyTheCharacters) {
    ASSERT_EQ(IPSecSetRemoteAddr(16, "10.1.2.0"), 0u);
    EXPECT_EQ(std::string(fake->sentIpsec.RemoteAddress.text, fake->sentIpsec.RemoteAddress.length), "10.1.2.0");
    QelIPSecGroup others = fake->sentIpsec;
    others.RemoteAddress = {};
    EXPECT_TRUE(IsZero(others)) << "only the selected field is filled";
    ASSERT_EQ(IkeSetFrPlyName(4, "ike-policy"), 0u);
    EXPECT_EQ(fake->lastIndex, 4);
    EXPECT_EQ(std::string(fake->sentIke.FilterPolicyName.text, fake->sentIke.FilterPolicyName.length), "ike-policy");
}

// ---- getters --------------------------------------------------------------------

TEST_F(EntryTest, GettersFormatTheirFieldWithinTheirMinimumBuffer) {
    QelIPSecGroup &e = fake->ipsec[3];
    e.RemoteAddress.length = 40;
    std::memset(e.RemoteAddress.text, 'r', 40);
    e.LocalPort = 65535;
    e.LocalPortDirection = 1;
    e.TransformGroupSetting = 4000000000u;
    QelIkeGroup &k = fake->ike[4];
    k.SAlifetime = 3600;
    k.Authentication = 2;
    struct GetCase {
        const char *name;
        IndexedGet get;
        uint32_t index;
        uint16_t minimum;
        const char *expect;
    };
    const std::string addr40(40, 'r');
    const GetCase cases[] = {
        {"remote address", IPSecGetRemoteAddr, 3, 41, addr40.c_str()},
        {"local port", IPSecGetLocalPort, 3, 6, "65535"},
        {"local dir", IPSecGetLocalPortDir, 3, 2, "1"},
        {"setting", IPSecGetTrnfmGrpSet, 3, 11, "4000000000"},
        {"name empty", IPSecGetFrPlyName, 3, 21, ""},
        {"lifetime", IkeGetSaLifetime, 4, 6, "3600"},
        {"auth", IkeGetAuth, 4, 4, "2"},
        {"pfs", IkeGetPfsMode, 4, 4, "0"},
    };
    for (const GetCase &c : cases) {
        SCOPED_TRACE(c.name);
        Buffer shortBuf(c.minimum - 1u);
        EXPECT_EQ(c.get(c.index, shortBuf.data(), static_cast<uint16_t>(c.minimum - 1)), SYSCORE_BAD_ARGUMENT);
        Buffer b(c.minimum);
        ASSERT_EQ(c.get(c.index, b.data(), c.minimum), 0u);
        EXPECT_EQ(b.text(), c.expect);
        EXPECT_TRUE(b.untouchedFrom(std::strlen(c.expect) + 1));
        EXPECT_EQ(c.get(c.index, nullptr, 64), SYSCORE_BAD_ARGUMENT);
    }
}

TEST_F(EntryTest, SetThenGetRoundTrips) {
    ASSERT_EQ(IPSecSetLocalPortDir(5, "1"), 0u);
    fake->ipsec[5] = fake->sentIpsec;
    Buffer b(8);
    ASSERT_EQ(IPSecGetLocalPortDir(5, b.data(), 8), 0u);
    EXPECT_EQ(b.text(), "1");
    ASSERT_EQ(IkeSetEncryption(1, "1"), 0u);
    fake->ike[1] = fake->sentIke;
    ASSERT_EQ(IkeGetEncryption(1, b.data(), 8), 0u);
    EXPECT_EQ(b.text(), "1");
}

TEST_F(EntryTest, InstanceIdsComeFromTheIndexAlone) {
    Buffer b(4);
    ASSERT_EQ(IkeGetInstanceID(4, b.data(), 4), 0u);
    EXPECT_EQ(b.text(), "4");
    ASSERT_EQ(IPSecGetInstanceID(16, b.data(), 4), 0u);
    EXPECT_EQ(b.text(), "16");
    EXPECT_EQ(IPSecGetInstanceID(16, b.data(), 3), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(fake->gets, 0) << "nothing is read from the controller";
}

TEST_F(EntryTest, IndexesOutsideTheirRangeAreRefused) {
    Buffer b(64);
    struct Case {
        const char *name;
        std::function<SyscoreStatus()> call;
    };
    const Case cases[] = {
        {"ipsec get 0", [&] { return IPSecGetRemotePort(0, b.data(), 64); }},
        {"ipsec get 17", [&] { return IPSecGetRemotePort(17, b.data(), 64); }},
        {"ipsec set 17", [&] { return IPSecSetRemotePort(17, "80"); }},
        {"ipsec 273 is not entry 17 nor 1", [&] { return IPSecSetFrPlyName(273, "x"); }},
        {"ipsec 257", [&] { return IPSecGetInstanceID(257, b.data(), 64); }},
        {"ike get 5", [&] { return IkeGetHash(5, b.data(), 64); }},
        {"ike set 5", [&] { return IkeSetHash(5, "1"); }},
        {"ike set 0", [&] { return IkeSetPfsMode(0, "1"); }},
        {"ike id 5", [&] { return IkeGetInstanceID(5, b.data(), 64); }},
        {"ike 260", [&] { return IkeSetRemotePrefix(260, "1"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), SYSCORE_BAD_ARGUMENT);
    }
    EXPECT_EQ(fake->gets, 0);
    EXPECT_EQ(fake->sets, 0);
}

TEST_F(EntryTest, ControllerFailuresGiveEleven) {
    Buffer b(64);
    fake->failGet = true;
    EXPECT_EQ(IPSecGetTunnelAddr(1, b.data(), 64), SYSCORE_CONTROLLER_FAILED);
    EXPECT_EQ(IkeGetDhGrp(1, b.data(), 64), SYSCORE_CONTROLLER_FAILED);
    fake->failSet = true;
    EXPECT_EQ(IPSecSetTunnelTrnfmGrpSet(1, "2"), SYSCORE_CONTROLLER_FAILED);
    EXPECT_EQ(IkeSetSaLifetime(1, "60"), SYSCORE_CONTROLLER_FAILED);
}

} // namespace
