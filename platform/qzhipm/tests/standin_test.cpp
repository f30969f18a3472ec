// The stand-in host library, loaded with dlopen by name as the product loads it.
#include "standin_helpers.h"

#include "qeltest/files.h"

#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using qeltest::ReadFile;

Bytes Str(const std::string &s) {
    return Bytes(s.begin(), s.end());
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes S8(const std::string &s) {
    return Cat({Bytes{static_cast<uint8_t>(s.size())}, Str(s)});
}

} // namespace

// ---- binding ----

TEST_F(StandIn, ExportsAllFiftyFourEntryPoints) {
    ASSERT_EQ(BindingOrder().size(), 54u);
    for (const auto &name : BindingOrder())
        EXPECT_NE(dlsym(lib_, name.c_str()), nullptr) << name;
    Dl_info info{};
    ASSERT_NE(dladdr(dlsym(lib_, "QZHIPMCommand"), &info), 0);
    EXPECT_NE(std::string(info.dli_fname).find("libqzhipm.so.8"), std::string::npos);
}

TEST_F(StandIn, VariantsLackExactlyTheirEntryPoint) {
    for (const char *missing : {"QZHIPMSetChannelSecurityKeys", "QZHIPMCommandRetry"}) {
        std::string path = std::string(QEL_LIB_DIR) + "/variants/no-" + missing + "/libqzhipm.so.8";
        void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(h, nullptr) << dlerror();
        for (const auto &name : BindingOrder()) {
            dlerror();
            void *p = dlsym(h, name.c_str());
            if (name == missing)
                EXPECT_TRUE(p == nullptr && dlerror() != nullptr) << name;
            else
                EXPECT_NE(p, nullptr) << path << ": " << name;
        }
        dlclose(h);
    }
}

// ---- extended configuration ----

TEST_F(StandIn, ExtendedConfigReadsInChunksHonouringOffsetAndCount) {
    uint32_t st = 1;
    uint8_t *h = ExtGet(5, 0, 0, 5, st);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(st, 0u);
    // [n][total length LE][header byte][mask]: SNMP = enabled, "public", ""
    EXPECT_EQ(HexOf(h, 6), "050e00010000");
    Free(h);

    Bytes payload;
    ASSERT_TRUE(ExtReadAll(5, 0, payload, st));
    EXPECT_EQ(payload, Cat({Bytes{1}, S8("public"), Bytes{0}}));

    // a chunk in the middle, and a count past the end is cut to what is left
    uint8_t *a = ExtGet(5, 0, 7, 3, st);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(HexOf(a, 4), "03707562"); // "pub"
    Free(a);
    a = ExtGet(5, 0, 11, 16, st);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[0], 3); // the image is 14 bytes
    Free(a);
    a = ExtGet(5, 0, 14, 16, st);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[0], 0);
    Free(a);

    struct Bad {
        uint8_t token, index;
        uint16_t offset;
        uint8_t count, rs;
        uint32_t status;
    } bad[] = {
        {5, 0, 0, 17, 0x20, 0x10CC}, // more than 16 bytes per request
        {5, 0, 15, 1, 0x20, 0x10C9}, // offset past the image
        {8, 0, 0, 5, 0x20, 0x10CC},  // e-mail alerts are 1-4
        {99, 0, 0, 5, 0x20, 0x10CC}, // unknown token
        {22, 1, 0, 5, 0x20, 0x10CB}, // no server certificate yet
        {22, 7, 0, 5, 0x20, 0x10CB}, // private key is never handed out
        {5, 0, 0, 5, 0x26, 3},       // no controller at 0x26
    };
    for (const auto &b : bad) {
        st = 0;
        uint8_t *p = ExtGet(b.token, b.index, b.offset, b.count, st, b.rs);
        EXPECT_EQ(p, nullptr) << int(b.token);
        EXPECT_EQ(st, b.status) << "token " << int(b.token) << " offset " << b.offset;
    }
}

TEST_F(StandIn, EveryGroupReadsAsAWellFormedImage) {
    // header total = 5 + payload, and the payload fits the host's record
    struct {
        uint8_t token, index;
        size_t record;
    } groups[] = {{1, 0, 49},     {2, 0, 6},      {3, 0, 36},    {4, 2, 4},     {5, 0, 67},    {6, 0, 333},
                  {7, 0, 2324},   {8, 1, 99},     {9, 0, 1551},  {10, 0, 9},    {11, 0, 10},   {12, 0, 11},
                  {13, 0, 12},    {14, 0, 526},   {15, 0, 377},  {16, 0, 387},  {17, 0, 179},  {18, 0, 525},
                  {19, 0, 19},    {24, 0, 277},   {25, 0, 5},    {27, 5, 518},  {29, 0, 2},    {30, 0, 2},
                  {32, 0, 812},   {33, 16, 123},  {34, 4, 70},   {35, 0, 82},   {36, 40, 257}, {37, 0, 2},
                  {39, 0, 1028},  {40, 0, 1545},  {41, 0, 3344}, {42, 1, 1031}, {43, 2, 4109}, {45, 0, 517},
                  {21, 1, 65535}, {23, 0, 10048}, {26, 0, 1},    {240, 0, 251}, {241, 0, 16}};
    for (const auto &g : groups) {
        Bytes payload;
        uint32_t st = 1;
        ASSERT_TRUE(ExtReadAll(g.token, g.index, payload, st)) << "token " << int(g.token) << " status " << st;
        EXPECT_LE(payload.size(), g.record) << "token " << int(g.token);
    }
    Bytes p;
    uint32_t st = 0;
    ASSERT_TRUE(ExtReadAll(2, 0, p, st));
    EXPECT_EQ(p.size(), 6u); // fixed groups travel whole
    ASSERT_TRUE(ExtReadAll(32, 0, p, st));
    // empty strings travel as their length byte only; the link-local address has 7 characters
    EXPECT_EQ(p.size(), 5u + (1 + 7) + 4 + 16 + 13 * 2);
    ASSERT_TRUE(ExtReadAll(241, 0, p, st));
    EXPECT_EQ(HexOf(p.data(), 4), "09000640"); // no update in progress
}

