// Extended-configuration groups: the layout tables, packing and unpacking,
// the group caches, controller actions, firmware-update status and the
// session operations, against a scripted host library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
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

// Puts the five-byte header before a payload: the total length including the header, low byte
// first, then 1, 0, 0. A payload of 6 bytes gets 11, 0, 1, 0, 0. An empty payload gives just the
// header, with length 5.
Bytes Image(const Bytes &payload) {
    const uint16_t total = static_cast<uint16_t>(payload.size() + 5);
    Bytes image = {static_cast<uint8_t>(total), static_cast<uint8_t>(total >> 8), 1, 0, 0};
    image.insert(image.end(), payload.begin(), payload.end());
    return image;
}

// Copies at most N bytes but stores the full size as the length. A test can so build a record that
// claims more than its array holds: 41 characters for an array of 40 store length 41 and copy 40
// bytes.
template <unsigned N> void SetText(QelText8<N> &t, const std::string &s) {
    t.length = static_cast<uint8_t>(s.size());
    std::memcpy(t.text, s.data(), s.size() < N ? s.size() : N);
}
// The same with a two-byte count: the copy is limited to N, the stored length is not.
template <unsigned N> void SetText(QelText16<N> &t, const std::string &s) {
    t.length = static_cast<uint16_t>(s.size());
    std::memcpy(t.text, s.data(), s.size() < N ? s.size() : N);
}
// Uses the counted length, so the length must lie within the array; these tests read texts only
// after a successful get.
template <unsigned N> std::string Text(const QelText8<N> &t) {
    return std::string(t.text, t.length);
}
template <unsigned N> std::string Text(const QelText16<N> &t) {
    return std::string(t.text, t.length);
}
// Gives the bare characters, with neither count nor terminator; the caller writes the count
// itself.
Bytes Chars(const std::string &s) {
    return Bytes(s.begin(), s.end());
}
// Joins the pieces of an image in order. In the lists passed here {64} is one byte of value 64,
// while Bytes(64, 0) is 64 zero bytes; mixing the two forms up changes the whole image.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Fixture for the tests that call group operations: the base class sets up the scripted host
// library and the table, and this class adds two global values.
class QelExtTest : public QelExtGroupTest {
protected:
    void SetUp() override {
        QelExtGroupTest::SetUp();
        // Globals keep their value from one test to the next, so they are set again for each test,
        // after the base class has done its part.
        zobaPresent = 0;
        g_IpmiQelRSSA = 0x26;
    }
};

// ------------------------------------------------------------ layout tables

unsigned WireSize(const QelFieldDesc *fields, uint8_t count, bool textsFull) {
    unsigned n = 0;
    for (uint8_t i = 0; i < count; ++i) {
        const QelFieldDesc &f = fields[i];
        // Counts the bytes in the image, which can differ from the size in the record: a
        // QEL_F_U8_AS_U32 field travels as one byte.
        switch (f.kind) {
        case QEL_F_U8:
        case QEL_F_U8_AS_U32:
            n += 1;
            break;
        case QEL_F_U16:
            n += 2;
            break;
        case QEL_F_U32:
            n += 4;
            break;
        case QEL_F_TEXT8:
            // A text travels as its count followed by only the characters in use. For the SNMP
            // group, one flag and two texts of 32, this gives 1 + 33 + 33 = 67 bytes when full and
            // 1 + 1 + 1 = 3 when empty.
            n += 1 + (textsFull ? f.width : 0);
            break;
        case QEL_F_TEXT16:
            n += 2 + (textsFull ? f.width : 0);
            break;
        default:
            // The remaining kinds are blocks of a fixed width that carry no count.
            n += f.width;
        }
    }
    return n;
}

