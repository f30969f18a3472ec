// Group operations through the stand-in host library and the emulated
// controller: factory values, masked writes seen by a later start-up, the
// per-run cache, actions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qelext.h"
#include "qelext_standin_fixture.h"

namespace {

// Builds the string from the counted length and looks for no terminator, so a length of 0 gives an
// empty string. The length must not exceed the bytes the text really holds.
template <unsigned N> std::string Text(const QelText8<N> &t) {
    return std::string(t.text, t.length);
}
template <unsigned N> std::string Text(const QelText16<N> &t) {
    return std::string(t.text, t.length);
}
// Copies the text without clamping: s must fit both the array and the one-byte count. Bytes after
// the text keep their old content, which is why the records compared as raw bytes are zeroed
// before this is called.
template <unsigned N> void SetText(QelText8<N> &t, const std::string &s) {
    t.length = static_cast<uint8_t>(s.size());
    std::memcpy(t.text, s.data(), s.size());
}
// The same for texts with a two-byte count. The 300-character syslog server used below needs it,
// since 300 is 0x012C and does not fit in one byte.
template <unsigned N> void SetText(QelText16<N> &t, const std::string &s) {
    t.length = static_cast<uint16_t>(s.size());
    std::memcpy(t.text, s.data(), s.size());
}
// Used only in failure messages. It stops after 48 bytes, so two long records can print alike here
// although the comparison found a difference further on.
std::string Hex(const void *p, size_t n) {
    std::string out;
    // Two hex digits and the terminator take three of the four bytes.
    char b[4];
    for (size_t i = 0; i < n && i < 48; ++i) {
        std::snprintf(b, sizeof(b), "%02x", static_cast<const uint8_t *>(p)[i]);
        out += b;
    }
    return out;
}
// Zeroes a record in place (padding included; a returned copy need not keep it).
template <typename R> void Zero(R &r) {
    // The cast to a void pointer tells the compiler that a raw byte fill of the record is
    // intended.
    std::memset(static_cast<void *>(&r), 0, sizeof(r));
}

// A group written whole in one run and read back in the next.
struct RoundTrip {
    std::string name;
    // Returns the status, so the loop that runs the writes can stop with the case's name.
    std::function<QelIpmiStatus(QelIpmiInterface *)> set;
    // Returns nothing because its body uses ASSERT_EQ, which leaves its function with a plain
    // return and so works only in a void one.
    std::function<void(QelIpmiInterface *)> check;
};

// Turns one filled record and its setter and getter into a write step and a check step that can
// run in different runs of the layer. The optional readOnly callback copies into the expected
// record those fields whose values the controller decides, so they drop out of the comparison.
template <typename R>
RoundTrip Make(const std::string &name, const R &written, QelIpmiStatus (*set)(QelIpmiInterface *, uint16_t, const R *),
               QelIpmiStatus (*get)(QelIpmiInterface *, R *),
               std::function<void(R &expected, const R &got)> readOnly = nullptr) {
    RoundTrip rt;
    rt.name = name;
    // Kept as bytes: a copy of the struct need not keep its zeroed padding.
    std::vector<uint8_t> bytes(sizeof(R));
    std::memcpy(bytes.data(), &written, sizeof(R));
    // Captures by copy: the caller's record ends with its block, long before the loops at the end
    // of the test run these functions.
    rt.set = [=](QelIpmiInterface *t) {
        R rec;
        Zero(rec);
        std::memcpy(static_cast<void *>(&rec), bytes.data(), sizeof(R));
        // The full mask selects each field that a mask bit can select, so a field lost on the way
        // shows up in the check.
        return set(t, 0xFFFF, &rec);
    };
    rt.check = [=](QelIpmiInterface *t) {
        R got;
        Zero(got);
        // A failure here ends only this check; the checks of the other groups still run.
        ASSERT_EQ(get(t, &got), 0u) << name;
        R expected;
        Zero(expected);
        std::memcpy(static_cast<void *>(&expected), bytes.data(), sizeof(R));
        // An empty callback means that the whole record must come back as written.
        if (readOnly) {
            readOnly(expected, got);
        }
        // Compares raw bytes, so padding and the unused tail of each text count too. That works
        // because both records were zeroed first, and it also requires the getter to leave those
        // bytes zero.
        EXPECT_EQ(std::memcmp(&expected, &got, sizeof(R)), 0)
            << name << ": " << Hex(&expected, sizeof(R)) << " / " << Hex(&got, sizeof(R));
    };
    return rt;
}

// Adds to the shared fixture a way to count reads that really reached the controller, which tells
// a cached answer from a new request.
class StandIn : public QelExtStandInTest {
protected:
    StandIn() : QelExtStandInTest("qelext-emu") {}
    // Group reads (header requests) of a token and index so far.
    int GroupReads(unsigned token, unsigned index) const {
        const std::string journal = Journal();
        // The spaces at both ends keep the match exact: for token 6 and index 0 the key is "
        // token=6 index=0 offset=0 ", which matches neither token 60 nor a request at offset 01.
        // Requests at other offsets are not counted.
        const std::string key = " token=" + std::to_string(token) + " index=" + std::to_string(index) + " offset=0 ";
        int n = 0;
        for (size_t at = journal.find(key); at != std::string::npos; at = journal.find(key, at + 1)) {
            ++n;
        }
        return n;
    }
};

// Reads factory values through the table's slots and shows that a repeated read is answered
// without a second request.
TEST_F(StandIn, FactoryGroupsAreReadOncePerRun) {
    QelDnsDdnsGroup dns{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelDnsDdnsGroup, &dns), 0u);
    EXPECT_EQ(Text(dns.QelName), "qel-emulated");
    EXPECT_EQ(Text(dns.DomainName), "lab.example.com");
    EXPECT_EQ(dns.Server1[3], 2);
    EXPECT_EQ(dns.Server2[3], 3);
    // This second read must come from the cache, so the journal count below stays at one.
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelDnsDdnsGroup, &dns), 0u);
    EXPECT_EQ(GroupReads(6, 0), 1);

    QelRemoteSysLogGroup log{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelRemoteSysLogGroup, &log), 0u);
    EXPECT_EQ(log.Enabled, 1);
    EXPECT_EQ(log.Port, 514);
    EXPECT_EQ(Text(log.Server1), "192.168.0.30");
    EXPECT_EQ(Text(log.Server2), "syslog.lab.example.com");
    // An unset text is reported as length 0, not as an error.
    EXPECT_EQ(log.Server3.length, 0);

    QelSnmpGroup snmp{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelSnmpGroup, &snmp), 0u);
    EXPECT_EQ(snmp.Enabled, 1);
    EXPECT_EQ(Text(snmp.CommunityName), "public");
}