TEST_F(StandIn, MaskedWritesTakeOnlyTheSelectedFields) {
    struct Case {
        const char *what;
        uint8_t token, index;
        uint16_t mask;
        Bytes payload;
        std::vector<std::pair<std::string, std::string>> expect; // tool "ext" lines
    } cases[] = {
        {"fixed group, one bit",
         2,
         0,
         0x10,
         Bytes{0, 0, 0, 3, 0, 0},
         {{"Enabled", "0"}, {"Mode", "0"}, {"Duplex", "1"}}},
        {"compact group, domain only",
         6,
         0,
         0x40,
         Cat({Bytes(10, 0), Bytes{0}, Bytes{0}, S8("example.com")}),
         {{"DomainName", "example.com"}, {"QelName", "qel-emulated"}, {"DhcpEnabled", "0"}}},
        {"compact group, two fields",
         6,
         0,
         0x12,
         Cat({Bytes{0, 10, 0, 0, 1, 0, 0, 0, 0, 0}, S8("bmc7"), Bytes{0}, Bytes{0}}),
         {{"Server1", "10.0.0.1"}, {"QelName", "bmc7"}, {"Server2", "192.168.0.3"}}},
        {"indexed group keeps other indexes",
         27,
         3,
         0x04,
         Cat({Bytes{0}, Bytes{0}, Bytes{0xFF, 1, 0, 0}}),
         {{"RoleGroupPrivilge", "511"}, {"RoleGroupName", ""}}},
        {"16-bit text length",
         40,
         0,
         0x08,
         Cat({Bytes{0, 0, 0}, Bytes{0, 0}, Bytes{4, 0}, Str("logs"), Bytes{0, 0}}),
         {{"Server2", "logs"}, {"Port", "514"}}},
        {"ipv6: read-only fields are not taken",
         32,
         0,
         0x21,
         Cat({Bytes{1}, Bytes{0}, Bytes{0}, Bytes{0, 0}, S8("fe80::99"), Bytes{0}, Bytes{0}, Bytes{0}, Bytes{0},
              Bytes(6, 0)}),
         {{"Enabled", "1"}, {"LinkLocalAddress", "fe80::2"}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ExtSet(c.token, c.index, c.mask, c.payload), 0u) << c.what;
        std::string out = "\n" + ToolOut("ext " + std::to_string(c.token) + " " + std::to_string(c.index)) + "\n";
        for (const auto &[field, value] : c.expect)
            EXPECT_NE(out.find("\n" + field + " = " + value + "\n"), std::string::npos)
                << c.what << ": " << field << "\n"
                << out;
    }
    // a directory-service password reaches the model but not the journal
    Bytes ldap = Cat({Bytes{0}, Bytes{0, 0}, Bytes{0, 0}, Bytes{0}, Bytes{0}, Bytes{0}, Bytes{0}, Bytes{0},
                      S8("Bind-Secret"), Bytes{0, 0}, Bytes{0}});
    EXPECT_EQ(ExtSet(41, 0, 0x100, ldap), 0u);
    EXPECT_EQ(ToolOut("get --reveal ext.41.0.BindPassword"), "Bind-Secret");
    std::string journal = ReadFile(dir_ + "/journal");
    EXPECT_EQ(journal.find(HexOf(reinterpret_cast<const uint8_t *>("Bind-Secret"), 11)), std::string::npos);
    EXPECT_NE(journal.find("0b**********************"), std::string::npos) << "length shown, characters masked";
    // another index of the indexed group is untouched
    EXPECT_EQ(ToolOut("get ext.27.2.RoleGroupPrivilge"), "0");
    // the merged record reads back through the chunked read
    Bytes p;
    uint32_t st = 1;
    ASSERT_TRUE(ExtReadAll(6, 0, p, st));
    // (Server2 and the registration flag keep their factory values)
    EXPECT_EQ(p, Cat({Bytes{0, 10, 0, 0, 1, 192, 168, 0, 3, 1}, S8("bmc7"), Bytes{0}, S8("example.com")}));
}

TEST_F(StandIn, RefusedWritesChangeNothing) {
    struct Case {
        const char *what;
        uint8_t token, index;
        uint16_t mask;
        Bytes payload;
        uint32_t status;
    } cases[] = {
        {"image shorter than its fields", 2, 0, 0x01, Bytes{1, 1, 1}, 0x10C7},
        {"bytes after the last field", 37, 0, 0x01, Bytes{1, 1, 1}, 0x10C7},
        {"text over its capacity", 35, 0, 0x01, S8(std::string(82, 'u')), 0x10CC},
        {"read-only group", 15, 0, 0x01, Bytes(10, 0), 0x10CC},
        {"index out of range", 36, 41, 0x01, S8("x"), 0x10CC},
        {"unknown action", 20, 0, 0x01, Bytes{13}, 0x10CC},
        {"SSH key delete of key 5", 43, 2, 0x01, Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0}, 0x1082},
        {"SSH key too long", 43, 2, 0x02, Cat({Bytes{0, 0x02, 0x04}, Bytes(1026, 'k'), Bytes{0, 0, 0, 0, 0, 0}}),
         0x1083},
    };
    ASSERT_EQ(Tool("show"), 0);
    std::string before = ReadFile(dir_ + "/state");
    ASSERT_FALSE(before.empty());
    for (const auto &c : cases)
        EXPECT_EQ(ExtSet(c.token, c.index, c.mask, c.payload), c.status) << c.what;
    EXPECT_EQ(ExtSet(2, 0, 0x01, Bytes(6, 0), 0x26), QZHIPM_STATUS_TIMEOUT);
    EXPECT_EQ(ReadFile(dir_ + "/state"), before);

    // a header whose length disagrees with the image
    static const uint8_t iana[3] = {0xA2, 0x02, 0x00};
    uint8_t image[] = {9, 0, 1, 1, 0, 0};
    uint16_t unused = 0;
    EXPECT_EQ(Sym<PFN_QZHIPMSetQELExtendedConfigParameter>("QZHIPMSetQELExtendedConfigParameter")(
                  0, 0, 0xB8, 0x20, iana, 0, 37, 0, 0, sizeof image, &unused, 0, image, QZHIPM_TIMEOUT),
              0x10C7u);
}

TEST_F(StandIn, ControllerActionsAndBlobs) {
    Bytes log;
    uint32_t st = 1;
    ASSERT_TRUE(ExtReadAll(21, 1, log, st));
    EXPECT_NE(std::string(log.begin(), log.end()).find("controller started\n"), std::string::npos);
    // the action image on the wire: 06 00 01 01 00 code
    EXPECT_EQ(ExtSet(20, 0, 0x01, Bytes{5}), 0u);
    ASSERT_TRUE(ExtReadAll(21, 1, log, st));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ToolOut("get action.last"), "5 0");
    EXPECT_EQ(ExtSet(20, 0, 0x01, Bytes{9}), 0x10CCu) << "test e-mail needs an alert 1-4";
    EXPECT_EQ(ExtSet(20, 3, 0x01, Bytes{9}), 0u);

    // CSR: none, then generated from the subject group
    Bytes csr;
    ASSERT_TRUE(ExtReadAll(22, 4, csr, st));
    EXPECT_EQ(csr, Bytes{14});
    ASSERT_EQ(ExtSet(9, 0, 0x02, Cat({Bytes(4, 0), S8("host.example"), Bytes(6, 0)})), 0u);
    EXPECT_EQ(ExtSet(20, 0, 0x01, Bytes{10}), 0u);
    for (int busy = 0; busy < 2; ++busy) { // in progress for two status reads
        ASSERT_TRUE(ExtReadAll(22, 4, csr, st));
        EXPECT_EQ(csr, Bytes{12});
    }
    ASSERT_TRUE(ExtReadAll(22, 4, csr, st));
    EXPECT_EQ(csr, Bytes{0});
    ASSERT_TRUE(ExtReadAll(22, 3, csr, st));
    EXPECT_NE(std::string(csr.begin(), csr.end()).find("BEGIN CERTIFICATE REQUEST"), std::string::npos);

    // a certificate of 1000 bytes reads back whole; its view is text
    std::string cert(1000, 'c');
    ASSERT_EQ(ExtSet(22, 2, 0x01, Str(cert)), 0u);
    Bytes back;
    ASSERT_TRUE(ExtReadAll(22, 2, back, st));
    EXPECT_EQ(std::string(back.begin(), back.end()), cert);
    ASSERT_TRUE(ExtReadAll(22, 6, back, st));
    EXPECT_NE(std::string(back.begin(), back.end()).find("1000 bytes"), std::string::npos);

    // a private key is masked by show, journalled as its length and never read back
    ASSERT_EQ(ExtSet(22, 7, 0x01, Str("-----BEGIN PRIVATE KEY-----SECRETKEYBYTES")), 0u);
    EXPECT_EQ(ToolOut("show").find("SECRETKEYBYTES"), std::string::npos);
    EXPECT_FALSE(ExtReadAll(22, 7, back, st));
    const std::string keyBytes = "-----BEGIN PRIVATE KEY-----SECRETKEYBYTES";
    std::string keyHex;
    for (unsigned char c : keyBytes) {
        static const char digits[] = "0123456789abcdef";
        keyHex += digits[c >> 4];
        keyHex += digits[c & 15];
    }
    EXPECT_EQ(ToolOut("get --reveal blob.22.7"), keyHex);
    EXPECT_EQ(ReadFile(dir_ + "/journal").find("SECRETKEYBYTES"), std::string::npos);
}