// Each group's image, with every text at full capacity, is its record size
// on the controller; with empty texts it is the image's fixed part.
TEST(QelExtLayouts, ImageSizesMatchTheGroupRecords) {
    struct Case {
        const QelGroupLayout *layout;
        uint8_t token;
        // Sizes in bytes without the five-byte header. A write size of 0 stands for a group whose
        // layout has no write fields.
        unsigned readFull, writeFull, writeEmpty;
    };
    const Case cases[] = {
        {&kQelIpv6Layout, 1, 49, 49, 49},
        {&kQelNicLinkSetLayout, 2, 6, 6, 6},
        {&kQelLanTuneLayout, 3, 36, 36, 36},
        {&kQelSnmpLayout, 5, 67, 67, 3},
        {&kQelDnsDdnsLayout, 6, 333, 333, 13},
        {&kQelEmailAlertLayout, 8, 99, 99, 3},
        {&kQelSslCfgLayout, 9, 1551, 1551, 11},
        {&kQelSshCfgLayout, 10, 9, 9, 9},
        {&kQelTelnetCfgLayout, 11, 10, 10, 10},
        {&kQelWebServerCfgLayout, 12, 11, 11, 11},
        {&kQelCrCfgLayout, 13, 12, 12, 12},
        {&kQelVmCfgLayout, 14, 526, 526, 14},
        {&kQelInfoLayout, 15, 377, 0, 0},
        {&kQelFwUpdateLayout, 16, 387, 387, 10},
        {&kQelSerialShellLayout, 17, 179, 179, 18},
        {&kQelMiscLayout, 18, 525, 525, 13},
        {&kQelOobSecurityLayout, 19, 19, 19, 19},
        {&kQelNicTeamingLayout, 24, 277, 277, 21},
        {&kQelTimeZoneLayout, 25, 5, 5, 5},
        {&kQelCfgDisableLayout, 29, 2, 2, 2},
        {&kQelConsredDisableLayout, 30, 2, 2, 2},
        {&kQelIPv6ExtLayout, 32, 812, 16 + 4 * 40 + 2 * 40, 16}, // the read-only texts travel as zero lengths
        {&kQelIPSecLayout, 33, 123, 123, 23},
        {&kQelIkeLayout, 34, 69, 70, 10}, // no PFS byte in the read image
        {&kQelIPv6URLLayout, 35, 82, 82, 1},
        {&kQelVMediaSharingLayout, 39, 1028, 1028, 6},
        {&kQelRemoteSysLogLayout, 40, 1545, 1545, 9},
        {&kQelPostResultLayout, 240, 251, 0, 0},
        {&kQelFwUpdateStatusLayout, 241, 16, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("token " + std::to_string(c.token));
        const QelGroupLayout &l = *c.layout;
        EXPECT_EQ(l.token, c.token);
        EXPECT_EQ(WireSize(l.readFields, l.readCount, true), c.readFull);
        EXPECT_EQ(WireSize(l.writeFields, l.writeCount, true), c.writeFull);
        EXPECT_EQ(WireSize(l.writeFields, l.writeCount, false), c.writeEmpty);
        // One image size serves both directions, so it must be the larger one: the IKE group reads
        // 69 bytes but writes 70, which makes it 70.
        EXPECT_EQ(l.imageSize, std::max(c.readFull, c.writeFull));
    }
}

// Fixed groups go out whole whatever the mask, at the offsets of their
// record on the controller.
TEST(QelExtLayouts, WholeRecordsAtTheirOffsets) {
    // Large enough for the records packed here, the longest of which takes 19 bytes.
    uint8_t image[64];
    uint16_t length = 0;

    // The mask 0x0008 has a single bit, yet all twelve bytes are expected. Two-byte values go low
    // byte first: 0x0A0B becomes 0B 0A.
    QelCrCfg cr{1, 2, 3, 0x0A0B, 4, 5, 0x0C0D, 6, 7, 0xF9};
    ASSERT_EQ(QelExtPack(kQelCrCfgLayout, &cr, 0x0008, image, sizeof(image), &length), 0u);
    EXPECT_EQ(Bytes(image, image + length), (Bytes{1, 2, 3, 0x0B, 0x0A, 4, 5, 0x0D, 0x0C, 6, 7, 0xF9}));

    // Even a mask of 0 sends the whole record. The two addresses keep their byte order, while the
    // four-byte number 0x01020304 goes out as 4, 3, 2, 1.
    QelOobSecurity oob{1, {10, 0, 0, 1}, {255, 255, 0, 0}, 1, 3, 0x01020304, 0x0A0B0C0D};
    ASSERT_EQ(QelExtPack(kQelOobSecurityLayout, &oob, 0, image, sizeof(image), &length), 0u);
    EXPECT_EQ(Bytes(image, image + length),
              (Bytes{1, 10, 0, 0, 1, 255, 255, 0, 0, 1, 3, 4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A}));

    // The timeout 300 is 0x012C and takes four bytes, 2C 01 00 00; the port 23 takes two.
    QelTelnetCfg telnet{1, 4, 2, 300, 23, 1};
    ASSERT_EQ(QelExtPack(kQelTelnetCfgLayout, &telnet, 0x10, image, sizeof(image), &length), 0u);
    EXPECT_EQ(Bytes(image, image + length), (Bytes{1, 4, 2, 0x2C, 0x01, 0, 0, 23, 0, 1}));

    // A negative number travels in two's complement: -300 is 0xFFFFFED4, sent as D4 FE FF FF.
    QelTimeZoneGroup tz{-300, 60};
    ASSERT_EQ(QelExtPack(kQelTimeZoneLayout, &tz, 0x01, image, sizeof(image), &length), 0u);
    EXPECT_EQ(Bytes(image, image + length), (Bytes{0xD4, 0xFE, 0xFF, 0xFF, 60}));
    QelTimeZoneGroup back{};
    // Unpacks the same bytes again, which shows that the sign survives and that both directions
    // agree on the offsets.
    ASSERT_EQ(QelExtUnpack(kQelTimeZoneLayout, image, length, &back), 0u);
    EXPECT_EQ(back.TimezoneOffset, -300);
    EXPECT_EQ(back.DaylightOffset, 60);
}

// Unpacking refuses what does not fit the record and never reads past the
// image; an image that ends on a field boundary leaves the rest zero.
TEST(QelExtLayouts, UnpackBounds) {
    struct Case {
        const char *what;
        Bytes image;
        QelIpmiStatus expect;
    };
    // The images use the SNMP layout: a flag, then two texts of at most 32 characters. 33
    // characters are refused even though all of them are present, and a count of 9 with three
    // characters left is refused because the text would run past the image.
    const Case cases[] = {
        {"name within its capacity", Cat({{1, 3}, Chars("abc"), {0}}), 0},
        {"name above its capacity", Cat({{1, 33}, Bytes(33, 'x'), {0}}), QELIPMI_BAD_FORMAT},
        {"name runs past the image", Cat({{1, 9}, Chars("abc")}), QELIPMI_BAD_FORMAT},
        {"image ends after the flag", {1}, 0},
        {"image ends after the first text", Cat({{1, 2}, Chars("ab")}), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QelSnmpGroup rec{};
        EXPECT_EQ(QelExtUnpack(kQelSnmpLayout, c.image.data(), static_cast<uint16_t>(c.image.size()), &rec), c.expect);
    }
    // A fixed field cut by the end of the image.
    const Bytes cut = {1, 2, 3, 4, 5};
    QelSshCfg ssh{};
    // The full record has nine bytes. Five bytes end inside a field, not between two, so the image
    // is refused instead of being read as a shorter one.
    EXPECT_EQ(QelExtUnpack(kQelSshCfgLayout, cut.data(), 5, &ssh), QELIPMI_BAD_FORMAT);
}

// Arbitrary images and records never make the engine leave the record or
// the image (checked by the sanitizer build): reads give 0 or 13, writes 0,
// 5 or 10.
TEST(QelExtLayouts, ArbitraryBytesStayInBounds) {
    const QelGroupLayout *layouts[] = {
        &kQelIpv6Layout,           &kQelNicLinkSetLayout,   &kQelLanTuneLayout,      &kQelSnmpLayout,
        &kQelDnsDdnsLayout,        &kQelEmailAlertLayout,   &kQelSslCfgLayout,       &kQelSshCfgLayout,
        &kQelTelnetCfgLayout,      &kQelWebServerCfgLayout, &kQelCrCfgLayout,        &kQelVmCfgLayout,
        &kQelInfoLayout,           &kQelFwUpdateLayout,     &kQelSerialShellLayout,  &kQelMiscLayout,
        &kQelOobSecurityLayout,    &kQelActionLayout,       &kQelSessionEntryLayout, &kQelNicTeamingLayout,
        &kQelTimeZoneLayout,       &kQelInitStatusLayout,   &kQelCfgDisableLayout,   &kQelConsredDisableLayout,
        &kQelIPv6ExtLayout,        &kQelIPSecLayout,        &kQelIkeLayout,          &kQelIPv6URLLayout,
        &kQelVMediaSharingLayout,  &kQelRemoteSysLogLayout, &kQelSessionCloseLayout, &kQelPostResultLayout,
        &kQelFwUpdateStatusLayout, &kQelRollbackLayout,
    };
    // A fixed seed gives the same byte sequence in each run, so a failing round can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of a generator of this kind repeat after short
        // periods.
        return static_cast<uint8_t>(seed >> 16);
    };
    for (const QelGroupLayout *l : layouts) {
        SCOPED_TRACE("token " + std::to_string(l->token));
        for (int round = 0; round < 200; ++round) {
            // Small length bytes keep texts inside the image now and then.
            const uint16_t size = static_cast<uint16_t>((next() << 4 | next()) % (l->imageSize + 1));
            std::unique_ptr<uint8_t[]> image(new uint8_t[size + 1]);
            for (uint16_t i = 0; i < size; ++i) {
                // Odd rounds use only the values 0 to 7, which make believable text counts and let
                // the unpacking get far into the image; even rounds use the full byte range.
                image[i] = round % 2 ? static_cast<uint8_t>(next() % 8) : next();
            }
            // Allocated at exactly the record's size, so that a write past its end leaves the
            // allocation and the sanitizer can report it.
            std::unique_ptr<uint8_t[]> record(new uint8_t[l->recordBytes]());
            const QelIpmiStatus r = QelExtUnpack(*l, image.get(), size, record.get());
            EXPECT_TRUE(r == 0 || r == QELIPMI_BAD_FORMAT) << r;

            // The record is filled anew with arbitrary bytes, so the lengths stored in it may
            // exceed the capacity of their texts. Packing has to refuse those before it copies.
            for (uint16_t i = 0; i < l->recordBytes; ++i) {
                record[i] = round % 2 ? static_cast<uint8_t>(next() % 4) : next();
            }
            // Exactly the group's image size, so a record that packs to more would leave the
            // allocation.
            std::unique_ptr<uint8_t[]> out(new uint8_t[l->imageSize]);
            uint16_t length = 0;
            const QelIpmiStatus w = QelExtPack(*l, record.get(), static_cast<uint16_t>(next() << 8 | next()), out.get(),
                                               l->imageSize, &length);
            EXPECT_TRUE(w == 0 || w == QELIPMI_BAD_LENGTH || w == QELIPMI_BUFFER_TOO_SMALL) << w;
            // Checked after a refusal as well, so the reported length must stay within the image
            // in each case.
            EXPECT_LE(length, l->imageSize);
        }
    }
}

// -------------------------------------------------------------- the setters

// One write per case: its status, and when it was sent, the payload and mask.
TEST_F(QelExtTest, SetterImages) {
    struct Case {
        const char *what;
        // Fills a record and calls one setter. The lambda owns the record, so each case starts
        // from zero.
        std::function<QelIpmiStatus(QelIpmiInterface *)> set;
        QelIpmiStatus status;
        // The expected image after its header. In a refused case the payload, mask, token and
        // index are not looked at.
        Bytes payload; // checked when status is 0
        uint16_t mask;
        uint8_t token;
        uint8_t index;
    };
    // Texts exactly at a capacity and one above it. Some of the lambdas below refer to these
    // strings, so they are declared before the table and outlive it.
    const std::string s40(40, 'a'), s41(41, 'a'), s64(64, 'n'), s65(65, 'n');
    const Case cases[] = {
        {"dns domain only",
         [](QelIpmiInterface *t) {
             // Fills four fields but selects only the domain name with 0x40. The other three go
             // out as zeros: 1 + 4 + 4 + 1 fixed bytes, an empty host name count and one more flag
             // make the 12 zero bytes before the count 11.
             QelDnsDdnsGroup r{};
             r.DhcpEnabled = 1;
             r.Server1[0] = 9;
             SetText(r.QelName, "host");
             SetText(r.DomainName, "example.com");
             return setQelDnsDdnsGroup(t, 0x40, &r);
         },
         0, Cat({Bytes(12, 0), {11}, Chars("example.com")}), 0x40, 6, 0},
        {"dns host name of 64",
         [&](QelIpmiInterface *t) {
             // 64 characters is the most this name takes. Ten fixed bytes come before its count,
             // and the two zeros after it are the flag and the empty domain name.
             QelDnsDdnsGroup r{};
             SetText(r.QelName, s64);
             return setQelDnsDdnsGroup(t, 0x10, &r);
         },
         0, Cat({Bytes(10, 0), {64}, Chars(s64), {0, 0}}), 0x10, 6, 0},
        {"dns host name of 65",
         [&](QelIpmiInterface *t) {
             QelDnsDdnsGroup r{};
             // Only the length is set. The refusal depends on the count alone, so no characters
             // are needed.
             r.QelName.length = 65;
             return setQelDnsDdnsGroup(t, 0x10, &r);
         },
         QELIPMI_BAD_LENGTH, {}, 0, 0, 0},
        {"teaming empty target",
         [](QelIpmiInterface *t) {
             // The selected text is empty, and the mode and the delay are filled but not selected.
             // The result is the 21 fixed bytes of the group, all zero.
             QelNicTeamingGroup r{};
             r.TeamingMode = 5;
             r.TeamingDownDelay = 7;
             return setQelNicTeamingGroup(t, 0x08, &r);
         },
         0, Bytes(21, 0), 0x08, 24, 0},
        {"teaming fields after the text",
         [](QelIpmiInterface *t) {
             // 0x198 is 0x100 + 0x80 + 0x10 + 0x08: the target, the LACP rate, the MII value and
             // the primary. The two delays between them are not selected and hold their places as
             // eight zero bytes, so the fields behind them stay where the controller expects them.
             QelNicTeamingGroup r{};
             SetText(r.TeamingArpTarget, "10.0.0.1");
             r.TeamingLacpRate = 1;
             r.TeamingMiiMon = 0x0102;
             r.TeamingPrimary = 2;
             return setQelNicTeamingGroup(t, 0x198, &r);
         },
         0, Cat({Bytes(6, 0), {8}, Chars("10.0.0.1"), {1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 2}}), 0x198, 24, 0},
        {"ipv6 flag only",
         [](QelIpmiInterface *t) {
             // Both addresses are filled but not selected, so each is sent as a zero count. The 16
             // bytes are the flag and 15 zeros.
             QelIPv6ExtGroup r{};
             r.Enabled = 1;
             SetText(r.Address, "fe80::1");
             SetText(r.LinkLocalAddress, "fe80::2");
             return setQelIPv6ExtGroup(t, 0x01, &r);
         },
         0, Cat({{1}, Bytes(9, 0), Bytes(6, 0)}), 0x01, 32, 0},
        {"ipv6 read-only addresses never sent",
         [](QelIpmiInterface *t) {
             // Mask 0xFFFF selects the two controller-assigned addresses too, yet they go out with
             // length 0. Only the DNS server text appears, in front of the last six bytes.
             QelIPv6ExtGroup r{};
             SetText(r.LinkLocalAddress, "fe80::2");
             SetText(r.ExtendedAddress2, "2001::2");
             SetText(r.DnsServer2, "2001::53");
             return setQelIPv6ExtGroup(t, 0xFFFF, &r);
         },
         0, Cat({Bytes(9, 0), {8}, Chars("2001::53"), Bytes(6, 0)}), 0xFFFF, 32, 0},
        {"ipv6 dns server of 40",
         [&](QelIpmiInterface *t) {
             // 40 characters is the limit for this address; the next case has one more and must
             // send nothing.
             QelIPv6ExtGroup r{};
             SetText(r.DnsServer2, s40);
             return setQelIPv6ExtGroup(t, 0x200, &r);
         },
         0, Cat({Bytes(9, 0), {40}, Chars(s40), Bytes(6, 0)}), 0x200, 32, 0},
        {"ipv6 dns server of 41",
         [&](QelIpmiInterface *t) {
             QelIPv6ExtGroup r{};
             SetText(r.DnsServer2, s41);
             return setQelIPv6ExtGroup(t, 0x200, &r);
         },
         QELIPMI_BAD_LENGTH, {}, 0, 0, 0},
        {"url of 81",
         [](QelIpmiInterface *t) {
             QelIPv6URLGroup r{};
             SetText(r.URL, std::string(81, 'u'));
             return setQelIPv6URLGroup(t, 0x01, &r);
         },
         0, Cat({{81}, Bytes(81, 'u')}), 0x01, 35, 0},
        {"url of 82",
         [](QelIpmiInterface *t) {
             QelIPv6URLGroup r{};
             r.URL.length = 82;
             return setQelIPv6URLGroup(t, 0x01, &r);
         },
         QELIPMI_BAD_LENGTH, {}, 0, 0, 0},
        {"ipv6 basic group: low mask byte only",
         [](QelIpmiInterface *t) {
             // The first and the last byte of the 49-byte block show that it is sent whole. Of the
             // mask 0x1234 only 0x34 reaches the controller.
             QelIpv6Group r{};
             r.data[0] = 7;
             r.data[48] = 9;
             return setQelIpv6Group(t, 0x1234, &r);
         },
         0, Cat({{7}, Bytes(47, 0), {9}}), 0x0034, 1, 0},
        {"ipsec empty name",
         [](QelIpmiInterface *t) {
             // Selecting an empty name is a valid write. The prefix 3 is not selected, so all 23
             // bytes are zero.
             QelIPSecGroup r{};
             r.RemotePrefix = 3;
             return setQelIPSecGroup(t, 2, 0x0001, &r);
         },
         0, Bytes(23, 0), 0x0001, 33, 2},
        {"ipsec transform setting",
         [](QelIpmiInterface *t) {
             // 0x2400 selects the two settings but not the transform group 9, which is sent as 0.
             // The value 258 is 0x0102 and goes out as 2, 1, 0, 0.
             QelIPSecGroup r{};
             r.TransformGroup = 9;
             r.TransformGroupSetting = 258;
             r.TunnelTransformGroupSetting = 0x11223344;
             return setQelIPSecGroup(t, 16, 0x2400, &r);
         },
         0, Cat({{0, 0}, Bytes(10, 0), {0, 2, 1, 0, 0}, {0}, {0, 0x44, 0x33, 0x22, 0x11}}), 0x2400, 33, 16},
        {"ipsec name of 20",
         [](QelIpmiInterface *t) {
             // A full name of 20 follows its count; the 22 zeros are the rest of the 23 fixed
             // bytes.
             QelIPSecGroup r{};
             SetText(r.FilterPolicyName, std::string(20, 'p'));
             return setQelIPSecGroup(t, 1, 0x0001, &r);
         },
         0, Cat({{20}, Bytes(20, 'p'), Bytes(22, 0)}), 0x0001, 33, 1},
        {"ipsec name of 21",
         [](QelIpmiInterface *t) {
             QelIPSecGroup r{};
             r.FilterPolicyName.length = 21;
             return setQelIPSecGroup(t, 1, 0x0001, &r);
         },
         QELIPMI_BAD_LENGTH, {}, 0, 0, 0},
        {"ike empty name sends all fixed bytes",
         [](QelIpmiInterface *t) {
             // 0x111 selects the empty name, the PFS mode and the hash. The write image has a byte
             // for the PFS mode at position 5; the read image has none.
             QelIkeGroup r{};
             r.PFSmode = 1;
             r.Hash = 4;
             return setQelIkeGroup(t, 4, 0x111, &r);
         },
         0, {0, 0, 0, 0, 0, 1, 0, 0, 0, 4}, 0x111, 34, 4},
        {"ike address of 41",
         [&](QelIpmiInterface *t) {
             QelIkeGroup r{};
             SetText(r.RemoteAddress, s41);
             return setQelIkeGroup(t, 1, 0x002, &r);
         },
         QELIPMI_BAD_LENGTH, {}, 0, 0, 0},
        {"syslog flag only",
         [](QelIpmiInterface *t) {
             // The port and the server are filled but not selected. The nine bytes are the flag, a
             // two-byte port and three two-byte counts.
             QelRemoteSysLogGroup r{};
             r.Enabled = 1;
             r.Port = 514;
             SetText(r.Server1, "log1");
             return setQelRemoteSysLogGroup(t, 0x01, &r);
         },
         0, {1, 0, 0, 0, 0, 0, 0, 0, 0}, 0x01, 40, 0},
        {"syslog server 2 of 512",
         [](QelIpmiInterface *t) {
             // 512 is 0x0200, so the count goes out as 00 02. An expectation written with the high
             // byte first would ask for two characters.
             QelRemoteSysLogGroup r{};
             SetText(r.Server2, std::string(512, 's'));
             return setQelRemoteSysLogGroup(t, 0x08, &r);
         },
         0, Cat({{0, 0, 0, 0, 0, 0x00, 0x02}, Bytes(512, 's'), {0, 0}}), 0x08, 40, 0},
        {"syslog server 2 of 513",
         [](QelIpmiInterface *t) {
             QelRemoteSysLogGroup r{};
             r.Server2.length = 513;
             return setQelRemoteSysLogGroup(t, 0x08, &r);
         },
         QELIPMI_BAD_LENGTH, {}, 0, 0, 0},
        {"snmp flag only",
         [](QelIpmiInterface *t) {
             QelSnmpGroup r{};
             r.Enabled = 1;
             SetText(r.CommunityName, "public");
             return setQelSnmpGroup(t, 0x01, &r);
         },
         0, {1, 0, 0}, 0x01, 5, 0},
        {"snmp community of 33",
         [](QelIpmiInterface *t) {
             QelSnmpGroup r{};
             r.CommunityName.length = 33;
             return setQelSnmpGroup(t, 0x02, &r);
         },
         QELIPMI_BAD_LENGTH, {}, 0, 0, 0},
        {"email address of 64",
         [&](QelIpmiInterface *t) {
             // Mask 0x06 leaves out the flag, which still takes its place as the zero in front of
             // the count 64.
             QelEmailAlertCfg r{};
             SetText(r.EmailAddress, s64);
             SetText(r.CustomMessage, "hi");
             return setQelEmailAlertCfg(t, 3, 0x06, &r);
         },
         0, Cat({{0, 64}, Chars(s64), {2}, Chars("hi")}), 0x06, 8, 3},
        {"email address of 65",
         [&](QelIpmiInterface *t) {
             QelEmailAlertCfg r{};
             SetText(r.EmailAddress, s65);
             return setQelEmailAlertCfg(t, 1, 0x02, &r);
         },
         QELIPMI_BAD_LENGTH, {}, 0, 0, 0},
        {"web server whole whatever the mask",
         [](QelIpmiInterface *t) {
             // All fields travel although 0x20 has one bit: 1800 is 0x0708 and becomes 08 07 00
             // 00, 443 is 0x01BB and becomes BB 01.
             QelWebServerCfg r{1, 8, 3, 1800, 80, 443};
             return setQelWebServerCfg(t, 0x20, &r);
         },
         0, {1, 8, 3, 0x08, 0x07, 0, 0, 80, 0, 0xBB, 0x01}, 0x20, 12, 0},
        {"console redirection POST disable",
         [](QelIpmiInterface *t) {
             QelConsredDisableGroup r{0, 1};
             return QelSetQelPostConsRedDisable(t, 0x0002, &r);
         },
         0, {0, 1}, 0x0002, 30, 0},
        {"local configuration disable copies byte 1",
         [](QelIpmiInterface *t) {
             // The record holds 0 and 1 but 1 and 1 are sent: the local setter overwrites the
             // first byte with the second. The POST setter in the next case copies the other way
             // round, so the flag that decides depends on the operation called.
             QelCfgDisableGroup r{0, 1};
             return QelSetQelLocalConfigDisable(t, 0x0002, &r);
         },
         0, {1, 1}, 0x0002, 29, 0},
        {"POST configuration disable copies byte 0",
         [](QelIpmiInterface *t) {
             QelCfgDisableGroup r{1, 0};
             return QelSetQelPostConfigDisable(t, 0x0001, &r);
         },
         0, {1, 1}, 0x0001, 29, 0},
        {"serial escape key of 32 and login of 129",
         [](QelIpmiInterface *t) {
             // The login text of 129 characters is at its limit. Its count is above 127, so it has
             // to be handled as an unsigned byte.
             QelSerialShell r{};
             SetText(r.EscapeKey, std::string(32, 'e'));
             SetText(r.LoginCommand, std::string(129, 'l'));
             r.HistBufSize = 0x01020304;
             return setQelSerialShell(t, 0x01C0, &r);
         },
         0, Cat({Bytes(12, 0), {32}, Bytes(32, 'e'), {4, 3, 2, 1, 129}, Bytes(129, 'l')}), 0x01C0, 17, 0},
        {"serial escape key of 33",
         [](QelIpmiInterface *t) {
             QelSerialShell r{};
             r.EscapeKey.length = 33;
             return setQelSerialShell(t, 0x0040, &r);
         },
         QELIPMI_BAD_LENGTH, {}, 0, 0, 0},
        {"serial login command of 130",
         [](QelIpmiInterface *t) {
             QelSerialShell r{};
             r.LoginCommand.length = 130;
             return setQelSerialShell(t, 0x0100, &r);
         },
         QELIPMI_BAD_LENGTH, {}, 0, 0, 0},
        {"share name of 512, password carried",
         [](QelIpmiInterface *t) {
             // 0x0018 selects the password and the share name. The three zeros in front are the
             // flag, the reserved byte and the empty user name; the share name has a two-byte
             // count, the password a one-byte count.
             QelVMediaSharingGroup r{};
             SetText(r.Password, "pw");
             SetText(r.ShareName, std::string(512, 'h'));
             return setQelVMediaSharingGroup(t, 0x0018, &r);
         },
         0, Cat({{0, 0, 0, 2}, Chars("pw"), {0x00, 0x02}, Bytes(512, 'h')}), 0x0018, 39, 0},
        {"share name of 513",
         [](QelIpmiInterface *t) {
             QelVMediaSharingGroup r{};
             r.ShareName.length = 513;
             return setQelVMediaSharingGroup(t, 0x0010, &r);
         },
         QELIPMI_BAD_LENGTH, {}, 0, 0, 0},
        {"virtual media empty file name",
         [](QelIpmiInterface *t) {
             // The selected file name is empty, and the attached state and the path are not
             // selected, so only the 14 fixed bytes go out, all zero.
             QelVmCfg r{};
             r.Attached = 1;
             SetText(r.ImagePath, "/x");
             return setQelVmCfg(t, 0x0100, &r);
         },
         0, Bytes(14, 0), 0x0100, 14, 0},
        {"virtual media last byte under 0x1000",
         [](QelIpmiInterface *t) {
             // Neither bit of 0x1800 selects the floppy flag, so it is sent as 0 although it is
             // set; only the last byte carries its value 5.
             QelVmCfg r{};
             r.Reserved525 = 5;
             r.FloppyEmulation = 1;
             return setQelVmCfg(t, 0x1800, &r);
         },
         0, Cat({Bytes(11, 0), {0, 0, 5}}), 0x1800, 14, 0},
        {"misc server address",
         [](QelIpmiInterface *t) {
             QelMisc r{};
             r.Enabled = 1;
             SetText(r.ServerIpAddress, "10.1.2.3");
             return setQelMisc(t, 0x0010, &r);
         },
         0, Cat({Bytes(10, 0), {8}, Chars("10.1.2.3"), {0, 0}}), 0x0010, 18, 0},
        {"firmware update TFTP flag",
         [](QelIpmiInterface *t) {
             // The version text is filled but not selected, so its count in the first byte stays
             // 0.
             QelFwUpdate r{};
             r.TftpEnabled = 1;
             SetText(r.FirmwareVersion, "1.0");
             return setQelFwUpdate(t, 0x0004, &r);
         },
         0, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 0x0004, 16, 0},
        {"TFTP address of 40",
         [&](QelIpmiInterface *t) {
             QelFwUpdate r{};
             SetText(r.TftpIpAddress, s40);
             return setQelFwUpdate(t, 0x0040, &r);
         },
         0, Cat({Bytes(9, 0), {40}, Chars(s40)}), 0x0040, 16, 0},
        {"TFTP address of 41",
         [&](QelIpmiInterface *t) {
             QelFwUpdate r{};
             SetText(r.TftpIpAddress, s41);
             return setQelFwUpdate(t, 0x0040, &r);
         },
         QELIPMI_BAD_LENGTH, {}, 0, 0, 0},
        {"certificate subject common name",
         [](QelIpmiInterface *t) {
             // The key size is not selected and goes out as four zero bytes; the other six texts
             // are empty counts after the common name.
             QelSslCfg r{};
             r.KeySize = 2048;
             SetText(r.CommonName, "qel01");
             return setQelSslCfg(t, 0x0002, &r);
         },
         0, Cat({{0, 0, 0, 0, 5}, Chars("qel01"), Bytes(6, 0)}), 0x0002, 9, 0},
        {"country code of 4",
         [](QelIpmiInterface *t) {
             // Four bytes of key size and the counts of five empty texts come before the country
             // code, which takes up to four characters.
             QelSslCfg r{};
             SetText(r.CountryCode, "ABCD");
             return setQelSslCfg(t, 0x0040, &r);
         },
         0, Cat({Bytes(4 + 5, 0), {4}, Chars("ABCD"), {0}}), 0x0040, 9, 0},
        {"country code of 5",
         [](QelIpmiInterface *t) {
             QelSslCfg r{};
             r.CountryCode.length = 5;
             return setQelSslCfg(t, 0x0040, &r);
         },
         QELIPMI_BAD_LENGTH, {}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that exactly one entry afterwards proves that the setter sent
        // one write and did not split or repeat it.
        g_fake.extWrites.clear();
        EXPECT_EQ(c.set(&table), c.status);
        // A refused record must be caught before the transport is reached, so the controller
        // cannot be left with half of a change.
        if (c.status != 0) {
            EXPECT_TRUE(g_fake.extWrites.empty()) << "nothing may be sent";
            continue;
        }
        ASSERT_EQ(g_fake.extWrites.size(), 1u);
        const ExtWriteCall &w = g_fake.extWrites.back();
        EXPECT_EQ(w.token, c.token);
        EXPECT_EQ(w.index, c.index);
        EXPECT_EQ(w.image[2], 1) << "header byte";
        // The five added bytes are the header that precedes each payload.
        EXPECT_EQ(w.totalLen, c.payload.size() + 5);
        EXPECT_EQ(LastMask(), c.mask);
        EXPECT_EQ(LastPayload(), c.payload);
    }
}

// The setter of this group reports the reason for a failure only when the mask contains 0x0010;
// without that bit each failure tested here becomes QELIPMI_CMD_FAILED.
TEST_F(QelExtTest, VirtualMediaFailuresReadAsCommandFailedWithoutMaskBit4) {
    // 0x0100 lacks the bit and 0x0110 has it, so the same null record gives two different codes.
    EXPECT_EQ(setQelVmCfg(&table, 0x0100, nullptr), QELIPMI_CMD_FAILED);
    EXPECT_EQ(setQelVmCfg(&table, 0x0110, nullptr), QELIPMI_INVALID_PARAM);
    QelVmCfg r{};
    r.ImagePath.length = 10;
    g_fake.extWriteStatuses = {QZHIPM_STATUS_CC(0xCB)};
    EXPECT_EQ(setQelVmCfg(&table, 0x0010, &r), QELIPMI_SD_ABSENT);
    // The scripted status serves one write, so it is queued again for the second call.
    g_fake.extWriteStatuses = {QZHIPM_STATUS_CC(0xCB)};
    EXPECT_EQ(setQelVmCfg(&table, 0x0001, &r), QELIPMI_CMD_FAILED);
}

// ---------------------------------------------------------------- the getters

TEST_F(QelExtTest, GetterUnpacksCompactImages) {
    // Images are scripted per token and index. The texts are packed tightly, so the flag after
    // "qel1" is found only if the getter moves on by the count and not by the capacity.
    g_fake.images[{6, 0}] = Image(Cat({{1, 10, 0, 0, 1, 10, 0, 0, 2, 1, 4}, Chars("qel1"), {1, 7}, Chars("example")}));
    QelDnsDdnsGroup dns{};
    ASSERT_EQ(getQelDnsDdnsGroup(&table, &dns), 0u);
    EXPECT_EQ(dns.DhcpEnabled, 1);
    EXPECT_EQ(Bytes(dns.Server1, dns.Server1 + 4), (Bytes{10, 0, 0, 1}));
    EXPECT_EQ(Bytes(dns.Server2, dns.Server2 + 4), (Bytes{10, 0, 0, 2}));
    EXPECT_EQ(dns.Enabled, 1);
    EXPECT_EQ(Text(dns.QelName), "qel1");
    EXPECT_EQ(dns.QelName.text[4], 0) << "bytes beyond the length stay zero";
    EXPECT_EQ(dns.DomainNameDhcp, 1);
    EXPECT_EQ(Text(dns.DomainName), "example");

    // The port 0x0202 is 514. The second server is an empty count, and the third must still be
    // found right behind it.
    g_fake.images[{40, 0}] = Image(Cat({{1, 0x02, 0x02, 3, 0}, Chars("a.b"), {0, 0, 2, 0}, Chars("cd")}));
    QelRemoteSysLogGroup log{};
    ASSERT_EQ(getQelRemoteSysLogGroup(&table, &log), 0u);
    EXPECT_EQ(log.Port, 514);
    EXPECT_EQ(Text(log.Server1), "a.b");
    EXPECT_EQ(log.Server2.length, 0);
    EXPECT_EQ(Text(log.Server3), "cd");

    g_fake.images[{33, 5}] = Image(Cat({{1},
                                        Chars("p"),
                                        {2},
                                        Chars("r1"),
                                        {64, 0x50, 0x00, 1, 0x34, 0x12, 2, 0x01, 0x01, 3, 7, 0x04, 0x03, 0x02, 0x01},
                                        {1},
                                        Chars("t"),
                                        {8, 0x0D, 0x0C, 0x0B, 0x0A}}));
    // Three texts of different lengths shift the numbers between them, so one wrong step would
    // spoil all later fields. The number bytes differ where order matters: 34 12 must read as
    // 0x1234.
    QelIPSecGroup ipsec{};
    ASSERT_EQ(getQelIPSecGroup(&table, 5, &ipsec), 0u);
    EXPECT_EQ(Text(ipsec.FilterPolicyName), "p");
    EXPECT_EQ(Text(ipsec.RemoteAddress), "r1");
    EXPECT_EQ(ipsec.RemotePrefix, 64);
    EXPECT_EQ(ipsec.ProtocolPort, 0x50);
    EXPECT_EQ(ipsec.LocalPort, 0x1234);
    EXPECT_EQ(ipsec.RemotePort, 0x0101);
    EXPECT_EQ(ipsec.TransformGroup, 7);
    EXPECT_EQ(ipsec.TransformGroupSetting, 0x01020304u);
    EXPECT_EQ(Text(ipsec.TunnelAddress), "t");
    EXPECT_EQ(ipsec.TunnelTransformGroup, 8);
    EXPECT_EQ(ipsec.TunnelTransformGroupSetting, 0x0A0B0C0Du);
}

// In the read image the byte after the lifetime is already the DH group. Reading with the write
// layout would put that 2 into the PFS mode and shift the rest by one. The lifetime bytes 10 0E
// give 0x0E10, which is 3600.
TEST_F(QelExtTest, IkeReadLeavesPfsModeZero) {
    g_fake.images[{34, 2}] = Image(Cat({{1}, Chars("n"), {1}, Chars("a"), {24, 0x10, 0x0E, 2, 1, 3, 4}}));
    QelIkeGroup ike{};
    ASSERT_EQ(getQelIkeGroup(&table, 2, &ike), 0u);
    EXPECT_EQ(ike.RemotePrefix, 24);
    EXPECT_EQ(ike.SAlifetime, 0x0E10);
    EXPECT_EQ(ike.PFSmode, 0);
    EXPECT_EQ(ike.DHgroup, 2);
    EXPECT_EQ(ike.Authentication, 1);
    EXPECT_EQ(ike.Encryption, 3);
    EXPECT_EQ(ike.Hash, 4);
}

// Builds a read image with a 16-byte block in the middle, of which three bytes end up in the
// record, and with thirteen address entries behind it.
TEST_F(QelExtTest, IPv6ReadKeepsOnlyTheUsedBytesOfItsBlock) {
    Bytes payload = Cat({{1}, {3}, Chars("a::"), {0}, {64, 1}, {4}, Chars("fe80"), {2}, Chars("x2"), {1}, {0}, {0}});
    // Byte 1 is the prefix length 48, byte 2 the prefix length 10 and the last byte, 0x77, a
    // reserved field. The first byte and the twelve in between hold nonzero values so that the
    // checks can show that they are dropped.
    const Bytes block = {0xAA, 48, 10, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAB, 0xAC, 0xAD, 0x77};
    payload = Cat({payload, block});
    // Each entry is a prefix length, a count of 1 and one letter. The values follow the position,
    // so the last entry, k = 12, must come back as 112 and "M"; a wrong step between entries would
    // show there.
    for (int k = 0; k < 13; ++k) {
        payload = Cat({payload, {static_cast<uint8_t>(100 + k)}, {1}, {static_cast<uint8_t>('A' + k)}});
    }
    g_fake.images[{32, 0}] = Image(payload);
    QelIPv6ExtGroup r{};
    ASSERT_EQ(getQelIPv6ExtGroup(&table, &r), 0u);
    EXPECT_EQ(r.Enabled, 1);
    EXPECT_EQ(Text(r.Address), "a::");
    EXPECT_EQ(r.PrefixLen, 64);
    EXPECT_EQ(r.AutoConfig, 1);
    EXPECT_EQ(Text(r.LinkLocalAddress), "fe80");
    EXPECT_EQ(Text(r.ExtendedAddress2), "x2");
    EXPECT_EQ(r.AutoDns, 1);
    EXPECT_EQ(r.Reserved250, 0);
    EXPECT_EQ(r.ExtAddr2PrefixLength, 48);
    EXPECT_EQ(r.LinkLocalPrefixLength, 10);
    EXPECT_EQ(Bytes(r.Reserved253, r.Reserved253 + 12), Bytes(12, 0));
    EXPECT_EQ(r.Reserved265, 0x77);
    EXPECT_EQ(r.ExtendedAddress[0].PrefixLength, 100);
    EXPECT_EQ(Text(r.ExtendedAddress[0].Address), "A");
    EXPECT_EQ(r.ExtendedAddress[12].PrefixLength, 112);
    EXPECT_EQ(Text(r.ExtendedAddress[12].Address), "M");
}

TEST_F(QelExtTest, FixedGroupsReadByteForByte) {
    // The port bytes 8C 13 are 0x138C, which is 5004, and 8D 13 is 5005.
    g_fake.images[{13, 0}] = Image({1, 4, 2, 0x8C, 0x13, 1, 0, 0x8D, 0x13, 1, 0, 0xFF});
    QelCrCfg cr{};
    ASSERT_EQ(getQelCrCfg(&table, &cr), 0u);
    EXPECT_EQ(cr.KMPortNumber, 5004);
    EXPECT_EQ(cr.VideoPortNumber, 5005);
    EXPECT_EQ(cr.AccessPrivilege, 0xFF);
    // Only the first and the last number are nonzero, which pins both ends of the 36-byte record;
    // DC 05 is 0x05DC, or 1500.
    g_fake.images[{3, 0}] = Image(Cat({{0x10, 0, 0, 0}, Bytes(28, 0), {0xDC, 0x05, 0, 0}}));
    QelLanTuneGroup tune{};
    ASSERT_EQ(getQelLanTuneGroup(&table, &tune), 0u);
    EXPECT_EQ(tune.TcpRetransmitMin, 0x10u);
    EXPECT_EQ(tune.IpSubnetsLocal, 1500u);
}

TEST_F(QelExtTest, RefusedImagesAreNotCached) {
    // A count of 40 is above the 32 characters this name holds, so the image is refused although
    // it is complete.
    g_fake.images[{5, 0}] = Image(Cat({{1, 40}, Bytes(40, 'c'), {0}}));
    QelSnmpGroup snmp{};
    // A marker value: if the getter wrote to the record before it had checked the image, the 9
    // would be lost.
    snmp.Enabled = 9;
    EXPECT_EQ(getQelSnmpGroup(&table, &snmp), QELIPMI_BAD_FORMAT);
    EXPECT_EQ(snmp.Enabled, 9) << "the caller's record is not touched";
    g_fake.images[{5, 0}] = Image(Cat({{1, 3}, Chars("pub"), {0}}));
    ASSERT_EQ(getQelSnmpGroup(&table, &snmp), 0u);
    EXPECT_EQ(Text(snmp.CommunityName), "pub");
    // The second get had to ask the controller again, which shows that the refused image was not
    // remembered.
    EXPECT_EQ(ReadsOf(5), 2);
    // A payload larger than the record fails in the transport.
    g_fake.images[{35, 0}] = Image(Bytes(83, 1));
    // The largest image of this group has 82 payload bytes, a count and 81 characters, so 83 bytes
    // do not fit.
    QelIPv6URLGroup url{};
    EXPECT_EQ(getQelIPv6URLGroup(&table, &url), QELIPMI_BUFFER_TOO_SMALL);
}

// Transport codes pass through the group operations unchanged.
TEST_F(QelExtTest, TransportCodesPassThrough) {
    QelSslCfg ssl{};
    EXPECT_EQ(getQelSslCfg(&table, &ssl), QELIPMI_OBJECT_ABSENT) << "no subject on the controller";
    // A status queued here is returned by the next read in place of an image.
    g_fake.extReadStatuses = {QZHIPM_STATUS_CC(0xC1)};
    EXPECT_EQ(getQelSslCfg(&table, &ssl), QELIPMI_FUNCTION_FAILED);
    QelMisc misc{};
    // No image is scripted for this group either, but here the result is QELIPMI_CMD_FAILED and
    // not QELIPMI_OBJECT_ABSENT as for the certificate subject.
    EXPECT_EQ(getQelMisc(&table, &misc), QELIPMI_CMD_FAILED);
    g_fake.extWriteStatuses = {QZHIPM_STATUS_CC(0xCB)};
    EXPECT_EQ(setQelMisc(&table, 0x01, &misc), QELIPMI_CMD_FAILED);
}

// ----------------------------------------------------------------- the caches

TEST_F(QelExtTest, CacheServesRereadsUntilASuccessfulWrite) {
    g_fake.images[{2, 0}] = Image({1, 1, 1, 2, 1, 1});
    QelNicLinkSetGroup link{};
    ASSERT_EQ(getQelNicLinkSetGroup(&table, &link), 0u);
    // Answered from the cache; the fake's read count below shows that no second request was sent.
    ASSERT_EQ(getQelNicLinkSetGroup(&table, &link), 0u);
    EXPECT_EQ(ReadsOf(2), 1);
    EXPECT_EQ(link.Mode, 2);

    // The controller refuses this write, so its stored values are unchanged and the cached record
    // is still right.
    g_fake.extWriteStatuses = {QZHIPM_STATUS_CC(0xC1)};
    EXPECT_EQ(setQelNicLinkSetGroup(&table, 0x08, &link), QELIPMI_CMD_FAILED);
    ASSERT_EQ(getQelNicLinkSetGroup(&table, &link), 0u);
    EXPECT_EQ(ReadsOf(2), 1) << "a failed write keeps the cache";

    // After an accepted write the cache would show old values, so the next get must read again.
    ASSERT_EQ(setQelNicLinkSetGroup(&table, 0x08, &link), 0u);
    ASSERT_EQ(getQelNicLinkSetGroup(&table, &link), 0u);
    EXPECT_EQ(ReadsOf(2), 2) << "a successful write clears it";
}

// A failed first read must not mark the cache as filled, or the second call would return an empty
// record with success instead of the value 30.
TEST_F(QelExtTest, FailedReadLeavesTheCacheInvalid) {
    g_fake.extReadStatuses = {QZHIPM_STATUS_CC(0xC1)};
    g_fake.images[{25, 0}] = Image({1, 0, 0, 0, 30});
    QelTimeZoneGroup tz{};
    EXPECT_EQ(getQelTimeZoneGroup(&table, &tz), QELIPMI_CMD_FAILED);
    ASSERT_EQ(getQelTimeZoneGroup(&table, &tz), 0u);
    EXPECT_EQ(tz.DaylightOffset, 30);
    EXPECT_EQ(ReadsOf(25), 2);
}

TEST_F(QelExtTest, IndexedGroupsCachePerIndex) {
    // The 23 zero bytes are a valid image with three empty texts.
    for (uint8_t i = 1; i <= 16; ++i) {
        g_fake.images[{33, i}] = Image(Bytes(23, 0));
    }
    QelIPSecGroup rec{};
    for (uint8_t i : {3, 4}) {
        ASSERT_EQ(getQelIPSecGroup(&table, i, &rec), 0u);
    }
    // Writing entry 3 may clear only the cache of entry 3: it is then read a second time, while
    // entry 4 is still served from its first read.
    ASSERT_EQ(setQelIPSecGroup(&table, 3, 0x0004, &rec), 0u);
    for (uint8_t i : {3, 4}) {
        ASSERT_EQ(getQelIPSecGroup(&table, i, &rec), 0u);
    }
    EXPECT_EQ(ReadsOf(33, 3), 2);
    EXPECT_EQ(ReadsOf(33, 4), 1);

    g_fake.images[{8, 1}] = Image({1, 0, 0});
    g_fake.images[{8, 2}] = Image({1, 0, 0});
    QelEmailAlertCfg alert{};
    ASSERT_EQ(getQelEmailAlertCfg(&table, 2, &alert), 0u);
    // The same for alerts: a write to entry 1 leaves the cached entry 2 in use.
    ASSERT_EQ(setQelEmailAlertCfg(&table, 1, 0x01, &alert), 0u);
    ASSERT_EQ(getQelEmailAlertCfg(&table, 2, &alert), 0u);
    EXPECT_EQ(ReadsOf(8, 2), 1);
}

TEST_F(QelExtTest, IndexOutOfRangeIsRefusedBeforeTheGate) {
    QelIPSecGroup ipsec{};
    QelIkeGroup ike{};
    QelEmailAlertCfg alert{};
    // Each index is just outside its range: 0 and 17 for the IPSec policies numbered 1 to 16, 0
    // and 5 for the IKE policies and alerts numbered 1 to 4. One call has a good index but a null
    // record.
    const std::function<QelIpmiStatus()> calls[] = {
        [&] { return getQelIPSecGroup(&table, 0, &ipsec); },
        [&] { return getQelIPSecGroup(&table, 17, &ipsec); },
        [&] { return setQelIPSecGroup(&table, 17, 1, &ipsec); },
        [&] { return getQelIkeGroup(&table, 5, &ike); },
        [&] { return setQelIkeGroup(&table, 0, 1, &ike); },
        [&] { return getQelEmailAlertCfg(&table, 5, &alert); },
        [&] { return setQelEmailAlertCfg(&table, 0, 1, &alert); },
        [&] { return getQelIkeGroup(&table, 1, nullptr); },
        [&] { return qelTestEmailAlert(&table, 0); },
        [&] { return qelTestEmailAlert(&table, 5); },
    };
    for (const auto &call : calls) {
        EXPECT_EQ(call(), QELIPMI_INVALID_PARAM);
    }
    // Wrong arguments must be found before the layer asks for the controller's state, so not even
    // a detection request goes out.
    EXPECT_EQ(g_fake.sensorCalls, 0);
    EXPECT_TRUE(g_fake.extReads.empty());
    EXPECT_TRUE(g_fake.extWrites.empty());
}

TEST_F(QelExtTest, SharedCachesOfTheDisableGroups) {
    g_fake.images[{30, 0}] = Image({1, 0});
    g_fake.images[{29, 0}] = Image({0, 1});
    QelConsredDisableGroup cr{};
    ASSERT_EQ(QelGetQelPostConsRedDisable(&table, &cr), 0u);
    // The POST and the local operation read the same record and share one cache, so this call
    // needs no request.
    ASSERT_EQ(QelGetQelLocalConsredDisable(&table, &cr), 0u);
    EXPECT_EQ(ReadsOf(30), 1);
    EXPECT_EQ(cr.Local_disable, 1);
    // Since the cache is shared, a write through one operation has to clear it for the other;
    // otherwise the POST getter below would return the old flags.
    ASSERT_EQ(QelSetQelLocalConsredDisable(&table, 0x01, &cr), 0u);
    ASSERT_EQ(QelGetQelPostConsRedDisable(&table, &cr), 0u);
    EXPECT_EQ(ReadsOf(30), 2);

    QelCfgDisableGroup cfg{};
    ASSERT_EQ(QelGetQelLocalConfigDisable(&table, &cfg), 0u);
    ASSERT_EQ(QelGetQelPostConfigDisable(&table, &cfg), 0u);
    EXPECT_EQ(ReadsOf(29), 1);
    // The configuration flags follow the same rule with a cache of their own.
    ASSERT_EQ(QelSetQelPostConfigDisable(&table, 0x01, &cfg), 0u);
    ASSERT_EQ(QelGetQelLocalConfigDisable(&table, &cfg), 0u);
    EXPECT_EQ(ReadsOf(29), 2);
}

TEST_F(QelExtTest, ReadinessGate) {
    // Replaces the detection in the table, so the gate sees a controller that answers but is not
    // ready.
    table.getQelStatus = NotReadyDetection;
    TraceLogSetLevel(TRACE_ALL);
    TraceLogSetComponent(-1);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    testing::internal::CaptureStdout();
    QelSshCfg ssh{};
    EXPECT_EQ(getQelSshCfg(&table, &ssh), QELIPMI_NOT_READY);
    EXPECT_EQ(setQelSshCfg(&table, 1, &ssh), QELIPMI_NOT_READY);
    EXPECT_EQ(qelHardReset(&table), QELIPMI_NOT_READY);
    // Buffered trace output must be written out before the capture ends, or the search below could
    // miss it.
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    // The trace level is global, so it is put back before the checks and does not leak into later
    // tests.
    TraceLogSetLevel(0);
    EXPECT_NE(out.find("QEL is in NOT READY State"), std::string::npos);
    EXPECT_NE(out.find("QelIpmi::getQelSshCfg Return Code: 8 -- QEL is in not ready state"), std::string::npos);
    EXPECT_TRUE(g_fake.extReads.empty());
    EXPECT_TRUE(g_fake.extWrites.empty());

    // The controller information is read whatever state is reported, once.
    g_fake.images[{15, 0}] = Image(Cat({{3}, Chars("qel"), {0, 1}, Chars("9"), {0, 0}}));
    QelInfo info{};
    ASSERT_EQ(getQelInfo(&table, &info), 0u);
    // The second call is served from the cache although no ready state has been seen yet.
    ASSERT_EQ(getQelInfo(&table, &info), 0u);
    EXPECT_EQ(Text(info.Name), "qel");
    EXPECT_EQ(Text(info.QelType), "9");
    EXPECT_EQ(ReadsOf(15), 1);

    // A detection without the ready state is not remembered: the DNS getter
    // asks for the state (before it looks at its record), and that ready
    // answer serves the later gates.
    table.getQelStatus = getQelStatus;
    // The null record is refused, but only after the gate, so this one call already makes the
    // single detection that is counted below.
    EXPECT_EQ(getQelDnsDdnsGroup(&table, nullptr), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(g_fake.sensorCalls, 1);
    QelDnsDdnsGroup dns{};
    // A null table cannot be asked for a state, so it is refused without a detection.
    EXPECT_EQ(getQelDnsDdnsGroup(nullptr, &dns), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(getQelDnsDdnsGroup(&table, nullptr), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(g_fake.sensorCalls, 1);
}

// ------------------------------------------------------------------- actions

TEST_F(QelExtTest, ActionsWriteOneCodeByte) {
    // In this order: a gated action detects when no detection is
    // remembered; the resets and the firmware-update starts restart the
    // controller, so the gate after them detects again.
    struct Case {
        QelIpmiStatus (*action)(QelIpmiInterface *);
        uint8_t code;
        // How many times the action must ask for the controller's state: 1 when nothing is
        // remembered, 0 when a remembered answer serves or the action has no gate.
        int detections;
    };
    // The counts depend on the rows before. Clearing the log finds the answer left by the reset to
    // defaults and needs 0 detections, while the certificate request follows the firmware-update
    // starts and needs 1. Resetting the key size has no gate, so the coredump action in the last
    // row is the one that detects again. Moving a row changes the expected numbers.
    const Case cases[] = {
        {qelHardReset, 1, 1},           {qelSoftReset, 2, 1},           {qelGracefulReset, 3, 1},
        {qelResetCfgToDefault, 4, 1},   {qelClearQellog, 5, 0},         {qelClearCoredump, 6, 0},
        {qelStartFwupdatePhase1, 7, 0}, {qelStartFwUpdatePhase2, 8, 0}, {qelGenerateCsr, 10, 1},
        {qelClrAsrScreen, 11, 0},       {qelVmDisconnect, 12, 0},       {qelStartTftpFwUpdate, 14, 0},
        {qelResetVmkeySize, 15, 0},     {qelClearCoredump, 6, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        g_fake.extWrites.clear();
        const int sensorBefore = g_fake.sensorCalls;
        ASSERT_EQ(c.action(&table), 0u);
        EXPECT_EQ(g_fake.sensorCalls - sensorBefore, c.detections);
        ASSERT_EQ(g_fake.extWrites.size(), 1u);
        EXPECT_EQ(g_fake.extWrites[0].token, 20);
        EXPECT_EQ(g_fake.extWrites[0].index, 0);
        // The action image is six bytes in total: the length 6, 0, the header byte 1, then 1, 0,
        // and the code as its only payload byte.
        EXPECT_EQ(g_fake.extWrites[0].image, (Bytes{6, 0, 1, 1, 0, c.code}));
    }
    g_fake.extWrites.clear();
    ASSERT_EQ(qelTestEmailAlert(&table, 3), 0u);
    ASSERT_EQ(g_fake.extWrites.size(), 1u);
    EXPECT_EQ(g_fake.extWrites[0].index, 3);
    // The test mail uses code 9 and is the one action here whose index is not 0: it names the
    // alert entry to test.
    EXPECT_EQ(g_fake.extWrites[0].image, (Bytes{6, 0, 1, 1, 0, 9}));
    // Slots of the table hold the same operations.
    EXPECT_EQ(table.qelHardReset, &qelHardReset);
    EXPECT_EQ(table.qelTestEmailAlert, &qelTestEmailAlert);
    EXPECT_EQ(table.getQelFwUpdateStatus, &getQelFwUpdateStatus);
}

// A refusal with completion code 0xCB is told apart from other refusals, which all read as a
// failed command in this test.
TEST_F(QelExtTest, ActionFailures) {
    g_fake.extWriteStatuses = {QZHIPM_STATUS_CC(0xCB)};
    EXPECT_EQ(qelHardReset(&table), QELIPMI_SD_ABSENT);
    g_fake.extWriteStatuses = {QZHIPM_STATUS_CC(0xC1)};
    EXPECT_EQ(qelHardReset(&table), QELIPMI_CMD_FAILED);
    EXPECT_EQ(qelHardReset(nullptr), QELIPMI_INVALID_PARAM);
}

TEST_F(QelExtTest, ClearingTheLogInvalidatesOnlyTheControllerLogCache) {
    // The flags are set by hand, so the test needs no real log read before it clears them.
    priv->extCache.qellogCacheValid = 1;
    priv->extCache.tracelogCacheValid = 1;
    g_fake.extWriteStatuses = {QZHIPM_STATUS_CC(0xC1)};
    EXPECT_EQ(qelClearQellog(&table), QELIPMI_CMD_FAILED);
    // Here a failed write does clear the cache, unlike the group setters, so a later log read will
    // ask the controller again.
    EXPECT_EQ(priv->extCache.qellogCacheValid, 0u) << "invalid even when the write failed";
    EXPECT_EQ(priv->extCache.tracelogCacheValid, 1u);
    // Of the values used here, 3 clears the trace log's flag and 2 is refused; a null pointer is
    // refused whatever the value.
    EXPECT_EQ(clearLogCache(priv.get(), 2), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(clearLogCache(nullptr, 1), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(clearLogCache(priv.get(), 3), 0u);
    EXPECT_EQ(priv->extCache.tracelogCacheValid, 0u);
}

TEST_F(QelExtTest, UngatedOperationsWorkWhenDetectionFails) {
    // Enough failures for each detection this test could trigger, repeated attempts included.
    g_fake.sensorStatuses = std::deque<uint32_t>(100, QZHIPM_STATUS_CC(0xC1));
    EXPECT_EQ(qelHardReset(&table), QELIPMI_CMD_FAILED);
    EXPECT_TRUE(g_fake.extWrites.empty());
    // Taken after the gated call has used its detections. The comparison at the end then proves
    // that none of the operations in between asked for the state.
    const int sensorBefore = g_fake.sensorCalls;

    EXPECT_EQ(qelStartFwUpdatePhase2(&table), 0u);
    EXPECT_EQ(qelResetVmkeySize(&table), 0u);
    // The caller's byte is sent unchanged as the payload; 0x5A is just a value that is easy to
    // recognise.
    const uint8_t rollback = 0x5A;
    EXPECT_EQ(getQelFwUpdateRollback(&table, &rollback), 0u);
    ASSERT_EQ(g_fake.extWrites.size(), 3u);
    EXPECT_EQ(g_fake.extWrites[2].token, 241);
    EXPECT_EQ(g_fake.extWrites[2].image, (Bytes{6, 0, 1, 1, 0, 0x5A}));
    EXPECT_EQ(getQelFwUpdateRollback(&table, nullptr), QELIPMI_INVALID_PARAM);

    // The state bytes 06 00 06 40 read as 0x40060006, and the progress follows as 50 of 100. The
    // last four bytes are filler that no check looks at.
    g_fake.images[{241, 0}] = Image({0x06, 0x00, 0x06, 0x40, 50, 0, 0, 0, 100, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE});
    QelFwUpdateStatus st{};
    ASSERT_EQ(getQelFwUpdateStatus(&table, &st), 0u);
    EXPECT_EQ(st.State, QEL_FWUPDATE_DONE);
    EXPECT_EQ(st.ProgressDone, 50u);
    EXPECT_EQ(st.ProgressTotal, 100u);
    // The progress changes while an update runs, so each call has to send a new request.
    ASSERT_EQ(getQelFwUpdateStatus(&table, &st), 0u);
    EXPECT_EQ(ReadsOf(241), 2) << "never cached";
    EXPECT_EQ(getQelFwUpdateStatus(&table, nullptr), QELIPMI_INVALID_PARAM);

    // The controller sends one byte and the caller receives a 32-bit number, with the upper bytes
    // zero.
    g_fake.images[{26, 0}] = Image({0x83});
    uint32_t init = 0;
    ASSERT_EQ(getQelInitStatus(&table, &init), 0u);
    EXPECT_EQ(init, 0x83u);
    EXPECT_EQ(g_fake.sensorCalls, sensorBefore);
}

// ------------------------------------------------------------------ sessions

Bytes Row(uint8_t type, const std::string &name, const std::string &addr, uint16_t id) {
    // A session row: type, login time in four bytes, address in four, media flags, then two
    // counted texts and the session id, low byte first. Rows have no common length, so the next
    // one is found only by walking through both texts.
    return Cat({{type, 0x10, 0x20, 0x30, 0x40, 192, 168, 0, 9, 3, static_cast<uint8_t>(name.size())},
                Chars(name),
                {static_cast<uint8_t>(addr.size())},
                Chars(addr),
                {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)}});
}

TEST_F(QelExtTest, SessionTable) {
    auto sessions = std::make_unique<QelSessionInfo>();
    // A starting value that cannot be a result, to show that the getter writes 0 for an empty
    // table.
    uint16_t count = 99;

    g_fake.images[{23, 0}] = Image({});
    ASSERT_EQ(getQelSessionInfo(&table, &count, sessions.get()), 0u);
    EXPECT_EQ(count, 0);

    // The second row carries an address text of 45 characters, longer than its field in the
    // record, to test the cut and the step to the id behind it.
    Bytes rows = Cat({Row(2, "root", "", 0x1234), Row(7, "admin", std::string(45, 'f'), 7)});
    g_fake.images[{23, 0}] = Image(rows);
    ASSERT_EQ(getQelSessionInfo(&table, &count, sessions.get()), 0u);
    ASSERT_EQ(count, 2);
    const QelSessionEntry &a = sessions->rows[0];
    EXPECT_EQ(a.SessionType, 2u);
    EXPECT_EQ(a.LoginTime, 0x40302010u);
    EXPECT_EQ(Bytes(a.IpAddress, a.IpAddress + 4), (Bytes{192, 168, 0, 9}));
    EXPECT_EQ(a.MediaFlags, 3);
    EXPECT_STREQ(a.UserName, "root");
    EXPECT_EQ(a.SessionId, 0x1234);
    const QelSessionEntry &b = sessions->rows[1];
    EXPECT_STREQ(b.Address, std::string(39, 'f').c_str()) << "cut to its field, terminated";
    EXPECT_EQ(b.SessionId, 7) << "the row continues after the whole text";

    rows.clear();
    // One row more than the 32 the table takes. The id equals the position, so finding id 31 in
    // the last row shows that the first 32 rows were kept in order.
    for (int i = 0; i < 33; ++i) {
        rows = Cat({rows, Row(1, "u", "", static_cast<uint16_t>(i))});
    }
    g_fake.images[{23, 0}] = Image(rows);
    ASSERT_EQ(getQelSessionInfo(&table, &count, sessions.get()), 0u);
    EXPECT_EQ(count, 32);
    EXPECT_EQ(sessions->rows[31].SessionId, 31);

    // A row cut by the end of the data is not taken.
    rows = Cat({Row(1, "u", "", 1), Row(1, "longname", "", 2)});
    // Removes the two id bytes, the empty address count and the last letter of "longname". The
    // second row now ends inside its name, and only the first may be counted.
    rows.resize(rows.size() - 4);
    g_fake.images[{23, 0}] = Image(rows);
    ASSERT_EQ(getQelSessionInfo(&table, &count, sessions.get()), 0u);
    EXPECT_EQ(count, 1);
}

// The remembered detection is dropped by a request that times out (even one
// whose retry succeeds) and by a failed call, so the next gate asks again.
TEST_F(QelExtTest, DetectionIsAskedAgainAfterATimeOutOrAFailure) {
    g_pPrivateData = priv.get(); // the retry rule's time-outs reach the layer's private data
    // Clears the global pointer when the test ends, also when an ASSERT leaves it early; otherwise
    // it would point to private data that is gone.
    struct Reset {
        ~Reset() { g_pPrivateData = nullptr; }
    } reset;
    ASSERT_EQ(qelClearCoredump(&table), 0u);
    ASSERT_EQ(qelClearCoredump(&table), 0u);
    EXPECT_EQ(g_fake.sensorCalls, 1);

    // Only the first attempt times out. The gate has been passed by then, so the detection count
    // stays at 1 and rises to 2 with the next call.
    g_fake.extWriteStatuses = {QZHIPM_STATUS_TIMEOUT};
    ASSERT_EQ(qelClearCoredump(&table), 0u) << "the repeated request succeeds";
    EXPECT_EQ(g_fake.sensorCalls, 1);
    ASSERT_EQ(qelClearCoredump(&table), 0u);
    EXPECT_EQ(g_fake.sensorCalls, 2);

    g_fake.extWriteStatuses = {QZHIPM_STATUS_CC(0xC1)};
    // Made through QelIpmiCall and refused by the controller. The detection count does not change
    // during this call; the next one detects again and raises it to 3, and the one after that uses
    // the remembered answer.
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::qelClearCoredump), QELIPMI_CMD_FAILED);
    EXPECT_EQ(g_fake.sensorCalls, 2);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::qelClearCoredump), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::qelClearCoredump), 0u);
    EXPECT_EQ(g_fake.sensorCalls, 3);
}

TEST_F(QelExtTest, SessionClose) {
    // The request holds both an id and a name. The close mode decides which of them is sent.
    QelSessionCloseRequest req{};
    req.SessionId = 0x0102;
    req.UserNameLength = 4;
    std::memcpy(req.UserName, "root", 4);
    // A marker, so that the code checked below must have been written by the call.
    uint32_t code = 0xFFFF;

    // The controller's completion code 0x82 does not make the call fail: it returns 0 and hands
    // over the code, so a caller has to look at both.
    g_fake.extWriteStatuses = {QZHIPM_STATUS_CC(0x82)};
    ASSERT_EQ(setQelSessionClose(&table, QEL_SESSION_CLOSE_BY_NAME, &req, &code), 0u);
    EXPECT_EQ(code, 0x82u) << "the controller's refusal shows only in the code word";
    EXPECT_EQ(g_fake.extWrites.back().token, 46);
    EXPECT_EQ(LastMask(), 1);
    // Closing by name sends the id as 0, followed by the count and the name.
    EXPECT_EQ(LastPayload(), Cat({{0, 0, 4}, Chars("root")}));

    ASSERT_EQ(setQelSessionClose(&table, QEL_SESSION_CLOSE_BY_ID, &req, &code), 0u);
    EXPECT_EQ(LastMask(), 1);
    // Closing by id sends 0x0102 low byte first and an empty name, although the request has one.
    EXPECT_EQ(LastPayload(), (Bytes{0x02, 0x01, 0}));

    // The remembered detection answers until it is forgotten (a failed
    // request or a reset); the new one finds the controller not ready.
    table.getQelStatus = NotReadyDetection;
    ASSERT_EQ(setQelSessionClose(&table, QEL_SESSION_CLOSE_BY_ID, &req, &code), 0u);
    QelIpmiForgetDetection(priv.get());
    EXPECT_EQ(setQelSessionClose(&table, QEL_SESSION_CLOSE_BY_ID, &req, &code), QELIPMI_NOT_READY);
    // Still the value from the first close: the later calls, the one stopped by the gate included,
    // have not changed it.
    EXPECT_EQ(code, 0x82u);
    EXPECT_EQ(setQelSessionClose(nullptr, 1, &req, &code), QELIPMI_INVALID_PARAM);
}

TEST_F(QelExtTest, PostResult) {
    Bytes data(251);
    // Each byte holds its own position, so a shifted or shortened copy cannot compare equal.
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i);
    }
    g_fake.images[{240, 0}] = Image(data);
    uint8_t out[251];
    // Filled with another value first, so that bytes the getter did not write would be noticed.
    std::memset(out, 0xEE, sizeof(out));
    ASSERT_EQ(getQelPostResult(&table, out), 0u);
    EXPECT_EQ(Bytes(out, out + 251), data);
    EXPECT_EQ(getQelPostResult(&table, nullptr), QELIPMI_INVALID_PARAM);
}

