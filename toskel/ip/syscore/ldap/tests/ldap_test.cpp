// LDAP, role-group, standard-schema, user-domain and smart-card accessors
// against an in-test controller-access table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_ldap.h"
#include "syscore_test_table.h"
#include "tracelog.h"

namespace {

struct FakeLdap {
    QelLDAPCfg ldap{};
    QelSmartCardCfg card{};
    QelLDAPRoleGroupCfg role[6]{};
    QelSsadCfg ssad[6]{};
    QelUdCfg ud[41]{};
    QelLDAPCfg sentLdap{};
    QelSmartCardCfg sentCard{};
    QelLDAPRoleGroupCfg sentRole{};
    QelSsadCfg sentSsad{};
    QelUdCfg sentUd{};
    uint16_t mask = 0;
    unsigned index = 0;
    int requests = 0;
    bool fail = false;
};
FakeLdap *fake = nullptr;

template <typename R> QelIpmiStatus Get(R *out, const R &stored) {
    ++fake->requests;
    if (fake->fail) {
        return QELIPMI_CMD_FAILED;
    }
    *out = stored;
    return QELIPMI_SUCCESS;
}
template <typename R> QelIpmiStatus Set(uint16_t mask, const R *in, R &sent) {
    ++fake->requests;
    fake->mask = mask;
    sent = *in;
    return fake->fail ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}

QelIpmiStatus GetLdap(QelIpmiInterface *, QelLDAPCfg *r) {
    return Get(r, fake->ldap);
}
QelIpmiStatus SetLdap(QelIpmiInterface *, uint16_t m, const QelLDAPCfg *r) {
    return Set(m, r, fake->sentLdap);
}
QelIpmiStatus GetCard(QelIpmiInterface *, QelSmartCardCfg *r) {
    return Get(r, fake->card);
}
QelIpmiStatus SetCard(QelIpmiInterface *, uint16_t m, const QelSmartCardCfg *r) {
    return Set(m, r, fake->sentCard);
}
QelIpmiStatus GetRole(QelIpmiInterface *, uint8_t i, QelLDAPRoleGroupCfg *r) {
    fake->index = i;
    return Get(r, fake->role[i % 6]);
}
QelIpmiStatus SetRole(QelIpmiInterface *, uint8_t i, uint16_t m, const QelLDAPRoleGroupCfg *r) {
    fake->index = i;
    return Set(m, r, fake->sentRole);
}
QelIpmiStatus GetSsad(QelIpmiInterface *, uint8_t i, QelSsadCfg *r) {
    fake->index = i;
    return Get(r, fake->ssad[i % 6]);
}
QelIpmiStatus SetSsad(QelIpmiInterface *, uint8_t i, uint16_t m, const QelSsadCfg *r) {
    fake->index = i;
    return Set(m, r, fake->sentSsad);
}
QelIpmiStatus GetUd(QelIpmiInterface *, uint8_t i, QelUdCfg *r) {
    fake->index = i;
    return Get(r, fake->ud[i % 41]);
}
QelIpmiStatus SetUd(QelIpmiInterface *, uint8_t i, uint16_t m, const QelUdCfg *r) {
    fake->index = i;
    return Set(m, r, fake->sentUd);
}

template <typename T> void StoreText(T &field, const std::string &text) {
    field.length = static_cast<decltype(field.length)>(text.size());
    std::memcpy(field.text, text.data(), text.size());
}
template <typename T> std::string TextOf(const T &field) {
    return std::string(field.text, field.length);
}
template <typename R> bool SameBytes(const R &a, const R &b) {
    return std::memcmp(&a, &b, sizeof(R)) == 0;
}

class LdapTest : public AccessorTableTest {
protected:
    FakeLdap state;
    void SetUp() override {
        AccessorTableTest::SetUp();
        fake = &state;
        auto &t = Table();
        t.getQelLDAPCfg = GetLdap;
        t.setQelLDAPCfg = SetLdap;
        t.getQelSmartCardCfg = GetCard;
        t.setQelSmartCardCfg = SetCard;
        t.getQelLDAPRoleGroupCfg = GetRole;
        t.setQelLDAPRoleGroupCfg = SetRole;
        t.getQelSsadCfg = GetSsad;
        t.setQelSsadCfg = SetSsad;
        t.getQelUdCfg = GetUd;
        t.setQelUdCfg = SetUd;
    }
    void TearDown() override {
        fake = nullptr;
        AccessorTableTest::TearDown();
    }
};

using Getter = SyscoreStatus (*)(char *, uint16_t);
using Setter = SyscoreStatus (*)(const char *);

TEST_F(LdapTest, LdapTexts) {
    const struct {
        const char *name;
        Getter get;
        Setter set;
        size_t max;
        uint16_t mask;
        uint16_t minimum;
        std::string (*sent)(const QelLDAPCfg &);
        void (*store)(QelLDAPCfg &, const std::string &);
    } cases[] = {
        {"ServerName", LDAPGetServerName, LDAPSetServerName, 1024, 0x002, 1026,
         [](const QelLDAPCfg &r) { return TextOf(r.ServerName); },
         [](QelLDAPCfg &r, const std::string &t) { StoreText(r.ServerName, t); }},
        {"SearchFilter", LDAPGetFilter, LDAPSetFilter, 1024, 0x200, 1026,
         [](const QelLDAPCfg &r) { return TextOf(r.SearchFilter); },
         [](QelLDAPCfg &r, const std::string &t) { StoreText(r.SearchFilter, t); }},
        {"BaseDN", LDAPGetBaseDN, LDAPSetBaseDN, 255, 0x008, 257, [](const QelLDAPCfg &r) { return TextOf(r.BaseDN); },
         [](QelLDAPCfg &r, const std::string &t) { StoreText(r.BaseDN, t); }},
        {"UserAttribute", LDAPGetUserAttribute, LDAPSetUserAttribute, 255, 0x010, 257,
         [](const QelLDAPCfg &r) { return TextOf(r.UserAttribute); },
         [](QelLDAPCfg &r, const std::string &t) { StoreText(r.UserAttribute, t); }},
        {"GroupAttribute", LDAPGetGroupAttribute, LDAPSetGroupAttribute, 255, 0x020, 257,
         [](const QelLDAPCfg &r) { return TextOf(r.GroupAttribute); },
         [](QelLDAPCfg &r, const std::string &t) { StoreText(r.GroupAttribute, t); }},
        {"BindDN", LDAPGetBindDN, LDAPSetBindDN, 255, 0x080, 257, [](const QelLDAPCfg &r) { return TextOf(r.BindDN); },
         [](QelLDAPCfg &r, const std::string &t) { StoreText(r.BindDN, t); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string longest(c.max, 'q');
        state.sentLdap = QelLDAPCfg{};
        ASSERT_EQ(c.set(longest.c_str()), SYSCORE_SUCCESS);
        EXPECT_EQ(state.mask, c.mask);
        QelLDAPCfg want{};
        c.store(want, longest);
        EXPECT_TRUE(SameBytes(state.sentLdap, want)) << "only the one field is sent";
        const int asked = state.requests;
        EXPECT_EQ(c.set(std::string(c.max + 1, 'q').c_str()), SYSCORE_BAD_ARGUMENT);
        EXPECT_EQ(c.set(nullptr), SYSCORE_BAD_ARGUMENT);
        EXPECT_EQ(state.requests, asked);
        ASSERT_EQ(c.set(""), SYSCORE_SUCCESS);
        EXPECT_EQ(c.sent(state.sentLdap), "");

        c.store(state.ldap, longest);
        Buffer buf(c.minimum);
        EXPECT_EQ(c.get(buf.data(), static_cast<uint16_t>(c.minimum - 1)), SYSCORE_BAD_ARGUMENT);
        ASSERT_EQ(c.get(buf.data(), c.minimum), SYSCORE_SUCCESS);
        EXPECT_EQ(buf.text(), longest);
        EXPECT_TRUE(buf.untouchedFrom(c.minimum));
    }
}

TEST_F(LdapTest, BindPasswordIsWrittenOnlyAndNeverTraced) {
    TraceLogSetLevel(TRACE_ALL);
    TraceLogSetComponent(-1);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    testing::internal::CaptureStdout();
    const SyscoreStatus ok = LDAPSetBindPassword("Bind-Secret-1");
    const SyscoreStatus tooLong = LDAPSetBindPassword(("Bind-Secret-1" + std::string(250, 'z')).c_str());
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    TraceLogSetLevel(0);
    EXPECT_EQ(ok, SYSCORE_SUCCESS);
    EXPECT_EQ(state.mask, 0x100);
    EXPECT_EQ(tooLong, SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(out.find("Bind-Secret"), std::string::npos);
}

TEST_F(LdapTest, PortAndFlags) {
    const struct {
        const char *value;
        SyscoreStatus want;
        uint16_t stored;
    } ports[] = {
        {"636", SYSCORE_SUCCESS, 636},      {"65535", SYSCORE_SUCCESS, 65535},
        {"70000", SYSCORE_BAD_ARGUMENT, 0}, // wider than the port field: refused, not cut
        {"x", SYSCORE_FORMAT_ERROR, 0},     {"", SYSCORE_FORMAT_ERROR, 0},
    };
    for (const auto &p : ports) {
        SCOPED_TRACE(p.value);
        const int asked = state.requests;
        EXPECT_EQ(LDAPSetPort(p.value), p.want);
        if (p.want == SYSCORE_SUCCESS) {
            EXPECT_EQ(state.sentLdap.Port, p.stored);
            EXPECT_EQ(state.mask, 0x004);
        } else {
            EXPECT_EQ(state.requests, asked);
        }
    }
    EXPECT_EQ(LDAPSetPort(std::string(64, '1').c_str()), SYSCORE_BAD_ARGUMENT);
    state.ldap.Port = 389;
    Buffer buf(8);
    EXPECT_EQ(LDAPGetPort(buf.data(), 3), SYSCORE_BAD_ARGUMENT);
    ASSERT_EQ(LDAPGetPort(buf.data(), 4), SYSCORE_SUCCESS);
    EXPECT_EQ(buf.text(), "389");

    const struct {
        Getter get;
        Setter set;
        uint16_t mask;
        uint8_t QelLDAPCfg::*field;
    } flags[] = {
        {LDAPEnabled, LDAPEnable, 0x001, &QelLDAPCfg::Enabled},
        {LDAPGetGroupAttrIsDN, LDAPSetGroupAttrIsDN, 0x040, &QelLDAPCfg::GroupAttrIsDN},
        {LDAPGetCertValidationEnabled, LDAPSetCertValidationEnable, 0x400, &QelLDAPCfg::CertValidationEnabled},
    };
    for (const auto &f : flags) {
        SCOPED_TRACE(f.mask);
        ASSERT_EQ(LDAPEnable("x"), SYSCORE_BAD_ARGUMENT);
        ASSERT_EQ(f.set("1"), SYSCORE_SUCCESS);
        EXPECT_EQ(state.sentLdap.*f.field, 1);
        EXPECT_EQ(state.mask, f.mask);
        state.ldap.*f.field = 2; // only exactly 1 reads as on
        ASSERT_EQ(f.get(buf.data(), 2), SYSCORE_SUCCESS);
        EXPECT_EQ(buf.text(), "0");
        state.ldap.*f.field = 1;
        ASSERT_EQ(f.get(buf.data(), 2), SYSCORE_SUCCESS);
        EXPECT_EQ(buf.text(), "1");
    }
}

TEST_F(LdapTest, IndexedEntriesCheckTheirRangeFirst) {
    using IGet = SyscoreStatus (*)(uint32_t, char *, uint16_t);
    using ISet = SyscoreStatus (*)(uint32_t, const char *);
    const struct {
        const char *name;
        IGet get;
        ISet set; // may be null
        uint32_t last;
    } cases[] = {
        {"RoleID", LDAPGetRoleGroupID, nullptr, 5},
        {"RoleDN", LDAPGetRoleGroupDN, LDAPSetRoleGroupDN, 5},
        {"RolePriv", LDAPGetRoleGroupPrivilege, LDAPSetRoleGroupPrivilege, 5},
        {"SsadID", SsadGetRoleGroupID, nullptr, 5},
        {"SsadName", SsadGetRoleGroupName, SsadSetRoleGroupName, 5},
        {"SsadDomain", SsadGetRoleGroupDomain, SsadSetRoleGroupDomain, 5},
        {"SsadPriv", SsadGetRoleGroupPrivilege, SsadSetRoleGroupPrivilege, 5},
        {"UdName", UdGetDomainName, UdSetDomainName, 40},
    };
    Buffer buf(1100);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t index : {0u, c.last + 1, c.last + 257}) {
            EXPECT_EQ(c.get(index, buf.data(), 1100), SYSCORE_BAD_ARGUMENT) << index;
            if (c.set != nullptr) {
                EXPECT_EQ(c.set(index, "1"), SYSCORE_BAD_ARGUMENT) << index;
            }
        }
        EXPECT_EQ(state.requests, 0);
        ASSERT_EQ(c.get(c.last, buf.data(), 1100), SYSCORE_SUCCESS);
        if (c.set != nullptr) {
            ASSERT_EQ(c.set(c.last, "1"), SYSCORE_SUCCESS);
            EXPECT_EQ(state.index, c.last);
        }
        state.requests = 0;
    }
    // The user-domain ID getter writes whatever index it is given.
    ASSERT_EQ(UdGetDomainID(41, buf.data(), 4), SYSCORE_SUCCESS);
    EXPECT_EQ(buf.text(), "41");
    ASSERT_EQ(SsadGetRoleGroupID(3, buf.data(), 4), SYSCORE_SUCCESS);
    EXPECT_EQ(buf.text(), "3");
    EXPECT_EQ(state.requests, 0);
}

TEST_F(LdapTest, RoleGroupDnFitsOrGivesTen) {
    const std::string dn1025(1025, 'r');
    ASSERT_EQ(LDAPSetRoleGroupDN(2, dn1025.c_str()), SYSCORE_SUCCESS);
    EXPECT_EQ(state.mask, 0x01);
    EXPECT_EQ(TextOf(state.sentRole.LDAPRoleGroupDN), dn1025);
    EXPECT_EQ(LDAPSetRoleGroupDN(2, std::string(1026, 'r').c_str()), SYSCORE_BAD_ARGUMENT);

    StoreText(state.role[2].LDAPRoleGroupDN, std::string(1024, 'r'));
    Buffer buf(1025);
    EXPECT_EQ(LDAPGetRoleGroupDN(2, buf.data(), 1024), SYSCORE_BUFFER_TOO_SMALL);
    EXPECT_TRUE(buf.untouchedFrom(0));
    ASSERT_EQ(LDAPGetRoleGroupDN(2, buf.data(), 1025), SYSCORE_SUCCESS);
    EXPECT_EQ(buf.text(), std::string(1024, 'r'));
    EXPECT_EQ(LDAPGetRoleGroupDN(2, nullptr, 1025), SYSCORE_BAD_ARGUMENT);
}

TEST_F(LdapTest, PrivilegeMasks) {
    const struct {
        const char *value;
        SyscoreStatus want;
        uint32_t stored;
    } cases[] = {
        {"511", SYSCORE_SUCCESS, 511},
        {"0", SYSCORE_SUCCESS, 0},
        {"abc", SYSCORE_SUCCESS, 0},
        {"1234567890", SYSCORE_SUCCESS, 1234567890}, // 10 characters
        {"12345678901", SYSCORE_BAD_ARGUMENT, 0},    // 11 characters
        {"", SYSCORE_FORMAT_ERROR, 0},
        {"  ", SYSCORE_FORMAT_ERROR, 0},
        {"4294967295", SYSCORE_BAD_ARGUMENT, 0}, // wider than the signed word
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        state.requests = 0;
        state.sentRole = QelLDAPRoleGroupCfg{};
        state.sentSsad = QelSsadCfg{};
        EXPECT_EQ(LDAPSetRoleGroupPrivilege(1, c.value), c.want);
        EXPECT_EQ(SsadSetRoleGroupPrivilege(5, c.value), c.want);
        if (c.want == SYSCORE_SUCCESS) {
            QelLDAPRoleGroupCfg wantRole{};
            wantRole.LDAPRoleGroupPrivilege = c.stored;
            EXPECT_TRUE(SameBytes(state.sentRole, wantRole));
            QelSsadCfg wantSsad{};
            wantSsad.RoleGroupPrivilge = c.stored;
            EXPECT_TRUE(SameBytes(state.sentSsad, wantSsad));
            EXPECT_EQ(state.mask, 0x04);
        } else {
            EXPECT_EQ(state.requests, 0);
        }
    }
    state.role[1].LDAPRoleGroupPrivilege = 511;
    state.ssad[4].RoleGroupPrivilge = 0x80000001u;
    Buffer buf(16);
    EXPECT_EQ(LDAPGetRoleGroupPrivilege(1, buf.data(), 10), SYSCORE_BAD_ARGUMENT);
    ASSERT_EQ(LDAPGetRoleGroupPrivilege(1, buf.data(), 11), SYSCORE_SUCCESS);
    EXPECT_EQ(buf.text(), "0x000001ff");
    ASSERT_EQ(SsadGetRoleGroupPrivilege(4, buf.data(), 12), SYSCORE_SUCCESS);
    EXPECT_EQ(buf.text(), "0x80000001");
    EXPECT_EQ(buf.bytes[11], '\0') << "the whole given length is cleared";
}

TEST_F(LdapTest, SsadAndUserDomainTexts) {
    const std::string longest(255, 's');
    ASSERT_EQ(SsadSetRoleGroupName(1, longest.c_str()), SYSCORE_SUCCESS);
    EXPECT_EQ(state.mask, 0x01);
    EXPECT_EQ(TextOf(state.sentSsad.RoleGroupName), longest);
    ASSERT_EQ(SsadSetRoleGroupDomain(1, "corp.example"), SYSCORE_SUCCESS);
    EXPECT_EQ(state.mask, 0x02);
    EXPECT_EQ(TextOf(state.sentSsad.RoleGroupDomain), "corp.example");
    EXPECT_EQ(TextOf(state.sentSsad.RoleGroupName), "") << "only the one field is sent";
    ASSERT_EQ(UdSetDomainName(40, longest.c_str()), SYSCORE_SUCCESS);
    EXPECT_EQ(TextOf(state.sentUd.UserDomainName), longest);
    EXPECT_EQ(state.index, 40u);
    const std::string tooLong(256, 's');
    EXPECT_EQ(SsadSetRoleGroupName(1, tooLong.c_str()), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(SsadSetRoleGroupDomain(1, tooLong.c_str()), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(UdSetDomainName(1, tooLong.c_str()), SYSCORE_BAD_ARGUMENT);

    StoreText(state.ud[7].UserDomainName, longest);
    Buffer buf(300);
    EXPECT_EQ(UdGetDomainName(7, buf.data(), 255), SYSCORE_BAD_ARGUMENT);
    ASSERT_EQ(UdGetDomainName(7, buf.data(), 256), SYSCORE_SUCCESS);
    EXPECT_EQ(buf.text(), longest);
    EXPECT_TRUE(buf.untouchedFrom(256));
}

TEST_F(LdapTest, SmartCard) {
    for (const char *good : {"0", "1", "2"}) {
        ASSERT_EQ(SCLEnable(good), SYSCORE_SUCCESS) << good;
        EXPECT_EQ(state.sentCard.SCLEnabled, good[0] - '0');
        EXPECT_EQ(state.sentCard.CRLEnabled, 0);
        EXPECT_EQ(state.mask, 0x01);
    }
    const int asked = state.requests;
    for (const char *bad : {"3", "02", " 1", "", "1 "}) {
        EXPECT_EQ(SCLEnable(bad), SYSCORE_BAD_ARGUMENT) << bad;
    }
    EXPECT_EQ(SCLEnable(nullptr), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(state.requests, asked);
    ASSERT_EQ(CRLEnable("1"), SYSCORE_SUCCESS);
    EXPECT_EQ(state.mask, 0x02);
    EXPECT_EQ(state.sentCard.CRLEnabled, 1);
    EXPECT_EQ(state.sentCard.SCLEnabled, 0);

    state.card.SCLEnabled = 2;
    state.card.CRLEnabled = 2;
    Buffer buf(4);
    ASSERT_EQ(SCLEnabled(buf.data(), 2), SYSCORE_SUCCESS);
    EXPECT_EQ(buf.text(), "2");
    ASSERT_EQ(CRLEnabled(buf.data(), 2), SYSCORE_SUCCESS);
    EXPECT_EQ(buf.text(), "0");
    EXPECT_EQ(SCLEnabled(buf.data(), 1), SYSCORE_BAD_ARGUMENT);

    state.fail = true;
    EXPECT_EQ(SCLEnabled(buf.data(), 2), SYSCORE_CONTROLLER_FAILED);
    EXPECT_EQ(SCLEnable("1"), SYSCORE_CONTROLLER_FAILED);
    Buffer big(300);
    EXPECT_EQ(LDAPGetBaseDN(big.data(), 300), SYSCORE_CONTROLLER_FAILED);
    EXPECT_EQ(UdSetDomainName(1, "d"), SYSCORE_CONTROLLER_FAILED);
}

} // namespace