TEST_F(StandIn, SshKeysUploadAndDelete) {
    // key 3 of user 2: lead 0, zero lengths for keys 1 and 2, then the key, zero for key 4
    const std::string key = "ssh-ed25519 " + std::string(78, 'A') + " user@host";
    ASSERT_EQ(key.size(), 100u);
    Bytes up = Cat({Bytes{0, 0, 0, 0, 0, 100, 0}, Str(key), Bytes{0, 0}});
    ASSERT_EQ(up.size(), 109u);
    ASSERT_EQ(ExtSet(43, 2, 0x08, up), 0u);
    Bytes p;
    uint32_t st = 1;
    ASSERT_TRUE(ExtReadAll(43, 2, p, st));
    EXPECT_EQ(p, up);
    ASSERT_EQ(ExtSet(43, 2, 0x01, Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0}), 0u);
    ASSERT_TRUE(ExtReadAll(43, 2, p, st));
    EXPECT_EQ(p, Bytes(9, 0));
}

TEST_F(StandIn, SessionCloseByIdAndName) {
    // two sessions: id 7 user "root", id 9 user "ops"
    Bytes rows = Cat({Bytes{1, 0, 0, 0, 0, 10, 0, 0, 1, 0}, S8("root"), S8(""), Bytes{7, 0},
                      Bytes{2, 0, 0, 0, 0, 10, 0, 0, 2, 0}, S8("ops"), S8(""), Bytes{9, 0}});
    ASSERT_EQ(Tool("set sessions.rows " + HexOf(rows.data(), rows.size())), 0);
    Bytes p;
    uint32_t st = 1;
    ASSERT_TRUE(ExtReadAll(23, 0, p, st));
    EXPECT_EQ(p, rows);
    EXPECT_EQ(ExtSet(46, 0, 0x01, Cat({Bytes{0, 0}, S8("ops")})), 0u);
    EXPECT_EQ(ExtSet(46, 0, 0x01, Bytes{8, 0, 0}), 0x10CBu) << "no session 8";
    EXPECT_EQ(ExtSet(46, 0, 0x01, Bytes{7, 0, 0}), 0u);
    ASSERT_TRUE(ExtReadAll(23, 0, p, st));
    EXPECT_TRUE(p.empty());
}

// ---- SEL and SDR ----

TEST_F(StandIn, SelCountIndexTimeAndClear) {
    auto count = Sym<PFN_QZHIPMGetNumSELEntries>("QZHIPMGetNumSELEntries");
    auto byIndex = Sym<PFN_QZHIPMGetSELEntryByIndex>("QZHIPMGetSELEntryByIndex");
    auto clear = Sym<PFN_QZHIPMClearSEL>("QZHIPMClearSEL");
    ASSERT_EQ(Tool("sel add 0000020000006020000410726f02ffff"), 0);
    EXPECT_EQ(count(), 3);
    uint8_t *r = byIndex(2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(HexOf(r, 16), "0300020000006020000410726f02ffff"); // record id assigned
    Free(r);
    EXPECT_EQ(byIndex(3), nullptr);

    uint32_t st = 1;
    auto setTime = Sym<PFN_QZHIPMSetSELTime>("QZHIPMSetSELTime");
    EXPECT_EQ(setTime(0, 1000000, QZHIPM_TIMEOUT), 0u);
    uint8_t *t = Sym<PFN_QZHIPMGetSELTime>("QZHIPMGetSELTime")(0, &st, QZHIPM_TIMEOUT);
    ASSERT_NE(t, nullptr);
    uint32_t secs = static_cast<uint32_t>(t[0] | t[1] << 8 | t[2] << 16 | static_cast<uint32_t>(t[3]) << 24);
    EXPECT_GE(secs, 1000000u);
    EXPECT_LT(secs, 1000000u + 60);
    Free(t);

    uint8_t result = 0;
    EXPECT_NE(clear(0x55, &result), 0u);
    EXPECT_NE(result, 0);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(clear(0xAA, &result), 0u);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(count(), 0);
}

// An attached cache answers from the records of its attach while the state
// changes behind it; a detached one sees the change at once.  Faults reach
// every record and count call, attached or not.
TEST_F(StandIn, CachesAnswerFromTheirSnapshotAndTakeFaults) {
    auto count = Sym<PFN_QZHIPMGetNumSELEntries>("QZHIPMGetNumSELEntries");
    auto byIndex = Sym<PFN_QZHIPMGetSELEntryByIndex>("QZHIPMGetSELEntryByIndex");
    auto sdrCount = Sym<PFN_QZHIPMGetNumSDREntries>("QZHIPMGetNumSDREntries");
    ASSERT_EQ(count(), 2);
    ASSERT_EQ(Sym<PFN_QZHIPMSELCacheAttach>("QZHIPMSELCacheAttach")(), 0u);
    ASSERT_EQ(Sym<PFN_QZHIPMSDRCacheAttach>("QZHIPMSDRCacheAttach")(), 0u);
    ASSERT_EQ(Tool("sel add 0000020000006020000410726f02ffff"), 0);
    ASSERT_EQ(Tool("sdr add 0000511112200000000010000701c0c7467275204c6f63"), 0);
    EXPECT_EQ(count(), 2) << "the snapshot of the attach";
    EXPECT_EQ(byIndex(2), nullptr);
    EXPECT_EQ(sdrCount(), 3);

    ASSERT_EQ(Tool("fault add QZHIPMGetSELEntryByIndex timeout --match 1"), 0);
    ASSERT_EQ(Tool("fault add QZHIPMGetNumSDREntries status --value 7"), 0);
    uint8_t *r = byIndex(0);
    EXPECT_NE(r, nullptr);
    Free(r);
    EXPECT_EQ(byIndex(1), nullptr) << "the fault aimed at index 1";
    EXPECT_EQ(sdrCount(), 7);
    EXPECT_EQ(sdrCount(), 3);
    r = byIndex(1);
    EXPECT_NE(r, nullptr) << "one call took the fault";
    Free(r);

    Sym<PFN_QZHIPMSELCacheDetach>("QZHIPMSELCacheDetach")();
    Sym<PFN_QZHIPMSDRCacheDetach>("QZHIPMSDRCacheDetach")();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(sdrCount(), 4);
    for (const char *entry : {"QZHIPMGetSDRHandleList", "QZHIPMGetSDR", "QZHIPMGetSDRByIndex"}) {
        ASSERT_EQ(Tool(std::string("fault add ") + entry + " null"), 0);
    }
    EXPECT_EQ(Sym<PFN_QZHIPMGetSDRHandleList>("QZHIPMGetSDRHandleList")(), nullptr);
    EXPECT_EQ(Sym<PFN_QZHIPMGetSDR>("QZHIPMGetSDR")(1), nullptr);
    EXPECT_EQ(Sym<PFN_QZHIPMGetSDRByIndex>("QZHIPMGetSDRByIndex")(0), nullptr);
    ASSERT_EQ(Tool("fault add QZHIPMSELCacheAttach timeout --value 0x10C3"), 0);
    ASSERT_EQ(Tool("fault add QZHIPMGetBMCSlaveAddress null"), 0);
    EXPECT_EQ(Sym<PFN_QZHIPMSELCacheAttach>("QZHIPMSELCacheAttach")(), 0x10C3u);
    EXPECT_EQ(Sym<PFN_QZHIPMGetBMCSlaveAddress>("QZHIPMGetBMCSlaveAddress")(), 0);
    EXPECT_EQ(Sym<PFN_QZHIPMGetBMCSlaveAddress>("QZHIPMGetBMCSlaveAddress")(), 0x20);
}

TEST_F(StandIn, SdrHandleListRecordsByHandleAndIndex) {
    ASSERT_EQ(Tool("sdr add 0000511112200000000010000701c0c7467275204c6f63"), 0);
    uint16_t n = Sym<PFN_QZHIPMGetNumSDREntries>("QZHIPMGetNumSDREntries")();
    ASSERT_EQ(n, 4);
    uint8_t *list = Sym<PFN_QZHIPMGetSDRHandleList>("QZHIPMGetSDRHandleList")();
    ASSERT_NE(list, nullptr);
    std::vector<uint16_t> handles;
    for (int i = 0; i < n; ++i)
        handles.push_back(static_cast<uint16_t>(list[4 + 2 * i] | list[5 + 2 * i] << 8));
    Free(list);
    EXPECT_EQ(handles, (std::vector<uint16_t>{1, 2, 3, 4}));
    // record types in the default repository: full, compact, FRU locator
    auto byHandle = Sym<PFN_QZHIPMGetSDR>("QZHIPMGetSDR");
    const uint8_t types[] = {0x01, 0x02, 0x11, 0x11};
    for (int i = 0; i < n; ++i) {
        uint8_t *r = byHandle(handles[i]);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r[3], types[i]);
        Free(r);
    }
    EXPECT_EQ(byHandle(0x99), nullptr);
    auto byIndex = Sym<PFN_QZHIPMGetSDRByIndex>("QZHIPMGetSDRByIndex");
    uint8_t *r = byIndex(3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r[0], 4);
    Free(r);
    EXPECT_EQ(byIndex(4), nullptr);
}

