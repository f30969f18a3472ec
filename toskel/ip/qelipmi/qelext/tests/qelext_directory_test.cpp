// Directory-service and user groups (user privilege, Active Directory and its
// server look-up, role groups, user domains, smart card, LDAP and its role
// groups) against a scripted host library.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_hapi.h"
#include "qelext.h"
#include "qelext_engine.h"
#include "qelext_fake_table.h"
#include "tracelog.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Image(const Bytes &payload) {
    const uint16_t total = static_cast<uint16_t>(payload.size() + 5);
    Bytes image = {static_cast<uint8_t>(total), static_cast<uint8_t>(total >> 8), 1, 0, 0};
    image.insert(image.end(), payload.begin(), payload.end());
    return image;
}
template <typename T> void SetText(T &t, const std::string &s) {
    t.length = static_cast<decltype(t.length)>(s.size());
    std::memcpy(t.text, s.data(), s.size() < sizeof(t.text) ? s.size() : sizeof(t.text));
}
template <typename T> std::string Text(const T &t) {
    return std::string(t.text, t.length);
}
Bytes Chars(const std::string &s) {
    return Bytes(s.begin(), s.end());
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

class QelDirectoryTest : public QelExtGroupTest {};

TEST_F(QelDirectoryTest, SlotsAreFilled) {
    EXPECT_EQ(table.getQelUserPriv, getQelUserPriv);
    EXPECT_EQ(table.setQelUserPriv, setQelUserPriv);
    EXPECT_EQ(table.getQelAdCfg, getQelAdCfg);
    EXPECT_EQ(table.setQelAdCfg, setQelAdCfg);
    EXPECT_EQ(table.getQelAdSrvLookUp, getQelAdSrvLookUp);
    EXPECT_EQ(table.setQelAdSrvLookUp, setQelAdSrvLookUp);
    EXPECT_EQ(table.getQelSsadCfg, getQelSsadCfg);
    EXPECT_EQ(table.setQelSsadCfg, setQelSsadCfg);
    EXPECT_EQ(table.getQelUdCfg, getQelUdCfg);
    EXPECT_EQ(table.setQelUdCfg, setQelUdCfg);
    EXPECT_EQ(table.getQelSmartCardCfg, getQelSmartCardCfg);
    EXPECT_EQ(table.setQelSmartCardCfg, setQelSmartCardCfg);
    EXPECT_EQ(table.getQelLDAPCfg, getQelLDAPCfg);
    EXPECT_EQ(table.setQelLDAPCfg, setQelLDAPCfg);
    EXPECT_EQ(table.getQelLDAPRoleGroupCfg, getQelLDAPRoleGroupCfg);
    EXPECT_EQ(table.setQelLDAPRoleGroupCfg, setQelLDAPRoleGroupCfg);
}

// ------------------------------------------------------------ Active Directory

TEST_F(QelDirectoryTest, ActiveDirectoryWriteCarriesEveryFieldWithOnlyTheSelectedOneFilled) {
    QelAdCfg ad{};
    ad.Enabled = 1;
    ad.Timeout = 99;
    ad.UncarriedLength = 7;
    SetText(ad.QelDomain, "ad.example");
    SetText(ad.QelName, "ctl");
    ad.Type = 2;
    ad.CertValidEnabled = 1;
    ASSERT_EQ(setQelAdCfg(&table, 0x0008, &ad), 0u);
    const Bytes expect = Cat({{0, 0, 0, 0, 0, 0, 10}, Chars("ad.example"), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    EXPECT_EQ(LastPayload(), expect);
    EXPECT_EQ(LastPayload().size(), 29u);
    EXPECT_EQ(LastMask(), 0x0008);
    EXPECT_EQ(g_fake.extWrites.back().token, 7);
}

TEST_F(QelDirectoryTest, ActiveDirectoryUncarriedTextTravelsAsZerosAndIsSkippedOnRead) {
    QelAdCfg ad{};
    ad.UncarriedLength = 3;
    ad.Enabled = 1;
    ASSERT_EQ(setQelAdCfg(&table, 0x0004 | 0x0001, &ad), 0u);
    const Bytes sent = LastPayload();
    ASSERT_GE(sent.size(), 9u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 9), (Bytes{1, 0, 0, 0, 0, 3, 0, 0, 0}));
    // The two image bytes of 0x0040 and 0x0080 go out as zero even when selected.
    QelAdCfg typed{};
    typed.Type = 1;
    typed.SSOEnabled = 1;
    ASSERT_EQ(setQelAdCfg(&table, 0x0020 | 0x0040 | 0x0080 | 0x0100, &typed), 0u);
    const Bytes typedImage = LastPayload();
    ASSERT_GE(typedImage.size(), 12u);
    EXPECT_EQ(Bytes(typedImage.begin() + 6, typedImage.begin() + 12), (Bytes{0, 0, 1, 0, 0, 1}));

    g_fake.images[{7, 0}] = Image(Cat({{1, 0x78, 0, 0, 0, 3},
                                       Chars("xyz"),
                                       {4},
                                       Chars("dom1"),
                                       {2},
                                       Chars("nm"),
                                       {2, 0xEE, 0xEE, 1, 3},
                                       Chars("dc1"),
                                       {0, 0, 0, 0, 2},
                                       Chars("g3"),
                                       {1}}));
    QelAdCfg back{};
    ASSERT_EQ(getQelAdCfg(&table, &back), 0u);
    EXPECT_EQ(back.Enabled, 1);
    EXPECT_EQ(back.Timeout, 0x78u);
    EXPECT_EQ(back.UncarriedLength, 3);
    EXPECT_EQ(Text(back.QelDomain), "dom1");
    EXPECT_EQ(Text(back.QelName), "nm");
    EXPECT_EQ(back.Type, 2);
    EXPECT_EQ(back.SSOEnabled, 1);
    EXPECT_EQ(back.IpmiLanFlag, 0) << "the uncarried bytes never land in the record";
    EXPECT_EQ(Text(back.DomainController[0]), "dc1");
    EXPECT_EQ(Text(back.GlobalCatalog[2]), "g3");
    EXPECT_EQ(back.CertValidEnabled, 1);
}

TEST_F(QelDirectoryTest, ActiveDirectoryReadRefusesAnUncarriedTextRunningPastThePayload) {
    g_fake.images[{7, 0}] = Image({1, 0, 0, 0, 0, 200, 1, 2});
    QelAdCfg ad{};
    EXPECT_EQ(getQelAdCfg(&table, &ad), QELIPMI_BAD_FORMAT);
}

TEST_F(QelDirectoryTest, ServerLookUpTravelsDomainNameBeforeTheGlobalCatalogFlag) {
    QelAdSrvLookUp srv{};
    srv.ADDSrvLookUpEnabled = 1;
    SetText(srv.ADDSrvLookUpDomainName, "dom");
    srv.GSrvLookUpEnabled = 1;
    SetText(srv.GSrvRootDomainName, "root");
    ASSERT_EQ(setQelAdSrvLookUp(&table, 0x1F, &srv), 0u);
    EXPECT_EQ(LastPayload(), Cat({{1, 0, 3}, Chars("dom"), {1, 4}, Chars("root")}));
    EXPECT_EQ(g_fake.extWrites.back().token, 45);

    g_fake.images[{45, 0}] = Image(Cat({{0, 1, 2}, Chars("ab"), {1, 1}, Chars("r")}));
    QelAdSrvLookUp back{};
    ASSERT_EQ(getQelAdSrvLookUp(&table, &back), 0u);
    EXPECT_EQ(back.ADDSrvLookUpUserDomain, 1);
    EXPECT_EQ(Text(back.ADDSrvLookUpDomainName), "ab");
    EXPECT_EQ(back.GSrvLookUpEnabled, 1);
    EXPECT_EQ(Text(back.GSrvRootDomainName), "r");
}

// ------------------------------------------------------- indexed groups, caches

TEST_F(QelDirectoryTest, RoleGroupWriteRefetchesOnlyThatGroup) {
    for (uint8_t i = 1; i <= 5; ++i) {
        g_fake.images[{27, i}] = Image(Cat({{1}, Chars(std::to_string(i)), {0}, {0x10, 0, 0, 0}}));
    }
    QelSsadCfg rec{};
    for (uint8_t i = 1; i <= 3; ++i) {
        ASSERT_EQ(getQelSsadCfg(&table, i, &rec), 0u);
    }
    SetText(rec.RoleGroupName, "admins");
    ASSERT_EQ(setQelSsadCfg(&table, 2, 0x01, &rec), 0u);
    EXPECT_EQ(LastPayload(), Cat({{6}, Chars("admins"), {0, 0, 0, 0, 0}}));
    for (uint8_t i = 1; i <= 3; ++i) {
        ASSERT_EQ(getQelSsadCfg(&table, i, &rec), 0u);
        EXPECT_EQ(Text(rec.RoleGroupName), std::to_string(i));
        EXPECT_EQ(rec.RoleGroupPrivilge, 0x10u);
    }
    EXPECT_EQ(ReadsOf(27, 1), 1);
    EXPECT_EQ(ReadsOf(27, 2), 2);
    EXPECT_EQ(ReadsOf(27, 3), 1);

    // The last index of each indexed group leaves the first one's cache alone.
    g_fake.images[{36, 1}] = Image(Cat({{2}, Chars("d1")}));
    QelUdCfg ud{};
    ASSERT_EQ(getQelUdCfg(&table, 1, &ud), 0u);
    ASSERT_EQ(setQelUdCfg(&table, 40, 0x01, &ud), 0u);
    ASSERT_EQ(getQelUdCfg(&table, 1, &ud), 0u);
    EXPECT_EQ(ReadsOf(36, 1), 1);
    ASSERT_EQ(setQelSsadCfg(&table, 5, 0x04, &rec), 0u);
    ASSERT_EQ(getQelSsadCfg(&table, 1, &rec), 0u);
    EXPECT_EQ(ReadsOf(27, 1), 1);
}

TEST_F(QelDirectoryTest, IndexesOutsideTheirRangeAreRefusedBeforeAnyRequest) {
    QelSsadCfg ssad{};
    QelUdCfg ud{};
    QelLDAPRoleGroupCfg role{};
    uint32_t word = 0;
    struct Case {
        const char *name;
        std::function<QelIpmiStatus()> call;
    };
    const Case cases[] = {
        {"ssad get 0", [&] { return getQelSsadCfg(&table, 0, &ssad); }},
        {"ssad get 6", [&] { return getQelSsadCfg(&table, 6, &ssad); }},
        {"ssad set 6", [&] { return setQelSsadCfg(&table, 6, 1, &ssad); }},
        {"ud set 0", [&] { return setQelUdCfg(&table, 0, 1, &ud); }},
        {"ud set 41", [&] { return setQelUdCfg(&table, 41, 1, &ud); }},
        {"ud get 41", [&] { return getQelUdCfg(&table, 41, &ud); }},
        {"role get 0", [&] { return getQelLDAPRoleGroupCfg(&table, 0, &role); }},
        {"role set 6", [&] { return setQelLDAPRoleGroupCfg(&table, 6, 1, &role); }},
        {"user get 17", [&] { return getQelUserPriv(&table, 17, &word); }},
        {"user set 17", [&] { return setQelUserPriv(&table, 17, 1); }},
        {"null record", [&] { return getQelAdCfg(&table, nullptr); }},
        {"null table", [&] { return setQelSmartCardCfg(nullptr, 1, nullptr); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), QELIPMI_INVALID_PARAM);
    }
    EXPECT_EQ(g_fake.sensorCalls, 0) << "the readiness gate is not reached";
    EXPECT_TRUE(g_fake.extReads.empty());
    EXPECT_TRUE(g_fake.extWrites.empty());
}

// ------------------------------------------------------------------ LDAP

TEST_F(QelDirectoryTest, LongLdapTextsUseSixteenBitLengthsUpToTheirLimit) {
    auto ldap = std::make_unique<QelLDAPCfg>();
    SetText(ldap->ServerName, std::string(1025, 's'));
    ASSERT_EQ(setQelLDAPCfg(&table, 0x0002, ldap.get()), 0u);
    const Bytes sent = LastPayload();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[1], 0x01);
    EXPECT_EQ(sent[2], 0x04);
    EXPECT_EQ(sent.size(), 1u + 2 + 1025 + 2 + 3 + 1 + 2 + 2 + 1);

    ldap->ServerName.length = 1026;
    g_fake.extWrites.clear();
    EXPECT_EQ(setQelLDAPCfg(&table, 0x0002, ldap.get()), QELIPMI_BAD_LENGTH);
    ldap->ServerName.length = 0;
    ldap->SearchFilter.length = 1026;
    EXPECT_EQ(setQelLDAPCfg(&table, 0x0200, ldap.get()), QELIPMI_BAD_LENGTH);
    auto role = std::make_unique<QelLDAPRoleGroupCfg>();
    role->LDAPRoleGroupDN.length = 1026;
    EXPECT_EQ(setQelLDAPRoleGroupCfg(&table, 1, 0x01, role.get()), QELIPMI_BAD_LENGTH);
    EXPECT_TRUE(g_fake.extWrites.empty()) << "nothing is sent";

    SetText(role->LDAPRoleGroupDN, "cn=a");
    role->LDAPRoleGroupPrivilege = 0x1FF;
    ASSERT_EQ(setQelLDAPRoleGroupCfg(&table, 1, 0x03, role.get()), 0u);
    EXPECT_EQ(LastPayload(), Cat({{4, 0}, Chars("cn=a"), {0xFF, 1, 0, 0}}));
}

TEST_F(QelDirectoryTest, LdapReadUnpacksEveryFieldAndTheBindPasswordIsNeverTraced) {
    const std::string secret = "Pw-9f3c1e7a";
    g_fake.images[{41, 0}] = Image(Cat({{1, 3, 0},
                                        Chars("srv"),
                                        {0x7C, 0x01, 2},
                                        Chars("dc"),
                                        {1},
                                        Chars("u"),
                                        {1},
                                        Chars("g"),
                                        {1, 2},
                                        Chars("bd"),
                                        {static_cast<uint8_t>(secret.size())},
                                        Chars(secret),
                                        {2, 0},
                                        Chars("f="),
                                        {1}}));
    TraceLogSetLevel(0xFF);
    testing::internal::CaptureStdout();
    auto ldap = std::make_unique<QelLDAPCfg>();
    const QelIpmiStatus got = getQelLDAPCfg(&table, ldap.get());
    SetText(ldap->BindPassword, secret);
    const QelIpmiStatus set = setQelLDAPCfg(&table, 0x0100, ldap.get());
    const std::string out = testing::internal::GetCapturedStdout();
    TraceLogSetLevel(0);
    ASSERT_EQ(got, 0u);
    ASSERT_EQ(set, 0u);
    EXPECT_NE(out.find("setQelLDAPCfg"), std::string::npos) << "the trace was on";
    EXPECT_EQ(out.find(secret), std::string::npos);
    EXPECT_EQ(ldap->Enabled, 1);
    EXPECT_EQ(Text(ldap->ServerName), "srv");
    EXPECT_EQ(ldap->Port, 380);
    EXPECT_EQ(Text(ldap->BaseDN), "dc");
    EXPECT_EQ(ldap->GroupAttrIsDN, 1);
    EXPECT_EQ(Text(ldap->BindDN), "bd");
    EXPECT_EQ(Text(ldap->BindPassword), secret);
    EXPECT_EQ(Text(ldap->SearchFilter), "f=");
    EXPECT_EQ(ldap->CertValidationEnabled, 1);
}

TEST_F(QelDirectoryTest, LdapReadRefusesALengthBeyondItsSlot) {
    Bytes payload = {1, 0x02, 0x04}; // server name of 1026 characters
    payload.insert(payload.end(), 1026, 's');
    g_fake.images[{41, 0}] = Image(payload);
    auto ldap = std::make_unique<QelLDAPCfg>();
    EXPECT_EQ(getQelLDAPCfg(&table, ldap.get()), QELIPMI_BAD_FORMAT);
    g_fake.images[{42, 1}] = Image(Cat({{0x02, 0x04}, Bytes(1026, 'd')}));
    auto role = std::make_unique<QelLDAPRoleGroupCfg>();
    EXPECT_EQ(getQelLDAPRoleGroupCfg(&table, 1, role.get()), QELIPMI_BAD_FORMAT);
    EXPECT_EQ(role->LDAPRoleGroupDN.length, 0) << "the caller's record is not touched";
}

// ------------------------------------------------------- smart card, privilege

TEST_F(QelDirectoryTest, SmartCardWriteIsAlwaysTwoBytes) {
    QelSmartCardCfg sc{2, 1};
    ASSERT_EQ(setQelSmartCardCfg(&table, 0x0002, &sc), 0u);
    EXPECT_EQ(LastPayload(), (Bytes{0, 1}));
    g_fake.images[{37, 0}] = Image({2, 1});
    QelSmartCardCfg back{};
    ASSERT_EQ(getQelSmartCardCfg(&table, &back), 0u);
    EXPECT_EQ(back.SCLEnabled, 2);
    EXPECT_EQ(back.CRLEnabled, 1);
}

TEST_F(QelDirectoryTest, UserPrivilegeIsUncachedAndReportsAFailedTransfer) {
    ASSERT_EQ(setQelUserPriv(&table, 3, 0x000001FF), 0u);
    EXPECT_EQ(LastPayload(), (Bytes{0xFF, 0x01, 0, 0}));
    EXPECT_EQ(LastMask(), 0x0001);
    EXPECT_EQ(g_fake.extWrites.back().token, 4);
    EXPECT_EQ(g_fake.extWrites.back().index, 3);

    g_fake.images[{4, 3}] = Image({0x01, 0x02, 0x00, 0x80});
    uint32_t word = 0;
    ASSERT_EQ(getQelUserPriv(&table, 3, &word), 0u);
    ASSERT_EQ(getQelUserPriv(&table, 3, &word), 0u);
    EXPECT_EQ(word, 0x80000201u);
    EXPECT_EQ(ReadsOf(4, 3), 2) << "never cached";

    // A failed transfer is not reported as success, and the word is kept.
    g_fake.extReadStatuses = {QZHIPM_STATUS_CC(0xC1)};
    word = 0;
    EXPECT_NE(getQelUserPriv(&table, 3, &word), 0u);
    EXPECT_EQ(word, 0u);
    g_fake.extWriteStatuses = {QZHIPM_STATUS_CC(0xCB)};
    EXPECT_NE(setQelUserPriv(&table, 3, 1), 0u);
}

} // namespace