// Writes three groups with partly filled records and masks, then reads them in a new run, so that
// the values can only come from the controller's own state.
TEST_F(StandIn, MaskedWritesReachTheNextRun) {
    QelDnsDdnsGroup dns{};
    SetText(dns.QelName, "renamed");
    SetText(dns.DomainName, "must.not.be.sent");
    // Mask 0x10 selects the host name alone. The domain name is filled on purpose, to show that an
    // unselected field does not replace the stored value.
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelDnsDdnsGroup, uint16_t{0x10}, &dns), 0u);

    QelIPv6ExtGroup v6{};
    v6.Enabled = 1;
    SetText(v6.Address, "2001:db8::10");
    v6.PrefixLen = 64;
    // 0x0B sets bits 0, 1 and 3: three bits for the three fields filled above.
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelIPv6ExtGroup, uint16_t{0x0B}, &v6), 0u);

    QelIkeGroup ike{};
    SetText(ike.FilterPolicyName, "pol");
    ike.SAlifetime = 3600;
    ike.PFSmode = 1;
    ike.DHgroup = 2;
    ike.Hash = 4;
    // 0x1FF sets nine bits. The PFS mode is among the values sent, but it cannot be confirmed by
    // reading, as the last check of this test shows.
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelIkeGroup, uint8_t{3}, uint16_t{0x1FF}, &ike), 0u);

    // Without the restart a read could be answered by the running layer. The macro is needed
    // because a fatal failure inside Restart leaves only that function.
    ASSERT_NO_FATAL_FAILURE(Restart());
    QelDnsDdnsGroup back{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelDnsDdnsGroup, &back), 0u);
    EXPECT_EQ(Text(back.QelName), "renamed");
    EXPECT_EQ(Text(back.DomainName), "lab.example.com") << "an unselected field is kept";

    QelIPv6ExtGroup v6back{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelIPv6ExtGroup, &v6back), 0u);
    EXPECT_EQ(v6back.Enabled, 1);
    EXPECT_EQ(Text(v6back.Address), "2001:db8::10");
    EXPECT_EQ(v6back.PrefixLen, 64);

    QelIkeGroup ikeback{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelIkeGroup, uint8_t{3}, &ikeback), 0u);
    EXPECT_EQ(Text(ikeback.FilterPolicyName), "pol");
    EXPECT_EQ(ikeback.SAlifetime, 3600);
    EXPECT_EQ(ikeback.DHgroup, 2);
    EXPECT_EQ(ikeback.Hash, 4);
    EXPECT_EQ(ikeback.PFSmode, 0) << "the read image carries no PFS mode";
}