// ---- users, channels ----

TEST_F(StandIn, UserNamesPasswordsAndAccess) {
    auto setName = Sym<PFN_QZHIPMSetUserName>("QZHIPMSetUserName");
    auto getName = Sym<PFN_QZHIPMGetUserName>("QZHIPMGetUserName");
    auto setPw = Sym<PFN_QZHIPMSetUserPassword>("QZHIPMSetUserPassword");
    auto getAccess = Sym<PFN_QZHIPMGetUserAccessInfo>("QZHIPMGetUserAccessInfo");
    uint8_t name[16] = "operator";
    ASSERT_EQ(setName(0, 5, name, QZHIPM_TIMEOUT), 0u);
    uint32_t st = 1;
    uint8_t *n = getName(0, 5, &st, QZHIPM_TIMEOUT);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(n), 8), "operator");
    EXPECT_EQ(n[8], 0);
    Free(n);
    EXPECT_EQ(getName(0, 17, &st, QZHIPM_TIMEOUT), nullptr);
    EXPECT_EQ(st, 0x10CCu);

    uint8_t pw16[16] = "Secret-Pass-16";
    uint8_t pw20[20] = "Long-Secret-Pass-20";
    uint8_t wrong[16] = "Wrong";
    struct {
        uint8_t uid, op, len;
        const uint8_t *buf;
        uint32_t status;
    } steps[] = {
        {5, 3, 16, pw16, 0x1080},        // nothing set yet
        {5, 2, 16, pw16, 0},             // set, 16-byte form
        {5, 3, 16, pw16, 0},             // test: match
        {5, 3, 16, wrong, 0x1080},       // test: mismatch
        {5 | 0x80, 3, 20, pw20, 0x1081}, // test in the other form
        {5, 2, 20, pw16, 0x10C7},        // length does not fit the form
        {6 | 0x80, 2, 20, pw20, 0},      // set, 20-byte form
        {6 | 0x80, 3, 20, pw20, 0},
    };
    for (const auto &s : steps)
        EXPECT_EQ(setPw(0, s.uid, s.op, s.len, s.buf, QZHIPM_TIMEOUT), s.status)
            << "uid " << int(s.uid) << " op " << int(s.op);
    // the password itself is stored and journalled nowhere
    for (const char *file : {"/state", "/journal"}) {
        std::string text = ReadFile(dir_ + file);
        EXPECT_EQ(text.find("Secret-Pass"), std::string::npos) << file;
        EXPECT_EQ(text.find(HexOf(pw16, 6)), std::string::npos) << file;
    }

    // enable / disable show in byte 1 bits 7-6 of the user access answer
    ASSERT_EQ(setPw(0, 5, 1, 0, nullptr, QZHIPM_TIMEOUT), 0u);
    uint8_t *a = getAccess(0, 1, 5, &st, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[1] & 0xC0, 0x40);
    Free(a);
    ASSERT_EQ(setPw(0, 5, 0, 0, nullptr, QZHIPM_TIMEOUT), 0u);
    a = getAccess(0, 1, 5, &st, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[1] & 0xC0, 0x80);
    Free(a);

    // user access: messaging and privilege limit on the LAN channel
    auto setAccess = Sym<PFN_QZHIPMSetUserAccessInfo>("QZHIPMSetUserAccessInfo");
    ASSERT_EQ(setAccess(0, 0x80 | 0x10 | 1, 5, 0x03, QZHIPM_TIMEOUT), 0u);
    a = getAccess(0, 1, 5, &st, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[3], 0x13);
    Free(a);
}

TEST_F(StandIn, ChannelDiscoveryAnswers) {
    auto info = Sym<PFN_QZHIPMGetChannelInfo>("QZHIPMGetChannelInfo");
    std::string media;
    for (uint8_t ch = 1; ch <= 7; ++ch) {
        uint32_t st = 1;
        uint8_t *a = info(0, ch, &st, QZHIPM_TIMEOUT);
        if (a) {
            EXPECT_EQ(st, 0u);
            EXPECT_EQ(a[0], ch);
            media += std::to_string(a[1]);
            Free(a);
        } else {
            EXPECT_EQ(st, 0x10CCu);
            media += "-";
        }
    }
    EXPECT_EQ(media, "45-----"); // LAN on 1, serial on 2
    ASSERT_EQ(Tool("set channel.6.info 06040182a202000000"), 0);
    uint32_t st = 1;
    uint8_t *a = info(0, 6, &st, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[1], 4);
    Free(a);
}

