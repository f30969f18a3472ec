// The session listing: the controller's table turned into text rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qelext_records.h"
#include "qelipmi.h"
#include "qelsession_text.h"
#include "syscore_test_table.h"

namespace {

std::vector<QelSessionEntry> sessions; // the controller's table (its own row type)
bool sessionsFail = false;

QelIpmiStatus GetSessions(QelIpmiInterface *, uint16_t *count, QelSessionInfo *info) {
    if (sessionsFail) {
        return QELIPMI_CMD_FAILED;
    }
    for (size_t i = 0; i < sessions.size() && i < QEL_SESSION_MAX_ROWS; ++i) {
        info->rows[i] = sessions[i];
    }
    *count = static_cast<uint16_t>(sessions.size());
    return QELIPMI_SUCCESS;
}

QelSessionEntry Entry(uint32_t type, const char *user, const uint8_t ip[4], uint8_t media, uint16_t id, uint32_t login,
                      const char *address = nullptr) {
    QelSessionEntry e{};
    e.SessionType = type;
    e.LoginTime = login;
    std::memcpy(e.IpAddress, ip, 4);
    e.MediaFlags = media;
    e.UserNameLength = static_cast<uint8_t>(std::strlen(user));
    std::strncpy(e.UserName, user, sizeof(e.UserName) - 1);
    if (address != nullptr) {
        e.AddressLength = static_cast<uint8_t>(std::strlen(address));
        std::strncpy(e.Address, address, sizeof(e.Address) - 1);
    }
    e.SessionId = id;
    return e;
}

struct Rows {
    Rows() : bytes(32 * kSessionTextRow, '#') {}
    std::string field(unsigned row, SessionTextField f) const {
        return std::string(bytes.data() + row * kSessionTextRow + f * kSessionTextField);
    }
    std::vector<char> bytes;
};

class SessionListTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        Table().getQelSessionInfo = GetSessions;
        sessions.clear();
        sessionsFail = false;
        const uint8_t ip1[4] = {10, 0, 0, 5};
        const uint8_t ip2[4] = {192, 168, 1, 20};
        const uint8_t none[4] = {0, 0, 0, 0};
        sessions.push_back(Entry(4, "root", ip1, 0, 7, 86400 + 3723));
        sessions.push_back(Entry(3, "admin", ip2, 3, 12, 1700000000));
        sessions.push_back(Entry(99, "root", none, 1, 65535, 0, "fe80::1"));
        sessions.push_back(Entry(11, "Root", ip1, 2, 3, 0));
    }
};

TEST_F(SessionListTest, AllSessionsAsText) {
    Rows rows;
    uint16_t count = 32;
    ASSERT_EQ(QelSessionsAsText("*", rows.bytes.data(), &count), 0u);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(rows.field(0, kSessionUser), "root");
    EXPECT_EQ(rows.field(0, kSessionType), "GUI");
    EXPECT_EQ(rows.field(0, kSessionAddress), "10.0.0.5");
    EXPECT_EQ(rows.field(0, kSessionLogin), "01/02/1970 01:02:03");
    EXPECT_EQ(rows.field(0, kSessionMedia), "None");
    EXPECT_EQ(rows.field(0, kSessionId), "7");
    EXPECT_EQ(rows.field(1, kSessionType), "SSH");
    EXPECT_EQ(rows.field(1, kSessionMedia), "Virtual Media/Virtual Console");
    EXPECT_EQ(rows.field(1, kSessionLogin), "11/14/2023 22:13:20");
    EXPECT_EQ(rows.field(2, kSessionType), "Unknown");
    EXPECT_EQ(rows.field(2, kSessionAddress), "fe80::1") << "the address text wins when present";
    EXPECT_EQ(rows.field(2, kSessionMedia), "Virtual Media");
    EXPECT_EQ(rows.field(2, kSessionId), "65535");
    EXPECT_EQ(rows.field(3, kSessionMedia), "Virtual Console");
    EXPECT_EQ(rows.field(3, kSessionType), "Virtual Console");
    uint16_t all = 32;
    ASSERT_EQ(QelSessionsAsText(nullptr, rows.bytes.data(), &all), 0u);
    EXPECT_EQ(all, 4);
}

TEST_F(SessionListTest, UserNameFilterIsExact) {
    Rows rows;
    uint16_t count = 32;
    ASSERT_EQ(QelSessionsAsText("root", rows.bytes.data(), &count), 0u);
    ASSERT_EQ(count, 2) << "Root is another user";
    EXPECT_EQ(rows.field(0, kSessionId), "7");
    EXPECT_EQ(rows.field(1, kSessionId), "65535");
    count = 32;
    ASSERT_EQ(QelSessionsAsText("nobody", rows.bytes.data(), &count), 0u);
    EXPECT_EQ(count, 0);
}

TEST_F(SessionListTest, LongTextsAreCutToTheirField) {
    const uint8_t ip[4] = {1, 2, 3, 4};
    sessions.assign(1, Entry(2, std::string(100, 'u').c_str(), ip, 4, 1, 0, std::string(39, 'a').c_str()));
    Rows rows;
    uint16_t count = 32;
    ASSERT_EQ(QelSessionsAsText(nullptr, rows.bytes.data(), &count), 0u);
    EXPECT_EQ(rows.field(0, kSessionUser), std::string(40, 'u'));
    EXPECT_EQ(rows.field(0, kSessionAddress), std::string(39, 'a'));
    EXPECT_EQ(rows.field(0, kSessionMedia), "") << "unknown media flags leave the field empty";
    EXPECT_EQ(rows.field(0, kSessionType), "Telnet");
}

TEST_F(SessionListTest, EmptyAndFailedReads) {
    Rows rows;
    sessions.clear();
    uint16_t count = 32;
    ASSERT_EQ(QelSessionsAsText(nullptr, rows.bytes.data(), &count), 0u);
    EXPECT_EQ(count, 0);
    sessionsFail = true;
    count = 32;
    EXPECT_EQ(QelSessionsAsText(nullptr, rows.bytes.data(), &count), 11u);
}

} // namespace