// An action leaves nothing to read back, so its proof is the journal entry with the action token
// 20 and the index that was passed.
TEST_F(StandIn, ActionsAndFirmwareUpdateStatus) {
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::qelTestEmailAlert, uint8_t{2}), 0u);
    EXPECT_NE(Journal().find(" token=20 index=2 "), std::string::npos);
    QelFwUpdateStatus st{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelFwUpdateStatus, &st), 0u);
    // The exact state is left open; the test accepts values from 0x40060001 to 0x4006000C.
    EXPECT_GE(st.State, 0x40060001u);
    EXPECT_LE(st.State, 0x4006000Cu);
}

// Every group's layout as the emulated controller, with tables of its own,
// takes a write apart and builds the next read.
TEST_F(StandIn, EveryGroupRoundTripsThroughTheEmulatedController) {
    // All cases are collected first, then all are written, and only after one restart are they
    // checked. A write that damaged another group would therefore be noticed as well.
    std::vector<RoundTrip> cases;
    {
        QelNicLinkSetGroup r;
        Zero(r);
        r.Duplex = 1;
        r.Speed = 1;
        r.Mode = 3;
        r.Enabled = 1;
        r.IPv4Enabled = 1;
        cases.push_back(Make("nic link", r, setQelNicLinkSetGroup, getQelNicLinkSetGroup));
    }
    {
        QelLanTuneGroup r;
        Zero(r);
        // The values differ from field to field, so two fields exchanged on the way would not
        // compare equal.
        r.TcpRetransmitMin = 100;
        r.TcpRetransmitMax = 200;
        r.TcpMsl = 300;
        r.MTU = 1400;
        r.IpTtl = 64;
        r.ReassTtl = 60;
        r.SrttBase = 7;
        r.SrttDefault = 8;
        // Four different bytes make a wrong byte order visible.
        r.IpSubnetsLocal = 0x01020304;
        cases.push_back(Make("lan tune", r, setQelLanTuneGroup, getQelLanTuneGroup));
    }
    {
        QelSnmpGroup r;
        Zero(r);
        r.Enabled = 1;
        SetText(r.CommunityName, "getcomm");
        SetText(r.SetCommunityName, "setcomm");
        cases.push_back(Make("snmp", r, setQelSnmpGroup, getQelSnmpGroup));
    }
    {
        QelDnsDdnsGroup r;
        Zero(r);
        r.DhcpEnabled = 1;
        r.Server1[0] = 10;
        r.Server1[3] = 53;
        r.Server2[0] = 172;
        r.Server2[3] = 54;
        r.Enabled = 1;
        SetText(r.QelName, "host-a");
        r.DomainNameDhcp = 1;
        SetText(r.DomainName, "corp.example");
        cases.push_back(Make("dns", r, setQelDnsDdnsGroup, getQelDnsDdnsGroup));
    }
    {
        QelSslCfg r;
        Zero(r);
        r.KeySize = 2048;
        SetText(r.CommonName, "cn");
        SetText(r.OrgName, "org");
        SetText(r.OrgUnit, "ou");
        SetText(r.Locality, "city");
        SetText(r.StateName, "state");
        SetText(r.CountryCode, "US");
        SetText(r.Email, "a@b.c");
        cases.push_back(Make("certificate subject", r, setQelSslCfg, getQelSslCfg));
    }
    // The number of active sessions belongs to the controller, so the value read is accepted as it
    // is. The lambda is generic because several record types share that field.
    auto keepActive = [](auto &expected, const auto &got) { expected.ActiveSessions = got.ActiveSessions; };
    {
        QelSshCfg r;
        Zero(r);
        r.Enabled = 1;
        r.MaxSessions = 3;
        r.IdleTimeout = 600;
        r.PortNumber = 2222;
        // The record type is named here because it cannot be deduced from a lambda passed for a
        // std::function parameter; with the type given, the lambda simply converts.
        cases.push_back(Make<QelSshCfg>("ssh", r, setQelSshCfg, getQelSshCfg, keepActive));
    }
    {
        QelTelnetCfg r;
        Zero(r);
        r.Enabled = 1;
        r.MaxSessions = 2;
        r.IdleTimeout = 900;
        r.PortNumber = 2323;
        r.Backspace7fEnabled = 1;
        cases.push_back(Make<QelTelnetCfg>("telnet", r, setQelTelnetCfg, getQelTelnetCfg, keepActive));
    }
    {
        QelWebServerCfg r;
        Zero(r);
        r.Enabled = 1;
        r.MaxSessions = 4;
        r.IdleTimeout = 1800;
        r.HttpPortNumber = 8080;
        r.HttpsPortNumber = 8443;
        cases.push_back(Make<QelWebServerCfg>("web server", r, setQelWebServerCfg, getQelWebServerCfg, keepActive));
    }
    {
        QelCrCfg r;
        Zero(r);
        r.Enabled = 1;
        r.MaxSessions = 2;
        r.KMPortNumber = 5901;
        r.EncryptionEnabled = 1;
        r.AsrEnabled = 1;
        r.VideoPortNumber = 5902;
        r.LocalServerVideo = 1;
        r.AccessPrivilege = 3;
        cases.push_back(Make<QelCrCfg>("console redirection", r, setQelCrCfg, getQelCrCfg, keepActive));
    }
    {
        QelVmCfg r;
        Zero(r);
        r.Attached = 2;
        r.MaxSessions = 1;
        r.PortNumber = 3668;
        // Reserved fields are carried in both directions like the others, so they get nonzero
        // values too.
        r.Reserved5 = 9;
        r.SslPortNumber = 3669;
        r.ImageType = 1;
        SetText(r.ImagePath, "//srv/share");
        SetText(r.ImageFileName, "boot.iso");
        r.BootOnceEnabled = 1;
        r.FloppyEmulation = 1;
        r.Reserved525 = 4;
        cases.push_back(Make<QelVmCfg>("virtual media", r, setQelVmCfg, getQelVmCfg, keepActive));
    }
    {
        QelFwUpdate r;
        Zero(r);
        SetText(r.FirmwareVersion, "9.9.9");
        SetText(r.BuildVersion, "b42");
        r.TftpEnabled = 1;
        r.Reserved52 = 0x0A0B0C0D;
        SetText(r.TftpPath, "/fw/image.bin");
        SetText(r.FirmwareUpdated, "yesterday");
        SetText(r.TftpIpAddress, "10.0.0.9");
        cases.push_back(Make("firmware update", r, setQelFwUpdate, getQelFwUpdate));
    }
    {
        QelSerialShell r;
        Zero(r);
        r.Enabled = 1;
        r.ShellType = 2;
        r.RedirectEnabled = 1;
        r.IdleTimeout = 1800;
        // 115200 is 0x1C200 and needs more than 16 bits, so a rate cut to two bytes would fail
        // here.
        r.BaudRate = 115200;
        r.AuthDisabled = 1;
        SetText(r.EscapeKey, "^\\");
        r.HistBufSize = 8192;
        SetText(r.LoginCommand, "login");
        cases.push_back(Make("serial shell", r, setQelSerialShell, getQelSerialShell));
    }
    {
        QelMisc r;
        Zero(r);
        r.Enabled = 1;
        r.Reserved1 = 77;
        r.MaxSessions = 5;
        r.IdleTimeout = 300;
        SetText(r.ServerIpAddress, "mail.example");
        SetText(r.Reserved267, "other");
        r.JqdriveEnable = 1;
        cases.push_back(Make("misc", r, setQelMisc, getQelMisc));
    }
    {
        QelOobSecurity r;
        Zero(r);
        r.IpRangeEnabled = 1;
        r.IpRangeAddress[0] = 10;
        r.IpRangeAddress[1] = 1;
        r.IpRangeMask[0] = 255;
        r.IpRangeMask[1] = 255;
        r.IpBlockEnabled = 1;
        r.IpBlockFailCount = 5;
        r.IpBlockFailWindow = 60;
        r.IpBlockPenaltyTime = 300;
        cases.push_back(Make("out-of-band security", r, setQelOobSecurity, getQelOobSecurity));
    }
    {
        QelNicTeamingGroup r;
        Zero(r);
        r.TeamingMode = 6;
        r.TeamingPollMode = 1;
        r.TeamingArpInterval = 100;
        // This text of 17 characters lies in the middle of the group, so the fields after it move
        // in the image by its length while their place in the record stays fixed.
        SetText(r.TeamingArpTarget, "10.0.0.1,10.0.0.2");
        r.TeamingLacpRate = 1;
        r.TeamingDownDelay = 200;
        r.TeamingUpDelay = 300;
        r.TeamingMiiMon = 400;
        r.TeamingPrimary = 1;
        cases.push_back(Make("nic teaming", r, setQelNicTeamingGroup, getQelNicTeamingGroup));
    }
    {
        QelTimeZoneGroup r;
        Zero(r);
        // A negative offset must keep its sign through the four-byte field: -360 travels as
        // 0xFFFFFE98.
        r.TimezoneOffset = -360;
        r.DaylightOffset = 60;
        cases.push_back(Make("time zone", r, setQelTimeZoneGroup, getQelTimeZoneGroup));
    }
    {
        QelConsredDisableGroup r;
        Zero(r);
        r.Local_disable = 1;
        r.Post_Disable = 1;
        // Written through the local operation and read through the POST one, because both work on
        // the same record of the controller.
        cases.push_back(
            Make("console redirection disable", r, QelSetQelLocalConsredDisable, QelGetQelPostConsRedDisable));
    }
    {
        QelIPv6ExtGroup r;
        Zero(r);
        r.Enabled = 1;
        SetText(r.Address, "2001:db8::5");
        SetText(r.Gateway, "2001:db8::1");
        r.PrefixLen = 64;
        r.AutoConfig = 1;
        r.AutoDns = 1;
        SetText(r.DnsServer1, "2001:db8::53");
        SetText(r.DnsServer2, "2001:db8::54");
        cases.push_back(Make<QelIPv6ExtGroup>(
            "ipv6", r, setQelIPv6ExtGroup, getQelIPv6ExtGroup, [](QelIPv6ExtGroup &e, const QelIPv6ExtGroup &g) {
                // addresses the controller assigns
                e.LinkLocalAddress = g.LinkLocalAddress;
                e.ExtendedAddress2 = g.ExtendedAddress2;
                e.ExtAddr2PrefixLength = g.ExtAddr2PrefixLength;
                e.LinkLocalPrefixLength = g.LinkLocalPrefixLength;
                e.Reserved265 = g.Reserved265;
                // An array member cannot be assigned, so its bytes are copied.
                std::memcpy(e.ExtendedAddress, g.ExtendedAddress, sizeof(e.ExtendedAddress));
            }));
    }
    {
        QelIPv6URLGroup r;
        Zero(r);
        SetText(r.URL, "https://[2001:db8::5]:443");
        cases.push_back(Make("ipv6 url", r, setQelIPv6URLGroup, getQelIPv6URLGroup));
    }
    {
        QelVMediaSharingGroup r;
        Zero(r);
        r.Enabled = 1;
        r.Reserved1 = 2;
        SetText(r.UserName, "shareuser");
        SetText(r.Password, "sharepw");
        SetText(r.ShareName, "//nas/images");
        cases.push_back(Make("file share", r, setQelVMediaSharingGroup, getQelVMediaSharingGroup));
    }
    {
        QelRemoteSysLogGroup r;
        Zero(r);
        r.Enabled = 1;
        r.Port = 1514;
        SetText(r.Server1, "s1");
        SetText(r.Server2, std::string(300, 'q'));
        SetText(r.Server3, "s3.example");
        cases.push_back(Make("remote syslog", r, setQelRemoteSysLogGroup, getQelRemoteSysLogGroup));
    }
    // Writes everything within one run. The first refused write ends the test, since the later
    // checks would have nothing valid to compare.
    for (const RoundTrip &c : cases) {
        ASSERT_EQ(c.set(&table), 0u) << c.name;
    }

    // Indexed groups: entries beside the written one keep their values.
    QelIPSecGroup ipsec;
    // Zeroed because this record is itself compared byte by byte after the restart.
    Zero(ipsec);
    SetText(ipsec.FilterPolicyName, "policy16");
    SetText(ipsec.RemoteAddress, "10.9.0.0");
    ipsec.RemotePrefix = 16;
    ipsec.ProtocolPort = 6;
    ipsec.ProtocolPortDirection = 1;
    ipsec.LocalPort = 500;
    ipsec.LocalPortDirection = 2;
    ipsec.RemotePort = 4500;
    ipsec.RemotePortDirection = 1;
    ipsec.TransformGroup = 3;
    ipsec.TransformGroupSetting = 0x01020304;
    SetText(ipsec.TunnelAddress, "10.9.0.1");
    ipsec.TunnelTransformGroup = 4;
    ipsec.TunnelTransformGroupSetting = 0x0A0B0C0D;
    // 16 is the highest index of this group; the alert below uses 4, the highest of its own.
    ASSERT_EQ(setQelIPSecGroup(&table, 16, 0xFFFF, &ipsec), 0u);
    QelEmailAlertCfg alert;
    Zero(alert);
    alert.Enabled = 1;
    SetText(alert.EmailAddress, "ops@example.com");
    SetText(alert.CustomMessage, "hello");
    ASSERT_EQ(setQelEmailAlertCfg(&table, 4, 0xFFFF, &alert), 0u);
    QelIPSecGroup before;
    Zero(before);
    // Keeps what entry 15 holds in this run, to be compared with what the next run reads.
    ASSERT_EQ(getQelIPSecGroup(&table, 15, &before), 0u);

    ASSERT_NO_FATAL_FAILURE(Restart());
    for (const RoundTrip &c : cases) {
        c.check(&table);
    }
    QelIPSecGroup got;
    Zero(got);
    ASSERT_EQ(getQelIPSecGroup(&table, 16, &got), 0u);
    EXPECT_EQ(std::memcmp(&got, &ipsec, sizeof(got)), 0);
    // The record still holds entry 16, so the getter must replace all of it; a leftover of
    // "policy16" would break the comparison below.
    ASSERT_EQ(getQelIPSecGroup(&table, 15, &got), 0u);
    EXPECT_EQ(std::memcmp(&got, &before, sizeof(got)), 0);
    QelEmailAlertCfg gotAlert;
    Zero(gotAlert);
    ASSERT_EQ(getQelEmailAlertCfg(&table, 4, &gotAlert), 0u);
    EXPECT_EQ(std::memcmp(&gotAlert, &alert, sizeof(alert)), 0);
}

} // namespace