TEST_F(StandIn, ChannelAccessNonVolatileAndVolatile) {
    auto get = Sym<PFN_QZHIPMGetChannelAccessInfo>("QZHIPMGetChannelAccessInfo");
    auto set = Sym<PFN_QZHIPMSetChannelAccessInfo>("QZHIPMSetChannelAccessInfo");
    ASSERT_EQ(set(0, 1, 0x40 | 0x20 | 0x02, 0x40 | 0x03, QZHIPM_TIMEOUT), 0u); // nv: alerting off, user level
    uint32_t st = 1;
    uint8_t *nv = get(0, 1, 0x40, &st, QZHIPM_TIMEOUT);
    uint8_t *vol = get(0, 1, 0x80, &st, QZHIPM_TIMEOUT);
    ASSERT_TRUE(nv && vol);
    EXPECT_EQ(HexOf(nv, 2), "2203");
    EXPECT_EQ(HexOf(vol, 2), "0204");
    Free(nv);
    Free(vol);
}

TEST_F(StandIn, LanSerialSolAndPefParameters) {
    auto getLan = Sym<PFN_QZHIPMGetConfigurationParameter>("QZHIPMGetLANConfigurationParameter");
    auto setLan = Sym<PFN_QZHIPMSetConfigurationParameter>("QZHIPMSetLANConfigurationParameter");
    uint32_t st = 1;
    uint8_t ip[4] = {10, 1, 2, 3};
    ASSERT_EQ(setLan(0, 1, 3, ip, 4, QZHIPM_TIMEOUT), 0u);
    uint8_t *a = getLan(0, 1, 3, 0, 0, &st, 5, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(HexOf(a + 1, 4), "0a010203");
    Free(a);
    // destination 3 of parameter 19, selected by its set selector
    uint8_t dest[13] = {3, 0, 0, 192, 168, 9, 9, 1, 2, 3, 4, 5, 6};
    ASSERT_EQ(setLan(0, 1, 19, dest, 13, QZHIPM_TIMEOUT), 0u);
    a = getLan(0, 1, 19, 3, 0, &st, 14, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(HexOf(a + 1, 13), HexOf(dest, 13));
    Free(a);
    EXPECT_EQ(getLan(0, 2, 3, 0, 0, &st, 5, QZHIPM_TIMEOUT), nullptr) << "channel 2 is not a LAN channel";
    EXPECT_EQ(st, 0x10CCu);
    EXPECT_EQ(setLan(0, 1, 3, ip, 3, QZHIPM_TIMEOUT), 0x10C7u);

    auto getSerial = Sym<PFN_QZHIPMGetConfigurationParameter>("QZHIPMGetSerialConfigurationParameter");
    a = getSerial(0, 2, 7, 0, 0, &st, 3, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(HexOf(a + 1, 2), "4009");
    Free(a);
    auto setSol = Sym<PFN_QZHIPMSetConfigurationParameter>("QZHIPMSetSOLConfigurationParameter");
    uint8_t off = 0;
    EXPECT_EQ(setSol(0, 1, 1, &off, 1, QZHIPM_TIMEOUT), 0u);

    auto getPef = Sym<PFN_QZHIPMGetPEFConfiguration>("QZHIPMGetPEFConfiguration");
    auto setPef = Sym<PFN_QZHIPMSetPEFConfiguration>("QZHIPMSetPEFConfiguration");
    a = getPef(0, 6, 39, 0, &st, 22, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[1], 39);
    Bytes entry(a + 1, a + 22);
    Free(a);
    entry[1] = 0x00; // disable filter 39
    EXPECT_EQ(setPef(0, 6, entry.data(), 21, QZHIPM_TIMEOUT), 0u);
    a = getPef(0, 6, 39, 0, &st, 22, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[2], 0x00);
    Free(a);
    EXPECT_EQ(getPef(0, 6, 40, 0, &st, 22, QZHIPM_TIMEOUT), nullptr);
    EXPECT_EQ(st, 0x10C9u);
    auto alert = Sym<PFN_QZHIPMAlertImmediate>("QZHIPMAlertImmediate");
    uint8_t result = 9;
    EXPECT_EQ(alert(1, 3, 0, &result, QZHIPM_TIMEOUT), 0u);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ToolOut("get alert.count"), "1");
}

TEST_F(StandIn, SystemInfoFruSensorAndKeys) {
    auto getSys = Sym<PFN_QZHIPMGetSystemInfoParameter>("QZHIPMGetSystemInfoParameter");
    uint32_t st = 1;
    uint8_t *a = getSys(0, 0, 2, 0, 0, 18, &st, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[1], 0);  // set selector
    EXPECT_EQ(a[3], 13); // "emulated-host"
    EXPECT_EQ(std::string(reinterpret_cast<char *>(a + 4), 13), "emulated-host");
    Free(a);
    // IPv6 destination 2: block 0 and 1 written, read back by destination as block selector
    auto setSys = Sym<PFN_QZHIPMSetSystemInfoParameter>("QZHIPMSetSystemInfoParameter");
    uint8_t b0[] = {0, 2, 0, 20, 0, 0, 0, '2', '0', '0', '1', ':', 'd', 'b', '8', ':', ':', '1'};
    ASSERT_EQ(setSys(0, 0xF0, sizeof b0, b0, QZHIPM_TIMEOUT), 0u);
    a = getSys(0, 0, 0xF0, 0, 2, 19, &st, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(HexOf(a + 1, sizeof b0), HexOf(b0, sizeof b0));
    Free(a);

    a = Sym<PFN_QZHIPMReadFRUData>("QZHIPMReadFRUData")(0x20, 0, 0, 4, 0, &st, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[3] & 0x3F, 16);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(a + 4), 16), "Emulated Systems");
    uint8_t sum = 0;
    for (int i = 0; i < a[1] * 8; ++i)
        sum = static_cast<uint8_t>(sum + a[i]);
    EXPECT_EQ(sum, 0) << "product area checksum";
    Free(a);

    auto sensor = Sym<PFN_QZHIPMGetSensorReading>("QZHIPMGetSensorReading");
    a = sensor(0x20, 0, 0x70, &st, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[2], 0x81);
    Free(a);
    ASSERT_EQ(Tool("type 0x07"), 0);
    a = sensor(0x20, 0, 0x70, &st, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[2], 0x07);
    Free(a);

    auto keys = Sym<PFN_QZHIPMSetChannelSecurityKeys>("QZHIPMSetChannelSecurityKeys");
    uint8_t kg[20];
    for (int i = 0; i < 20; ++i)
        kg[i] = static_cast<uint8_t>(0xA0 + i);
    a = keys(1, 1, 1, kg, 20, &st, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    Free(a);
    a = keys(1, 0, 1, nullptr, 21, &st, QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(HexOf(a + 1, 20), HexOf(kg, 20));
    Free(a);
    EXPECT_EQ(ReadFile(dir_ + "/journal").find(HexOf(kg, 8)), std::string::npos);
    EXPECT_EQ(ToolOut("get kg.1"), "<secret>");
}

// ---- raw requests ----

TEST_F(StandIn, CommandServiceAvailabilitySwitch) {
    RawIpmiCommand r;
    ASSERT_EQ(Raw(0xC0, 0xD2, {3, 2}, 5, r), 1);
    EXPECT_EQ(r.IoctlStatus, 0u);
    EXPECT_EQ(r.Status, 0u);
    EXPECT_EQ(D(r, 1), 0) << "absent by default";
    ASSERT_EQ(Tool("service on"), 0);
    ASSERT_EQ(Raw(0xC0, 0xD2, {3, 2}, 5, r), 1);
    EXPECT_EQ(D(r, 1), 1);
    ASSERT_EQ(Tool("service off"), 0);
    ASSERT_EQ(Raw(0xC0, 0xD2, {0, 4, 0, 0, 0, 0}, 9, r), 1);
    EXPECT_EQ(Cc(r), 0xC1) << "no command service, no exchanges";
}

class CommandService : public StandIn {
protected:
    // Sends a command line and collects the reply as the product does.
    std::string RunLine(const std::string &line, std::vector<std::string> *offsets = nullptr) {
        RawIpmiCommand r;
        Bytes start{0, static_cast<uint8_t>(line.size()), static_cast<uint8_t>(line.size() >> 8), 0, 0, 0};
        EXPECT_EQ(Raw(0xC0, 0xD2, start, 9, r), 1);
        EXPECT_EQ(D(r, 0), 0);
        uint8_t id = D(r, 5);
        EXPECT_NE(id, 0);
        size_t sent = 0;
        do {
            size_t n = std::min<size_t>(32, line.size() - sent);
            Bytes chunk{0, static_cast<uint8_t>(n), 0, static_cast<uint8_t>(sent), static_cast<uint8_t>(sent >> 8), id};
            chunk.insert(chunk.end(), line.begin() + static_cast<long>(sent),
                         line.begin() + static_cast<long>(sent + n));
            EXPECT_EQ(Raw(0xC0, 0xD2, chunk, 9, r), 1);
            sent += n;
        } while (sent < line.size());
        int polls = 0;
        do {
            EXPECT_EQ(Raw(0xC0, 0xD2, {1, 0, 0, 0, 0, id}, 9, r), 1);
        } while (D(r, 0) == 0x7E && ++polls < 10);
        size_t len = static_cast<size_t>(D(r, 1) | D(r, 2) << 8);
        std::string reply(len, '\0');
        size_t counted = 0;
        while (counted < len) {
            size_t off = counted == 0 ? 0 : counted - 1; // the product asks one byte back
            size_t want = std::min<size_t>(30, len - off);
            EXPECT_EQ(Raw(0xC0, 0xD2, {1, static_cast<uint8_t>(want), 0, static_cast<uint8_t>(off), 0, id}, 39, r), 1);
            for (size_t i = 0; i < want; ++i)
                reply[off + i] = static_cast<char>(D(r, 6 + i));
            if (offsets)
                offsets->push_back(std::to_string(off));
            counted += want;
        }
        // The reply length counts the text's terminating NUL.
        if (!reply.empty() && reply.back() == '\0')
            reply.pop_back();
        return reply;
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StandIn::SetUp());
        ASSERT_EQ(Tool("service on"), 0);
    }
};

TEST_F(CommandService, RunsGetconfigAndConfig) {
    EXPECT_EQ(RunLine("toskel getconfig -g cfgKMSProfile -i 1 -o cfgKMSProfileTimeout"), "30\r\n");
    EXPECT_EQ(RunLine("toskel config -g cfgKMSProfile -i 1 -o cfgKMSProfileTimeout \"45\""),
              "Object value modified successfully\r\n");
    EXPECT_EQ(RunLine("toskel getconfig -g cfgKMSProfile -i 1 -o cfgKMSProfileTimeout"), "45\r\n");
    EXPECT_NE(RunLine("toskel getconfig -g cfgKMSProfile -i 1 -o cfgNoSuch").find("Invalid object name"),
              std::string::npos);
    EXPECT_NE(RunLine("toskel getconfig -g cfgLogging -o cfgLoggingSELCircularLogging").find("1\r\n"),
              std::string::npos);
    // a long value travels in several chunks and reads back in several pieces
    std::string value(100, 'v');
    RunLine("toskel config -g cfgQelSecurityData -i 1 -o cfgQelSecCsrCommonName \"" + value + "\"");
    std::vector<std::string> offsets;
    EXPECT_EQ(RunLine("toskel getconfig -g cfgQelSecurityData -i 1 -o cfgQelSecCsrCommonName", &offsets),
              value + "\r\n");
    EXPECT_EQ(offsets, (std::vector<std::string>{"0", "29", "59", "89"}));
    // a password object is kept as a digest and never read back
    ASSERT_EQ(Tool("set pt.cfgUserAdmin.3.cfgUserAdminPassword x"), 0);
    EXPECT_EQ(RunLine("toskel config -g cfgUserAdmin -i 3 -o cfgUserAdminPassword \"Pa55-word\""),
              "Object value modified successfully\r\n");
    EXPECT_EQ(RunLine("toskel getconfig -g cfgUserAdmin -i 3 -o cfgUserAdminPassword"), "\r\n");
    EXPECT_EQ(ReadFile(dir_ + "/state").find("Pa55-word"), std::string::npos);
    EXPECT_EQ(ReadFile(dir_ + "/journal").find("Pa55-word"), std::string::npos);
    // the journal names the command but shows no text bytes
    std::string journal = ToolOut("journal");
    EXPECT_NE(journal.find("# command service ran: toskel config -g cfgQelSecurityData -i 1 -o "
                           "cfgQelSecCsrCommonName <100 bytes>"),
              std::string::npos);
    EXPECT_EQ(journal.find("vvvv"), std::string::npos);
}

TEST_F(CommandService, FilesBothWays) {
    RawIpmiCommand r;
    // send a 10-byte certificate (type 0): first request, an empty data request, the end request
    Bytes first{2, 0, 0, 10, 0, 0, 0};
    Bytes cert = Str("CERT-BYTES");
    first.insert(first.end(), cert.begin(), cert.end());
    ASSERT_EQ(Raw(0xC0, 0xD2, first, 10, r), 1);
    ASSERT_EQ(D(r, 0), 0);
    uint8_t id = D(r, 1);
    ASSERT_EQ(Raw(0xC0, 0xD2, {2, id, 4, 0, 0, 10, 0}, 10, r), 1);
    EXPECT_EQ(D(r, 0), 0);
    ASSERT_EQ(Raw(0xC0, 0xD2, {2, id, 6, 0, 0, 10, 0}, 10, r), 1);
    EXPECT_EQ(D(r, 0), 0);
    // a file from the host is kept by type until a command installs it
    EXPECT_EQ(ToolOut("get ptfile.0"), "CERT-BYTES");

    // receive the server certificate (type 0 from the controller); its length counts the terminator
    ASSERT_EQ(Tool("set blob.22.1 CERT-BYTES"), 0);
    ASSERT_EQ(Raw(0xC0, 0xD2, {2, 0, 1, 0, 0, 0, 0}, 10, r), 1);
    id = D(r, 1);
    size_t len = static_cast<size_t>(D(r, 3) | D(r, 4) << 8);
    ASSERT_EQ(len, 11u);
    ASSERT_EQ(Raw(0xC0, 0xD2, {2, id, 5, 11, 0, 0, 0}, 39, r), 1);
    std::string got;
    for (size_t i = 0; i + 1 < len; ++i)
        got.push_back(static_cast<char>(D(r, 7 + i)));
    EXPECT_EQ(got, "CERT-BYTES");
    EXPECT_EQ(D(r, 7 + 10), 0);
    ASSERT_EQ(Raw(0xC0, 0xD2, {2, id, 7, 11, 0, 0, 0}, 10, r), 1);
    EXPECT_EQ(D(r, 0), 0);
}

TEST_F(StandIn, OemHelpersAnswers) {
    RawIpmiCommand r;
    ASSERT_EQ(Raw(0x18, 0x59, {0, 0xDA, 0, 0, 0, 0}, 5, r), 1);
    EXPECT_EQ(Cc(r), 0);
    EXPECT_EQ(D(r, 1), 16) << "two 8-byte MAC entries";
    ASSERT_EQ(Raw(0x18, 0x59, {0, 0xDA, 0, 0, 0, 16}, 32, r), 1);
    EXPECT_EQ(D(r, 9), 0x10) << "second entry is iSCSI";
    ASSERT_EQ(Raw(0xC0, 0xC9, {1}, 35, r), 1);
    EXPECT_EQ(HexOf(&r.Parameters.IRREx.ReqRspBuffer[5], 6), "001a2b3c4d60");
    // boot flags written then read back
    ASSERT_EQ(Raw(0x00, 0x08, {5, 0x80, 0x08, 0, 0, 0}, 3, r), 1);
    EXPECT_EQ(Cc(r), 0);
    ASSERT_EQ(Raw(0x00, 0x09, {5, 0, 0}, 10, r), 1);
    EXPECT_EQ(HexOf(&r.Parameters.IRREx.ReqRspBuffer[5], 5), "8008000000");
    // redundancy policy
    ASSERT_EQ(Raw(0x18, 0x58, {0xFE, 0, 3, 0, 0, 0}, 3, r), 1);
    ASSERT_EQ(Raw(0x18, 0x59, {0, 0xFE, 0, 0}, 9, r), 1);
    EXPECT_EQ(D(r, 4), 3);
    EXPECT_EQ(D(r, 2), 7);
    ASSERT_EQ(Raw(0x10, 0x2D, {0x74}, 8, r), 1);
    EXPECT_EQ(D(r, 2), 1);
    // power: cap written then read; headroom from the state
    ASSERT_EQ(Raw(0x18, 0x58, {0xEA, 0x2C, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5, r), 1);
    ASSERT_EQ(Raw(0x18, 0x59, {0, 0xEA, 0, 0}, 16, r), 1);
    EXPECT_EQ(D(r, 1) | D(r, 2) << 8, 300);
    ASSERT_EQ(Raw(0xC0, 0xBB, {}, 8, r), 1);
    EXPECT_EQ(D(r, 0) | D(r, 1) << 8, 120);
    // SD card information
    ASSERT_EQ(Raw(0xC0, 0xA4, {0, 0, 0}, 15, r), 1);
    EXPECT_EQ(D(r, 1) & 0x04, 0x04) << "card present";
    // a request nobody knows
    ASSERT_EQ(Raw(0xC0, 0x77, {}, 5, r), 1);
    EXPECT_EQ(Cc(r), 0xC1);
    // the answer never runs past the room the caller gave
    ASSERT_EQ(Raw(0xC0, 0xB0, {0x0A, 1}, 6, r), 1);
    EXPECT_EQ(r.ResponseLength, 6u);
    EXPECT_EQ(r.Parameters.IRREx.ReqRspBuffer[6], 0);
}

TEST_F(StandIn, MalformedRawRequestsAreNotCarriedOut) {
    RawIpmiCommand req{}, rsp{};
    auto cmd = Sym<PFN_QZHIPMCommand>("QZHIPMCommand");
    req.RequestType = 11;
    req.RsSlaveAddr = 0x20;
    req.RequestLength = 41; // past the buffer
    req.ResponseLength = 8;
    EXPECT_EQ(cmd(&req, &rsp), 0);
    req.RequestLength = 2;
    req.RequestType = 3;
    EXPECT_EQ(cmd(&req, &rsp), 0);
    req.RequestType = 11;
    req.ResponseLength = 41;
    EXPECT_EQ(cmd(&req, &rsp), 0);
    EXPECT_EQ(cmd(nullptr, &rsp), 0);
    // the same record may serve as request and response
    req.ResponseLength = 8;
    req.Parameters.IRREx.ReqRspBuffer[0] = 0x00;
    req.Parameters.IRREx.ReqRspBuffer[1] = 0x01;
    EXPECT_EQ(cmd(&req, &req), 1);
    EXPECT_EQ(req.Parameters.IRREx.ReqRspBuffer[2], 0);
    EXPECT_EQ(req.Parameters.IRREx.ReqRspBuffer[3] & 1, 1) << "power is on";
}

// ---- faults ----

TEST_F(StandIn, FaultsForTypedCalls) {
    auto info = Sym<PFN_QZHIPMGetChannelInfo>("QZHIPMGetChannelInfo");
    auto setName = Sym<PFN_QZHIPMSetUserName>("QZHIPMSetUserName");
    auto count = [&](uint8_t ch, uint32_t &st) {
        uint8_t *a = info(0, ch, &st, QZHIPM_TIMEOUT);
        bool got = a != nullptr;
        if (a)
            Free(a);
        return got;
    };
    struct Case {
        const char *args;
        std::vector<uint32_t> statuses; // one per call; 0 = an answer
        std::vector<bool> answers;
    } cases[] = {
        {"timeout --count 2", {3, 3, 0}, {false, false, true}},
        {"timeout --count 1 --value 0x10C3", {0x10C3, 0}, {false, true}},
        {"status --value 0xC1", {0x10C1, 0}, {false, true}},
        {"null", {0, 0}, {false, true}},
        {"timeout --count 1 --match 2", {0, 3, 0}, {true, false, true}}, // channel 1 passes, channel 2 hit
    };
    for (const auto &c : cases) {
        ASSERT_EQ(Tool(std::string("fault add QZHIPMGetChannelInfo ") + c.args), 0) << c.args;
        for (size_t i = 0; i < c.statuses.size(); ++i) {
            uint32_t st = 0xDEAD;
            uint8_t ch = std::string(c.args).find("--match") != std::string::npos ? static_cast<uint8_t>(i + 1) : 1;
            if (ch > 2)
                ch = 1;
            EXPECT_EQ(count(ch, st), c.answers[i]) << c.args << " call " << i;
            EXPECT_EQ(st, c.statuses[i]) << c.args << " call " << i;
        }
        EXPECT_EQ(ToolOut("fault list"), "") << c.args;
    }
    // writing form, and a permanent fault until cleared
    ASSERT_EQ(Tool("fault add QZHIPMSetUserName status --count 0 --value 0xD4"), 0);
    uint8_t name[16] = "x";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(setName(0, 3, name, QZHIPM_TIMEOUT), 0x10D4u);
    ASSERT_EQ(Tool("fault clear"), 0);
    EXPECT_EQ(setName(0, 3, name, QZHIPM_TIMEOUT), 0u);
    EXPECT_NE(Tool("fault add QZHIPMGetChannelInfo melt"), 0);
}

TEST_F(StandIn, FaultsForExtendedConfigAndRawRequests) {
    uint32_t st = 0;
    ASSERT_EQ(Tool("fault add QZHIPMGetQELExtendedConfigParameter status --value 0x10CB --match 22"), 0);
    uint8_t *a = ExtGet(5, 0, 0, 5, st);
    EXPECT_NE(a, nullptr) << "token 5 is not matched";
    Free(a);
    EXPECT_EQ(ExtGet(22, 4, 0, 5, st), nullptr);
    EXPECT_EQ(st, 0x10CBu);
    ASSERT_EQ(Tool("fault add QZHIPMSetQELExtendedConfigParameter status --value 0x1083 --match 43.2"), 0);
    EXPECT_EQ(ExtSet(43, 3, 0x01, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0}), 0u);
    EXPECT_EQ(ExtSet(43, 2, 0x01, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0}), 0x1083u);
    // a token answering one status word until it is cleared
    ASSERT_EQ(Tool("set extstatus.9 0x10CB"), 0);
    EXPECT_EQ(ExtGet(9, 0, 0, 5, st), nullptr);
    EXPECT_EQ(st, 0x10CBu);
    ASSERT_EQ(Tool("unset extstatus.9"), 0);
    a = ExtGet(9, 0, 0, 5, st);
    EXPECT_NE(a, nullptr);
    Free(a);

    RawIpmiCommand r;
    ASSERT_EQ(Tool("fault add QZHIPMCommand notdone"), 0);
    EXPECT_EQ(Raw(0x00, 0x01, {}, 8, r), 0);
    EXPECT_EQ(Raw(0x00, 0x01, {}, 8, r), 1);
    ASSERT_EQ(Tool("fault add QZHIPMCommand status --value 0xC1 --match 0001"), 0);
    EXPECT_EQ(Raw(0xC0, 0xBB, {}, 8, r), 1);
    EXPECT_EQ(Cc(r), 0) << "not matched";
    EXPECT_EQ(Raw(0x00, 0x01, {}, 8, r), 1);
    EXPECT_EQ(Cc(r), 0xC1);

    // busy at the start of an exchange, then still working on two polls
    ASSERT_EQ(Tool("service on"), 0);
    ASSERT_EQ(Tool("fault add QZHIPMCommand busy --count 2"), 0);
    ASSERT_EQ(Tool("fault add QZHIPMCommand working --count 2"), 0);
    Bytes start{0, 1, 0, 0, 0, 0};
    for (uint8_t want : {0xC0, 0xC0, 0x00}) {
        ASSERT_EQ(Raw(0xC0, 0xD2, start, 9, r), 1);
        EXPECT_EQ(D(r, 0), want);
    }
    uint8_t id = D(r, 5);
    ASSERT_NE(id, 0);
    ASSERT_EQ(Raw(0xC0, 0xD2, {0, 1, 0, 0, 0, id, 'x'}, 9, r), 1);
    EXPECT_EQ(D(r, 0), 0) << "a chunk is not a poll";
    for (uint8_t want : {0x7E, 0x7E, 0x00}) {
        ASSERT_EQ(Raw(0xC0, 0xD2, {1, 0, 0, 0, 0, id}, 9, r), 1);
        EXPECT_EQ(D(r, 0), want);
    }
}

// ---- journal, persistence, concurrency ----

TEST_F(StandIn, JournalRecordsEveryCallAndClears) {
    ASSERT_EQ(Tool("journal --clear"), 0);
    uint32_t st = 0;
    uint8_t *a = ExtGet(5, 0, 0, 5, st);
    Free(a);
    RawIpmiCommand r;
    Raw(0xC0, 0xD2, {3, 2}, 5, r);
    Sym<PFN_QZHIPMGetNumSELEntries>("QZHIPMGetNumSELEntries")();
    std::string j = ToolOut("journal");
    std::istringstream in(j);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (l[0] != '#') // the run marker
            lines.push_back(l);
    ASSERT_EQ(lines.size(), 3u) << j;
    EXPECT_EQ(lines[0].rfind("QZHIPMGetQELExtendedConfigParameter ", 0), 0u);
    EXPECT_NE(lines[0].find("rs=0x20 channel=0 netfn=0xB8 iana=a20200 res=0 token=5 index=0 offset=0 count=5"),
              std::string::npos);
    EXPECT_EQ(lines[1], "QZHIPMCommand req=c0d20302 -> result=1 rsp=c4d2000000");
    EXPECT_EQ(lines[2], "QZHIPMGetNumSELEntries -> 2");
    ASSERT_EQ(Tool("journal --clear"), 0);
    EXPECT_EQ(ToolOut("journal"), "");
}

TEST_F(StandIn, ChangesPersistAcrossProcesses) {
    // a change made by one process is seen by the next
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        uint8_t ip[4] = {172, 16, 1, 2};
        auto set =
            reinterpret_cast<PFN_QZHIPMSetConfigurationParameter>(dlsym(lib_, "QZHIPMSetLANConfigurationParameter"));
        _exit(set(0, 1, 3, ip, 4, QZHIPM_TIMEOUT) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ToolOut("get lan.1.3"), "ac100102");
    uint32_t st = 1;
    uint8_t *a = Sym<PFN_QZHIPMGetConfigurationParameter>("QZHIPMGetLANConfigurationParameter")(0, 1, 3, 0, 0, &st, 5,
                                                                                                QZHIPM_TIMEOUT);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(HexOf(a + 1, 4), "ac100102");
    Free(a);
}

TEST_F(StandIn, ConcurrentWritersLoseNothing) {
    // two processes change different values at once, many times over
    const int rounds = 60;
    pid_t pids[2];
    for (int p = 0; p < 2; ++p) {
        pids[p] = fork();
        ASSERT_GE(pids[p], 0);
        if (pids[p] == 0) {
            auto setName = reinterpret_cast<PFN_QZHIPMSetUserName>(dlsym(lib_, "QZHIPMSetUserName"));
            for (int i = 0; i < rounds; ++i) {
                uint8_t name[16] = {};
                snprintf(reinterpret_cast<char *>(name), sizeof name, "%c%d", p ? 'b' : 'a', i);
                if (setName(0, static_cast<uint8_t>(10 + p), name, QZHIPM_TIMEOUT) != 0)
                    _exit(1);
                if (p == 1 && system((std::string(QEL_BIN_DIR) + "/qel-emulator sel add "
                                                                 "0000020000006020000410726f02ffff >/dev/null")
                                         .c_str()) != 0)
                    _exit(1);
            }
            _exit(0);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(ToolOut("get user.10.name"), "a" + std::to_string(rounds - 1));
    EXPECT_EQ(ToolOut("get user.11.name"), "b" + std::to_string(rounds - 1));
    EXPECT_EQ(Sym<PFN_QZHIPMGetNumSELEntries>("QZHIPMGetNumSELEntries")(), 2 + rounds);
    // every call of both is in the journal, one whole line each
    std::string j = ReadFile(dir_ + "/journal");
    size_t names = 0;
    for (size_t pos = 0; (pos = j.find("QZHIPMSetUserName ", pos)) != std::string::npos; ++pos)
        ++names;
    EXPECT_EQ(names, 2u * rounds);
}

TEST_F(StandIn, UnusableStateDirectoryLooksLikeAnAbsentController) {
    setenv("QEL_EMULATOR_STATE", "/proc/qel-emulator-cannot-exist", 1);
    uint32_t st = 0;
    EXPECT_EQ(Sym<PFN_QZHIPMGetChannelInfo>("QZHIPMGetChannelInfo")(0, 1, &st, QZHIPM_TIMEOUT), nullptr);
    EXPECT_EQ(st, QZHIPM_STATUS_TIMEOUT);
    RawIpmiCommand r;
    EXPECT_EQ(Raw(0x00, 0x01, {}, 8, r), 0);
    setenv("QEL_EMULATOR_STATE", dir_.c_str(), 1);
}
