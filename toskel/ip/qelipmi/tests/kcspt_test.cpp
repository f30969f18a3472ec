// Command and file exchanges with the firmware's command service, against a
// scripted service behind the fake host library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "fake_hapi.h"
#include "ostime_hook.h"
#include "qelipmi.h"
#include "tracelog.h"

namespace {

std::vector<unsigned> g_sleeps;
void RecordSleep(unsigned ms) {
    g_sleeps.push_back(ms);
}

// One request as the service saw it (data bytes after NetFn/LUN and command).
struct Seen {
    uint8_t sub;
    std::vector<uint8_t> data;
};

uint16_t Le16(const std::vector<uint8_t> &d, size_t at) {
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}

// A small command service: start answers come from a queue (then accepted
// with ID 7), polls answer "still working" a number of times, the reply and
// the file to hand out are served from the offset asked for.
struct Service {
    std::deque<std::pair<uint8_t, uint8_t>> startAnswers; // status, command ID
    int workingPolls = 0;
    bool alwaysWorking = false;
    uint8_t chunkStatus = 0;
    std::string text;           // command text as received
    std::vector<uint8_t> reply; // reply bytes (their count is the length)
    std::vector<uint8_t> fileIn;
    std::vector<uint8_t> fileOut;
    std::vector<Seen> seen;
    int failAt = -1; // request number that the library fails

    uint16_t Answer(RawIpmiCommand *req, RawIpmiCommand *rsp) {
        const uint8_t *b = req->Parameters.IRREx.ReqRspBuffer;
        std::vector<uint8_t> d(b + 2, b + req->RequestLength);
        seen.push_back({d[0], d});
        if (failAt >= 0 && static_cast<int>(seen.size()) - 1 == failAt) {
            return 0;
        }
        uint8_t *out = rsp->Parameters.IRREx.ReqRspBuffer + 3;
        std::memset(out, 0, QZHIPM_RAW_BUFFER_SIZE - 3);
        auto start = [&](size_t idByte) {
            std::pair<uint8_t, uint8_t> a{0, 7};
            if (!startAnswers.empty()) {
                a = startAnswers.front();
                startAnswers.pop_front();
            }
            out[0] = a.first;
            out[idByte] = a.second;
        };
        if (d[0] == 0) {
            if (d[5] == 0) {
                start(5);
            } else {
                const uint16_t n = Le16(d, 1), off = Le16(d, 3);
                if (text.size() < off + n) {
                    text.resize(off + n);
                }
                std::memcpy(&text[off], &d[6], n);
                out[0] = chunkStatus;
            }
        } else if (d[0] == 1) {
            const uint16_t n = Le16(d, 1), off = Le16(d, 3);
            if (n == 0 && off == 0) {
                if (alwaysWorking || workingPolls > 0) {
                    --workingPolls;
                    out[0] = 0x7E;
                } else {
                    out[1] = static_cast<uint8_t>(reply.size());
                    out[2] = static_cast<uint8_t>(reply.size() >> 8);
                }
            } else {
                for (uint16_t i = 0; i < n && off + i < reply.size(); ++i) {
                    out[6 + i] = reply[off + i];
                }
            }
        } else if (d[0] == 2) {
            const uint8_t flags = d[2];
            const uint16_t n = Le16(d, 3), off = Le16(d, 5);
            if ((flags & 1) == 0) { // to the controller
                if ((flags & 6) != 6) {
                    if (fileIn.size() < off + n) {
                        fileIn.resize(off + n);
                    }
                    if (n > 0) {
                        std::memcpy(fileIn.data() + off, &d[7], n);
                    }
                }
                if (d[1] == 0) {
                    start(1);
                }
            } else if (d[1] == 0) {
                start(1);
                out[3] = static_cast<uint8_t>(fileOut.size());
                out[4] = static_cast<uint8_t>(fileOut.size() >> 8);
            } else {
                for (uint16_t i = 0; i < n && off + i < fileOut.size(); ++i) {
                    out[7 + i] = fileOut[off + i];
                }
            }
        }
        return 1;
    }
    // (length, offset) of the requests of one sub-command, start request left out
    std::vector<std::pair<int, int>> Chunks(uint8_t sub, bool readsOnly) const {
        std::vector<std::pair<int, int>> r;
        for (const Seen &s : seen) {
            if (s.sub != sub) {
                continue;
            }
            if (sub == 0 && s.data[5] != 0) {
                r.emplace_back(Le16(s.data, 1), Le16(s.data, 3));
            } else if (sub == 1 && readsOnly && !(Le16(s.data, 1) == 0 && Le16(s.data, 3) == 0)) {
                r.emplace_back(Le16(s.data, 1), Le16(s.data, 3));
            } else if (sub == 2 && s.data[1] != 0) {
                r.emplace_back(Le16(s.data, 3), Le16(s.data, 5));
            }
        }
        return r;
    }
};

Service *g_service = nullptr;

class KcsPtTest : public ::testing::Test {
protected:
    HapiFunctionTable hapi{};
    QelIpmiPrivateData priv{};
    QelIpmiInterface table{};
    Service service;

