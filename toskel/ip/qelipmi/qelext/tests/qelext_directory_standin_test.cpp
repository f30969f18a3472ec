// Directory-service and user groups through the stand-in host library and
// the emulated controller: a masked write in one run is what the next run
// reads, unselected fields keep their values.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "qelext.h"
#include "qelext_standin_fixture.h"

namespace {

template <typename T> std::string Text(const T &t) {
    return std::string(t.text, t.length);
}
template <typename T> void SetText(T &t, const std::string &s) {
    t.length = static_cast<decltype(t.length)>(s.size());
    std::memcpy(t.text, s.data(), s.size());
}

class DirectoryStandIn : public QelExtStandInTest {
protected:
    DirectoryStandIn() : QelExtStandInTest("qelext-dir") {}
};

TEST_F(DirectoryStandIn, MaskedWritesReachTheNextRun) {
    auto ad = std::make_unique<QelAdCfg>();
    SetText(ad->QelDomain, "corp.example");
    ad->Timeout = 5; // not selected
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelAdCfg, uint16_t{0x0008}, ad.get()), 0u);
    auto ad2 = std::make_unique<QelAdCfg>();
    SetText(ad2->GlobalCatalog[1], "gc2.corp.example");
    ad2->SSOEnabled = 1;
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelAdCfg, uint16_t{0x2100}, ad2.get()), 0u);

    auto ldap = std::make_unique<QelLDAPCfg>();
    const std::string server(1025, 'l');
    SetText(ldap->ServerName, server);
    SetText(ldap->BindPassword, "bind-secret");
    ldap->Port = 389;
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelLDAPCfg, uint16_t{0x0106}, ldap.get()), 0u);

    auto role = std::make_unique<QelLDAPRoleGroupCfg>();
    SetText(role->LDAPRoleGroupDN, "cn=ops,dc=corp");
    role->LDAPRoleGroupPrivilege = 0x1FF;
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelLDAPRoleGroupCfg, uint8_t{5}, uint16_t{0x03}, role.get()),
              0u);
    QelSsadCfg ssad{};
    SetText(ssad.RoleGroupName, "admins");
    SetText(ssad.RoleGroupDomain, "corp");
    ssad.RoleGroupPrivilge = 0x3;
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelSsadCfg, uint8_t{2}, uint16_t{0x07}, &ssad), 0u);
    QelUdCfg ud{};
    SetText(ud.UserDomainName, "last.example");
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelUdCfg, uint8_t{40}, uint16_t{0x01}, &ud), 0u);
    QelSmartCardCfg sc{2, 1};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelSmartCardCfg, uint16_t{0x01}, &sc), 0u);
    QelAdSrvLookUp srv{};
    SetText(srv.ADDSrvLookUpDomainName, "srv.corp");
    srv.GSrvLookUpEnabled = 1;
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelAdSrvLookUp, uint16_t{0x0C}, &srv), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelUserPriv, uint8_t{3}, uint32_t{0x80000011}), 0u);

    ASSERT_NO_FATAL_FAILURE(Restart());
    auto adBack = std::make_unique<QelAdCfg>();
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelAdCfg, adBack.get()), 0u);
    EXPECT_EQ(Text(adBack->QelDomain), "corp.example");
    EXPECT_EQ(adBack->Timeout, 120u) << "an unselected field keeps its value";
    EXPECT_EQ(Text(adBack->GlobalCatalog[1]), "gc2.corp.example");
    EXPECT_EQ(adBack->SSOEnabled, 1);
    EXPECT_EQ(adBack->CertValidEnabled, 1);
    EXPECT_EQ(adBack->IpmiLanFlag, 0);

    auto ldapBack = std::make_unique<QelLDAPCfg>();
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelLDAPCfg, ldapBack.get()), 0u);
    EXPECT_EQ(Text(ldapBack->ServerName), server);
    EXPECT_EQ(ldapBack->Port, 389);
    EXPECT_EQ(Text(ldapBack->BindPassword), "bind-secret");
    EXPECT_EQ(ldapBack->GroupAttrIsDN, 1);

    auto roleBack = std::make_unique<QelLDAPRoleGroupCfg>();
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelLDAPRoleGroupCfg, uint8_t{5}, roleBack.get()), 0u);
    EXPECT_EQ(Text(roleBack->LDAPRoleGroupDN), "cn=ops,dc=corp");
    EXPECT_EQ(roleBack->LDAPRoleGroupPrivilege, 0x1FFu);
    QelSsadCfg ssadBack{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelSsadCfg, uint8_t{2}, &ssadBack), 0u);
    EXPECT_EQ(Text(ssadBack.RoleGroupName), "admins");
    EXPECT_EQ(Text(ssadBack.RoleGroupDomain), "corp");
    EXPECT_EQ(ssadBack.RoleGroupPrivilge, 3u);
    QelUdCfg udBack{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelUdCfg, uint8_t{40}, &udBack), 0u);
    EXPECT_EQ(Text(udBack.UserDomainName), "last.example");
    QelSmartCardCfg scBack{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelSmartCardCfg, &scBack), 0u);
    EXPECT_EQ(scBack.SCLEnabled, 2);
    EXPECT_EQ(scBack.CRLEnabled, 0) << "unselected";
    QelAdSrvLookUp srvBack{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelAdSrvLookUp, &srvBack), 0u);
    EXPECT_EQ(Text(srvBack.ADDSrvLookUpDomainName), "srv.corp");
    EXPECT_EQ(srvBack.GSrvLookUpEnabled, 1);
    uint32_t priv = 0;
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelUserPriv, uint8_t{3}, &priv), 0u);
    EXPECT_EQ(priv, 0x80000011u);

    EXPECT_EQ(Journal().find("bind-secret"), std::string::npos) << "the journal masks the password";
}

} // namespace