// The images carry passwords: no image byte reaches the trace.
TEST_F(QelExtTest, SharePasswordNeverTraced) {
    // Turns on all trace output for all components, because a password could appear at the most
    // detailed level only.
    TraceLogSetLevel(TRACE_ALL);
    TraceLogSetComponent(-1);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    testing::internal::CaptureStdout();
    QelVMediaSharingGroup share{};
    SetText(share.Password, "S3cretPw");
    // Mask 0x0008 selects the password, so it really is part of the image sent; otherwise a clean
    // trace would prove nothing.
    EXPECT_EQ(setQelVMediaSharingGroup(&table, 0x0008, &share), 0u);
    // The read direction: flag, reserved byte, empty user name, then the password of eight
    // characters and an empty share name.
    g_fake.images[{39, 0}] = Image(Cat({{1, 0, 0, 8}, Chars("S3cretPw"), {0, 0}}));
    EXPECT_EQ(getQelVMediaSharingGroup(&table, &share), 0u);
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    TraceLogSetLevel(0);
    // Confirms that the password did arrive in the record, so its absence from the trace is not
    // due to a failed read.
    EXPECT_EQ(Text(share.Password), "S3cretPw");
    EXPECT_EQ(out.find("S3cretPw"), std::string::npos);
}

} // namespace