    void SetUp() override {
        FakeHapiReset(&hapi);
        priv.pHapi = &hapi;
        std::memset(static_cast<void *>(&table), 0, sizeof(table));
        table.pPrivateData = &priv;
        g_service = &service;
        g_fake.command = [](RawIpmiCommand *req, RawIpmiCommand *rsp) { return g_service->Answer(req, rsp); };
        g_sleeps.clear();
        OSSetSleepHook(RecordSleep);
        debug_flag = 0;
    }
    void TearDown() override {
        OSSetSleepHook(nullptr);
        TraceLogSetLevel(0);
        debug_flag = 0;
        g_service = nullptr;
    }
};

using Chunks = std::vector<std::pair<int, int>>;

TEST_F(KcsPtTest, CommandTextAndReplyTravelInChunks) {
    const std::string command(70, 'c');
    struct Case {
        size_t replyLength;
        Chunks reads;
    };
    const Case cases[] = {
        {100, {{30, 0}, {30, 29}, {30, 59}, {10, 89}}},
        {101, {{30, 0}, {30, 29}, {30, 59}, {11, 89}}}, // 100 characters and the service's NUL
        {30, {{30, 0}}},
    };
    for (const Case &c : cases) {
        service = Service{};
        for (size_t i = 0; i < c.replyLength; ++i) {
            service.reply.push_back(static_cast<uint8_t>('a' + i % 26));
        }
        std::vector<char> reply(200, 0);
        ASSERT_EQ(KcsPtQelProcessCmd(&table, command.c_str(), reply.data(), 150), 0u) << c.replyLength;
        EXPECT_EQ(service.text, command);
        EXPECT_EQ(service.Chunks(0, false), (Chunks{{32, 0}, {32, 32}, {6, 64}}));
        EXPECT_EQ(service.Chunks(1, true), c.reads) << c.replyLength;
        // every byte but a last one past the final chunk arrives in place
        const size_t whole = c.reads.size() == 1 ? c.replyLength : c.replyLength - 1;
        EXPECT_EQ(std::memcmp(reply.data(), service.reply.data(), whole), 0);
        EXPECT_EQ(std::strlen(reply.data()), whole);
        // start request: whole length, no text
        ASSERT_FALSE(service.seen.empty());
        EXPECT_EQ(service.seen[0].data, (std::vector<uint8_t>{0, 70, 0, 0, 0, 0}));
    }
}

TEST_F(KcsPtTest, EmptyTextAndEmptyReply) {
    char reply[8] = {};
    ASSERT_EQ(KcsPtQelProcessCmd(&table, "", reply, sizeof(reply) - 1), 0u);
    EXPECT_STREQ(reply, " ");
    EXPECT_EQ(service.Chunks(0, false), (Chunks{{0, 0}}));
    EXPECT_TRUE(service.Chunks(1, true).empty());
}

TEST_F(KcsPtTest, ReplyLongerThanTheBufferIsAFailure) {
    service.reply.assign(40, 'r');
    char reply[48];
    std::memset(reply, 0, sizeof(reply));
    EXPECT_EQ(KcsPtQelProcessCmd(&table, "toskel getversion", reply, 39), 11u);
    EXPECT_EQ(reply[0], '\0') << "nothing is written";
    EXPECT_TRUE(service.Chunks(1, true).empty());
    // exactly the capacity fits
    service = Service{};
    service.reply.assign(39, 'r');
    EXPECT_EQ(KcsPtQelProcessCmd(&table, "toskel getversion", reply, 39), 0u);
}

TEST_F(KcsPtTest, StartOfAnExchange) {
    struct Case {
        std::deque<std::pair<uint8_t, uint8_t>> answers;
        QelIpmiStatus result;
        size_t sleeps;
        size_t starts;
    };
    std::deque<std::pair<uint8_t, uint8_t>> noId(40, {0, 0});
    const Case cases[] = {
        {{{0xC0, 0}, {0xC0, 0}, {0xC0, 0}}, 0xC0, 3, 3}, // busy three times: the status byte
        {{{0xFF, 0}, {0xFF, 0}, {0xFF, 0}}, 0xFF, 3, 3},
        {{{0xC0, 0}, {0xC0, 0}, {0xC0, 9}}, 0, 3, 3}, // the third busy answer brings an ID
        {{{0xC0, 0}, {0x00, 9}}, 0, 1, 2},            // busy once, then accepted
        {{{0x00, 0}, {0x42, 0}, {0x00, 5}}, 0, 0, 3}, // no ID / odd status: at once, not counted
        {noId, 11, 0, 30},                            // never an ID: bounded
    };
    for (const Case &c : cases) {
        service = Service{};
        service.startAnswers = c.answers;
        g_sleeps.clear();
        char reply[64] = {};
        service.reply.assign(4, 'x');
        EXPECT_EQ(KcsPtQelProcessCmd(&table, "toskel getled", reply, 63), c.result);
        EXPECT_EQ(g_sleeps.size(), c.sleeps);
        for (unsigned ms : g_sleeps) {
            EXPECT_EQ(ms, 1000u);
        }
        size_t starts = 0;
        for (const Seen &s : service.seen) {
            starts += (s.sub == 0 && s.data[5] == 0) ? 1 : 0;
        }
        EXPECT_EQ(starts, c.starts);
    }
}

TEST_F(KcsPtTest, PollingWhileTheCommandRuns) {
    service.workingPolls = 3;
    service.reply.assign(5, 'v');
    char reply[16] = {};
    ASSERT_EQ(KcsPtQelProcessCmd(&table, "toskel getversion", reply, 15), 0u);
    EXPECT_EQ(g_sleeps, (std::vector<unsigned>{100, 100, 100}));

    // a service that never finishes: 1200 polls, then 11
    service = Service{};
    service.alwaysWorking = true;
    g_sleeps.clear();
    EXPECT_EQ(KcsPtQelProcessCmd(&table, "toskel getversion", reply, 15), 11u);
    size_t polls = 0;
    for (const Seen &s : service.seen) {
        polls += s.sub == 1 ? 1 : 0;
    }
    EXPECT_EQ(polls, 1200u);
    EXPECT_EQ(g_sleeps.size(), 1200u);
}

TEST_F(KcsPtTest, AnswerToAChunkStillWorkingStopsTheText) {
    service.chunkStatus = 0x7E;
    service.reply.assign(3, 'o');
    char reply[8] = {};
    ASSERT_EQ(KcsPtQelProcessCmd(&table, std::string(70, 'c').c_str(), reply, 7), 0u);
    EXPECT_EQ(service.Chunks(0, false), (Chunks{{32, 0}}));
}

TEST_F(KcsPtTest, FailedCallsEndTheExchange) {
    // request 0 start, 1 the only chunk, 2 poll, 3 read
    for (int failAt : {0, 1, 3}) {
        service = Service{};
        service.failAt = failAt;
        service.reply.assign(5, 'v');
        char reply[16] = {};
        EXPECT_EQ(KcsPtQelProcessCmd(&table, "toskel getversion", reply, 15), 11u) << failAt;
    }
    // a failed poll is retried a second later
    service = Service{};
    service.failAt = 2;
    service.reply.assign(5, 'v');
    g_sleeps.clear();
    char reply[16] = {};
    EXPECT_EQ(KcsPtQelProcessCmd(&table, "toskel getversion", reply, 15), 0u);
    EXPECT_EQ(g_sleeps, (std::vector<unsigned>{1000}));
}

TEST_F(KcsPtTest, FileToTheController) {
    struct Case {
        size_t size;
        Chunks dataAndEnd; // data requests, then the end request
        uint8_t firstLength;
    };
    const Case cases[] = {
        {10, {{0, 10}, {0, 10}}, 10},
        {0, {{0, 0}, {0, 0}}, 0},
        {70, {{31, 31}, {8, 62}, {8, 70}}, 31},
    };
    for (const Case &c : cases) {
        service = Service{};
        std::vector<uint8_t> file(c.size);
        for (size_t i = 0; i < c.size; ++i) {
            file[i] = static_cast<uint8_t>(i * 7);
        }
        ASSERT_EQ(KcsPtQelTransferFile(&table, file.data(), 2, static_cast<uint32_t>(c.size)), 0u);
        EXPECT_EQ(service.fileIn, file);
        ASSERT_FALSE(service.seen.empty());
        EXPECT_EQ(service.seen[0].data[2], 2 * 8);
        EXPECT_EQ(service.seen[0].data[3], c.firstLength);
        EXPECT_EQ(service.Chunks(2, false), c.dataAndEnd) << c.size;
        for (size_t i = 1; i < service.seen.size(); ++i) {
            EXPECT_EQ(service.seen[i].data[2], i + 1 == service.seen.size() ? 2 * 8 + 6 : 2 * 8 + 4);
        }
    }
}

TEST_F(KcsPtTest, FileFromTheController) {
    struct Case {
        size_t size;
        Chunks readsAndEnd;
    };
    const Case cases[] = {
        {60, {{29, 0}, {29, 28}, {2, 57}, {2, 57}}},
        {61, {{29, 0}, {29, 28}, {3, 57}, {3, 57}}}, // 60 characters and the service's NUL
        {0, {{0, 0}, {0, 0}}},
    };
    for (const Case &c : cases) {
        service = Service{};
        for (size_t i = 0; i < c.size; ++i) {
            service.fileOut.push_back(static_cast<uint8_t>('A' + i % 26));
        }
        std::vector<uint8_t> buffer(100, 0);
        ASSERT_EQ(KcsPtQelReceiveFile(&table, buffer.data(), 6, 99), 0u);
        EXPECT_EQ(service.Chunks(2, false), c.readsAndEnd) << c.size;
        EXPECT_EQ(service.seen[0].data[2], 6 * 8 + 1);
        EXPECT_EQ(service.seen.back().data[2], 6 * 8 + 7);
        const size_t whole = c.size > 29 ? c.size - 1 : c.size;
        EXPECT_TRUE(
            std::equal(service.fileOut.begin(), service.fileOut.begin() + static_cast<long>(whole), buffer.begin()));
    }
    // a file longer than the buffer is refused before any chunk is asked for
    service = Service{};
    service.fileOut.assign(50, 'Z');
    std::vector<uint8_t> small(41, 0);
    EXPECT_EQ(KcsPtQelReceiveFile(&table, small.data(), 0, 40), 11u);
    EXPECT_EQ(small[0], 0);
    EXPECT_TRUE(service.Chunks(2, false).empty());
}

TEST_F(KcsPtTest, DebugDumpsCarryNoTextReplyOrFileByte) {
    // 0x5A ('Z') and 0x5B ('[') never stand in a header of this exchange
    KcsPtSetDebug(&table);
    service.reply.assign(40, '[');
    service.fileOut.assign(40, '[');
    TraceLogSetLevel(TRACE_ALL);
    TraceLogSetComponent(-1);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    testing::internal::CaptureStdout();
    char reply[64] = {};
    const std::string secret = "toskel config -g cfgUserAdmin -o cfgUserAdminPassword ZZZZZZZZ";
    EXPECT_EQ(KcsPtQelProcessCmd(&table, secret.c_str(), reply, 63), 0u);
    const std::vector<uint8_t> key(40, 0x5A);
    EXPECT_EQ(KcsPtQelTransferFile(&table, key.data(), 2, 40), 0u);
    uint8_t file[64] = {};
    EXPECT_EQ(KcsPtQelReceiveFile(&table, file, 0, 63), 0u);
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    TraceLogSetLevel(0);
    EXPECT_NE(out.find("Request data = "), std::string::npos);
    EXPECT_NE(out.find("Response data = "), std::string::npos);
    EXPECT_EQ(out.find(" 5a"), std::string::npos) << out;
    EXPECT_EQ(out.find(" 5b"), std::string::npos);
    EXPECT_EQ(out.find("ZZZZ"), std::string::npos);
    EXPECT_EQ(out.find("[[[["), std::string::npos);
    EXPECT_EQ(out.find("cfgUserAdminPassword"), std::string::npos);
}

} // namespace
