// Process tests of the tree listings and the network-address probes, against the emulated data manager
// loaded with the managed-system fixture.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "qeltest/files.h"
#include "qeltest/process.h"

namespace {

// True also when the part merely occurs inside a longer line, so the expected strings in the tests
// carry their own newline wherever the end of the line matters.
bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// googletest builds a fresh fixture for each test, so a test starts with its own temporary
// directory and its own emulator state. The emulator tool and the command under test are separate
// processes that meet only through that state directory: a fault or a readiness change set by one
// process is seen by the next, and lasts until it is changed back.
class DataManagerCommands : public testing::Test {
protected:
    qeltest::TempDir dir;
    // Members are initialised in the order they are declared, so this has to stay below dir, whose
    // path it is built from.
    std::string state = dir.Sub("dm");
    // Settings put here reach each process started afterwards, the emulator tool included, because
    // they go through env(). For a setting that only one run should see, pass it as the second
    // argument of run() instead.
    std::vector<std::string> extraEnv;

    // A fatal assertion in SetUp makes googletest skip the test body, so no test runs against a
    // tree that failed to load.
    void SetUp() override { ASSERT_EQ(0, tool({"load", QEL_SOURCE_DIR "/emulator/datamgr/fixtures/system.txt"})); }
    // Builds the environment anew on each call, so a change to extraEnv takes effect from the next
    // process on. Both programs get the same state path, which is what connects them.
    std::vector<std::string> env() {
        std::vector<std::string> e = {"DATAMGR_EMULATOR_STATE=" + state, "QZSUPT_OBJECT_DIR=" + dir.Sub("objects")};
        e.insert(e.end(), extraEnv.begin(), extraEnv.end());
        return qeltest::EnvironmentWith(e);
    }
    // Only the exit code comes back; the tool's output is dropped. Callers compare it with 0 in an
    // ASSERT, since what follows would be meaningless without the state change.
    int tool(std::vector<std::string> args) {
        args.insert(args.begin(), QEL_BIN_DIR "/datamgr-emulator");
        return qeltest::RunProgram(args, env()).exitCode;
    }
    // Runs the command to its end and collects exit code, standard output and standard error. The
    // extra variables are added after those of env() and hold for this one run only.
    qeltest::RunResult run(std::vector<std::string> args, const std::vector<std::string> &more = {}) {
        args.insert(args.begin(), QEL_BIN_DIR "/quillet");
        std::vector<std::string> e = env();
        e.insert(e.end(), more.begin(), more.end());
        return qeltest::RunProgram(args, e);
    }
    // Starts the command without waiting for it, with its output going to a log in the temporary
    // directory. Tests use it when something must happen while the command is still running, and
    // read the log by the same name through dir.Sub().
    bool start(qeltest::Background &b, std::vector<std::string> args, const std::string &log) {
        args.insert(args.begin(), QEL_BIN_DIR "/quillet");
        return b.Start(args, env(), dir.Sub(log), dir.Path());
    }
    // Waits until the data manager has been asked `n` times whether it is ready.
    bool asked(size_t n) {
        // Polls by reading the whole journal again each time. The number is a total over the
        // journal and not a count since this call, so a later step of the same test has to ask for
        // a larger n, as the waiting test does with 2 and then 4. The result is false if the total
        // is not reached within the 10000 limit.
        return qeltest::WaitFor(
            [&] {
                std::string j = qeltest::ReadFile(state + "/journal");
                size_t k = 0;
                for (size_t p = j.find("SMILIsDataManagerReady"); p != std::string::npos;
                     p = j.find("SMILIsDataManagerReady", p + 1))
                    ++k;
                return k >= n;
            },
            10000);
    }
};

} // namespace

TEST_F(DataManagerCommands, ListsChildrenAndParents) {
    // The expected text is compared whole, so the order of the children and the zero-padded
    // eight-digit form are part of what is checked.
    const std::string rootChildren = "Parent OID: 0x00000001\nChild objCount: 4\nChild OID 1: 0x00000002\n"
                                     "Child OID 2: 0x00000003\nChild OID 3: 0x02000001\nChild OID 4: 0x02000002\n";
    qeltest::RunResult r = run({"command=listchildoid"});
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(rootChildren, r.out);
    const std::string chassis = run({"command=listchildoid", "oid=2"}).out;
    EXPECT_EQ("Parent OID: 0x00000002\nChild objCount: 4\nChild OID 1: 0x00000010\nChild OID 2: 0x00000011\n"
              "Child OID 3: 0x00000012\nChild OID 4: 0x00000014\n",
              chassis);
    // A decimal and a hexadecimal spelling of the same object must give identical output.
    EXPECT_EQ(chassis, run({"command=listchildoid", "oid=0x2"}).out);
    EXPECT_EQ(rootChildren, run({"command=listchildoid", "oid=two"}).out); // no value either way: ROOT stays

    // The type is given in decimal and printed in hexadecimal: 32 is 0x0020. Of the four children
    // of ROOT, only 2 and 3 have that type, so the count falls from 4 to 2 and the numbering
    // starts again at 1.
    r = run({"command=listchildoid", "objtype=32"});
    EXPECT_EQ("Parent OID: 0x00000001\nChild objType: 0x0020\nChild objCount: 2\nChild OID 1: 0x00000002\n"
              "Child OID 2: 0x00000003\n",
              r.out);
    EXPECT_EQ(r.out, run({"command=listchildoid", "objtype=0x20"}).out);
    r = run({"command=listchildoid", "objtype=abc"});
    // A process exit status keeps only the low eight bits, so status 271 arrives as 271 - 256 =
    // 15.
    EXPECT_EQ(15, r.exitCode); // 271
    EXPECT_TRUE(has(r.err, "Error! Invalid objtype value specified\n")) << r.err;

    // This object hangs below two parents, ROOT and 0x12, so the fixture is not a plain tree.
    // Filtering by type 1 keeps ROOT alone, whose type is 0x0001.
    r = run({"command=listparentoid", "oid=0x02000001"});
    EXPECT_EQ("Child OID: 0x02000001\nParent objCount: 2\nParent OID 1: 0x00000001\nParent OID 2: 0x00000012\n", r.out);
    r = run({"command=listparentoid", "oid=0x02000001", "objtype=1"});
    EXPECT_EQ("Child OID: 0x02000001\nParent objType: 0x0001\nParent objCount: 1\nParent OID 1: 0x00000001\n", r.out);
    // An object without children is a success with a count of zero, unlike an unknown object,
    // which fails in the table below.
    r = run({"command=listchildoid", "oid=0x13"}); // a leaf
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(has(r.out, "Child objCount: 0\n"));

    // The four rows cover both directions, each with and without a type filter, because each
    // combination reports the name of a different call.
    struct Missing {
        std::vector<std::string> args;
        const char *line;
    } missing[] = {
        {{"command=listchildoid", "oid=99"}, "SMILListChildOID returned NULL\n"},
        {{"command=listchildoid", "oid=99", "objtype=1"}, "SMILListChildOIDByType returned NULL\n"},
        {{"command=listparentoid", "oid=99"}, "SMILListParentOID returned NULL\n"},
        {{"command=listparentoid", "oid=99", "objtype=1"}, "SMILListParentOIDByType returned NULL\n"},
    };
    for (const Missing &m : missing) {
        r = run(m.args);
        // 255 is what -1 becomes when the exit status is cut to eight bits.
        EXPECT_EQ(255, r.exitCode);
        // These messages are expected on standard output, whereas the complaint about a bad
        // objtype above is expected on standard error.
        EXPECT_TRUE(has(r.out, m.line)) << r.out;
    }
}

TEST_F(DataManagerCommands, ListingWaitsForTheDataManagerUntilInterrupted) {
    ASSERT_EQ(0, tool({"ready", "off"}));
    qeltest::RunResult r = run({"command=listchildoid"});
    EXPECT_EQ(3, r.exitCode);
    EXPECT_EQ("Failed to connect to Data Manager, try later\n", r.err);

    qeltest::Background waiting;
    // With smiltimeout=-1 the command keeps asking instead of giving up as the run above did, so
    // it can only end by the data manager becoming ready or by a signal.
    ASSERT_TRUE(start(waiting, {"command=listchildoid", "smiltimeout=-1"}, "wait.log"));
    // Readiness must not be switched on before the command has been seen asking, or the test would
    // pass without any waiting having taken place.
    ASSERT_TRUE(asked(2));
    ASSERT_EQ(0, tool({"ready", "on"}));
    EXPECT_EQ(0, waiting.Wait(10000));
    EXPECT_TRUE(has(qeltest::ReadFile(dir.Sub("wait.log")), "Child objCount: 4\n"));

    ASSERT_EQ(0, tool({"ready", "off"}));
    qeltest::Background interrupted;
    ASSERT_TRUE(start(interrupted, {"command=listchildoid", "smiltimeout=-1"}, "int.log"));
    ASSERT_TRUE(asked(4));
    ASSERT_TRUE(interrupted.Signal(SIGINT));
    // An interrupted wait ends with the same code and message as a data manager that was not ready
    // in time.
    EXPECT_EQ(3, interrupted.Wait(10000));
    EXPECT_TRUE(has(qeltest::ReadFile(dir.Sub("int.log")), "Failed to connect to Data Manager, try later\n"));
}

TEST_F(DataManagerCommands, NetworkProbesConvertAndCheckTheirParameters) {
    char host[256] = {};
    // The buffer starts zeroed and its last byte is withheld from the call, so the name is
    // terminated even if it had to be cut.
    ASSERT_EQ(0, gethostname(host, sizeof host - 1));
    // The DNS suffix is expected from the search line of this file, which keeps the result
    // independent of the resolver settings of the machine running the test.
    qeltest::WriteFile(dir.Sub("resolv.conf"), "nameserver 127.0.0.53\nsearch lab.example.org\n");
    extraEnv = {"QZSUPT_RESOLV_CONF=" + dir.Sub("resolv.conf")};
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string part;
    } cases[] = {
        {{"command=smipaddrnettoascii", "addr=0A000001"}, 0, "IP addr: '10.0.0.1'\n"},
        {{"command=smipaddrnettoascii", "addr=0A00001"}, 2, "Error! addr value should be 8 hex characters\n"},
        {{"command=smipaddrnettoascii", "addr=0A0000zz"}, 15, "Error! SMXLTUTF8ToTypeValue failed: status: 271\n"},
        {{"command=smipaddrnettoascii"}, 2, "Error! addr parameter not specified\n"},
        {{"command=smipaddrnettoascii", "addr="}, 2, "Error! addr value not specified\n"},
        {{"command=smipaddrnettoascii", "addr=0A000001", "bufsize=4"}, 16, "Buffer size required: 9\n"},
        {{"command=sminetaddrnettoutf8", "addrtype=ipv6", "addr=00000000000000000000000000000001"},
         0,
         "IPv6 addr: '::1'\n"},
        {{"command=sminetaddrnettoutf8", "addrtype=ipv6", "addr=0A000001"},
         2,
         "Error! addr value should be 32 hex characters\n"},
        {{"command=sminetaddrnettoutf8", "addr=0A000001"}, 2, "Error! addrtype parameter not specified\n"},
        {{"command=sminetaddrnettoutf8", "addrtype=v4", "addr=0A000001"}, 2, "Error! invalid addrtype value: 'v4'\n"},
        {{"command=sminetaddrutf8tonet", "addrtype=ipv6", "addr=::1"},
         0,
         "IPv6 addr:\n00000000  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01"},
        {{"command=sminetaddrutf8tonet", "addrtype=ipv4", "addr="},
         15,
         "Error! SMInetAddrUTF8ToNetwork failed: status: 271\n"},
        {{"command=smipaddrasciitonet", "addr=10.0.0.1"}, 0, "IP addr:\n00000000  0A 00 00 01"},
        {{"command=smgetinetaddrlist", "addrtype=ipv4"}, 0, ": IPv4: 127.0.0.1\n"},
        {{"command=smgetinetaddrlist", "addrtype=IPV4"}, 2, "Error! invalid addrtype value: 'IPV4'\n"},
        {{"command=smgetinetaddrlist", "addrtype=ipv4", "count=0"}, 16, "Count required: "},
        {{"command=smgetiphostname"}, 0, std::string("Host name: '") + host + "'\n"},
        {{"command=smucs2getiphostname"}, 0, "Host name:\n00000000  "},
        {{"command=smgetdnssuffixname"}, 0, "DNS suffix: 'lab.example.org'\n"},
        {{"command=smgetdnssuffixname", "bufsize=1"},
         16,
         "Error! SMGetDNSSuffixName failed: status: 16\nBuffer size required: 16\n"},
    };
    for (const Case &c : cases) {
        qeltest::RunResult r = run(c.args);
        // Some rows consist of the command alone, hence the size check before the second argument
        // is used as a label.
        EXPECT_EQ(c.exit, r.exitCode) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        // The text is looked for in standard output only, even for the error rows; standard error
        // is printed just to help with a failure.
        EXPECT_TRUE(has(r.out, c.part)) << r.out << r.err;
    }
}

TEST_F(DataManagerCommands, IPAddressListAsksForMoreRoom) {
    char host[256] = {};
    ASSERT_EQ(0, gethostname(host, sizeof host - 1));
    struct addrinfo hints = {}, *res = nullptr;
    hints.ai_family = AF_INET;
    // The listing depends on how the machine resolves its own name, so the test is skipped where
    // that gives no IPv4 address. Only the success of the lookup matters here, and the result list
    // is freed at once.
    if (getaddrinfo(host, nullptr, &hints, &res) != 0)
        GTEST_SKIP() << "the host name does not resolve to an IPv4 address";
    freeaddrinfo(res);
    qeltest::RunResult r = run({"command=smgetipaddrlist"});
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(has(r.out, "IP Addr count: ")) << r.out;
    EXPECT_TRUE(has(r.out, "IP Addr 1: ")) << r.out;
    // A count of zero leaves room for no address, so even a single one is too many and the command
    // has to report how many are needed.
    r = run({"command=smgetipaddrlist", "count=0"});
    EXPECT_EQ(16, r.exitCode);
    EXPECT_TRUE(has(r.out, "Error! SMGetIPAddrStrList failed: status: 16\nCount required: ")) << r.out;
}

TEST_F(DataManagerCommands, StressTestWalksTheTreeAndCatchesEachInconsistency) {
    qeltest::RunResult r = run({"command=streqstresstest", "numthreads=4", "numiterate=2"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    EXPECT_TRUE(has(r.out, "CMDSTReqStressTest end: success\n")) << r.out;
    EXPECT_TRUE(has(r.out, "\nCMDSTReqStressTest: thread running sucessful\n"));
    // more than 40 progress marks: the line is wiped and restarted
    EXPECT_TRUE(has(r.out, std::string(41, '\b') + std::string(41, ' ') + std::string(41, '\b') + "#"));
    EXPECT_EQ("", r.err);

    // Each row is a fault for the emulator, without the leading word "fault", and the message the
    // walk must give for it. The orphan rows show that the message names the parent under which
    // the child was found: 0x12 is reached from 2, and 0x02000002 from ROOT. In the set and
    // passthru rows the reported status is 0, so the walk has to notice the trouble by something
    // other than the status.
    struct Case {
        std::vector<std::string> fault;
        std::string message;
    } cases[] = {
        {{"orphan", "on", "0x12"},
         "SMILListParentOID current OID is not a parent of child(0x00000012) of OID(0x00000002)\n"},
        {{"orphan", "on", "0x02000002"},
         "SMILListParentOID current OID is not a parent of child(0x02000002) of OID(0x00000001)\n"},
        {{"shortobject", "on", "0x13"}, "SMILGetObjByOID obj size smaller than MIN for OID(0x00000013)\n"},
        {{"nullobject", "on", "0x11"}, "SMILGetObjByOID returned NULL on OID(0x00000011)\n"},
        {{"nullchildren", "on", "3"}, "SMILListChildOID returned NULL for OID(0x00000003)\n"},
        {{"set", "on"}, "SMILSetObjByReq stat (0) test failed for OID(0x02000001)\n"},
        {{"passthru", "on", "0x02000002"}, "SMILPassThruObjByReq size(0) stat(0) test failed for OID(0x02000002)\n"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> on = c.fault, off = c.fault;
        on.insert(on.begin(), "fault");
        off.insert(off.begin(), "fault");
        // After "fault" has been put in front, the switch is the third word: {"orphan", "on",
        // "0x12"} becomes {"fault", "orphan", "off", "0x12"}. A new row therefore needs its "on"
        // in second place.
        off[2] = "off";
        ASSERT_EQ(0, tool(on));
        r = run({"command=streqstresstest", "numthreads=2"});
        EXPECT_EQ(255, r.exitCode) << c.message;
        EXPECT_TRUE(has(r.err, c.message)) << r.err;
        EXPECT_TRUE(has(r.out, "CMDSTReqStressTest end: failed\n"));
        // The fault lives in the state directory and outlasts the run, so it is taken back here;
        // otherwise the next row would run with two faults at once.
        ASSERT_EQ(0, tool(off));
    }
    ASSERT_EQ(0, tool({"ready", "off"}));
    r = run({"command=streqstresstest"});
    // A data manager that is not ready gives 3, which keeps it apart from the 255 of an
    // inconsistent tree, though both end with the same "failed" line.
    EXPECT_EQ(3, r.exitCode);
    EXPECT_TRUE(has(r.out, "CMDSTReqStressTest end: failed\n"));
}

TEST_F(DataManagerCommands, TimedReadsOfOneObject) {
    qeltest::RunResult r = run({"command=smilgetobjtimingtest", "oid=2", "numreqs=1000"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    EXPECT_TRUE(has(r.out, "\nOID: 0x00000002 objType: 0x0020 objSize: 16\n\nPerforming test...\n\n")) << r.out;
    EXPECT_TRUE(has(r.out, "Num requests: 1000 Elapsed time: ")) << r.out;
    // No timed requests still means the object is looked up, since its type and size are printed
    // first. The elapsed time is then exactly zero and can be compared in full.
    r = run({"command=smilgetobjtimingtest", "oid=0x10", "numreqs=0"});
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(has(r.out, "objSize: 22\n"));
    EXPECT_TRUE(has(r.out, "Num requests: 0 Elapsed time: 0 sec(s)\n"));
    r = run({"command=smilgetobjtimingtest", "numreqs=5"});
    EXPECT_EQ(15, r.exitCode);
    EXPECT_TRUE(has(r.err, "Error! oid parameter not specified\n"));
    r = run({"command=smilgetobjtimingtest", "oid=2"});
    EXPECT_EQ(15, r.exitCode);
    EXPECT_TRUE(has(r.err, "Error! numreqs parameter not specified\n"));
    // The object number is given in decimal and reported in hexadecimal: 99 is 6 * 16 + 3, printed
    // as 00000063.
    r = run({"command=smilgetobjtimingtest", "oid=99", "numreqs=5"});
    EXPECT_EQ(255, r.exitCode);
    EXPECT_TRUE(has(r.err, "Error! SMILGetObjByOID returned NULL for OID: 00000063\n"));
}

TEST_F(DataManagerCommands, SegmentationFaultAfterARequest) {
    // In a build with AddressSanitizer, its own handler would catch the fault and end the process
    // with a report. Turning that handler off lets the signal kill the process in each kind of
    // build.
    qeltest::RunResult r = run({"command=streqsegfault"}, {"ASAN_OPTIONS=handle_segv=0"});
    // 128 plus the signal number is the usual shell form for a process killed by a signal, 139 on
    // Linux.
    EXPECT_EQ(128 + SIGSEGV, r.exitCode);
    // Text still waiting in a stdio buffer is lost when a signal kills the process, so all three
    // lines have to be flushed before the fault is raised.
    EXPECT_EQ("Getting main chassis object\nGot main chassis object\nGenerating segmentation fault\n", r.out);
    // The journal proves that a request really reached the data manager before the crash, and that
    // the printed lines are not all there is.
    EXPECT_TRUE(has(qeltest::ReadFile(state + "/journal"), "SMILGetObjByOID 2\n"));
    ASSERT_EQ(0, tool({"ready", "off"}));
    r = run({"command=streqsegfault"});
    // This command answers a data manager that is not ready with 17, where the listings and the
    // viewer give 3.
    EXPECT_EQ(17, r.exitCode);
    EXPECT_TRUE(has(r.err, "Failed to connect to Data Manager, try later\n"));
}

TEST_F(DataManagerCommands, ObjectViewerDrawsTheTreeAndItsNodes) {
    qeltest::RunResult r = run({"command=oidview"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    // Comparing the position with 0 checks that the output begins with this text, not merely that
    // it contains it.
    EXPECT_EQ(0u, r.out.find("LEGEND: OID, ObjType, Status, ObjSize, ObjFlags, RefreshInt, PopAlias\n"
                             "[ROOT] 0x00000001, 0x0001, OK\n"
                             "+---[Main System Chassis] 0x00000002, 0x0020, OK\n"
                             "|   +---0x00000010, 0x0022, OK\n"))
        << r.out;
    // An object with several parents is drawn below each of them: 0x02000002 appears here under
    // 0x02000001 and again as the last child of ROOT. The node count is a count of drawn lines, so
    // such objects are counted more than once.
    EXPECT_TRUE(has(r.out, "|   |   `---0x02000001, 0x0100, OK\n|   |       `---0x02000002, 0x0101, Critical\n"));
    EXPECT_TRUE(has(r.out, "|   `---0x00000014, 0x0002, OK\n+---0x00000003, 0x0020, NonCritical\n"));
    EXPECT_TRUE(has(r.out, "`---0x02000002, 0x0101, Critical\nNode Count is 17\n")) << r.out;
    // Without an oid the whole tree is drawn, and recurse=false does not change that. With an oid
    // the default is the single node, and recurse=true is needed to get the 8 nodes below.
    EXPECT_EQ(r.out, run({"command=oidview", "recurse=false"}).out);

    const std::string single = "LEGEND: OID, ObjType, Status, ObjSize, ObjFlags, RefreshInt, PopAlias\n"
                               "[Main System Chassis] 0x00000002, 0x0020, OK\nNode Count is 1\n";
    EXPECT_EQ(single, run({"command=oidview", "oid=2"}).out);
    EXPECT_EQ(single, run({"command=oidview", "oid=0x2"}).out);
    r = run({"command=oidview", "oid=2", "recurse=true"});
    EXPECT_TRUE(has(r.out, "`---0x00000014, 0x0002, OK\nNode Count is 8\n")) << r.out;
    // The instance counts from 1 among the children that match the type. Objects 2 and 3 have type
    // 32, so instance 2 picks 3; ROOT is drawn above it and makes the count 2.
    r = run({"command=oidview", "getchildren=true", "objtype=32", "instance=2"});
    EXPECT_TRUE(has(r.out, "[ROOT] 0x00000001, 0x0001, OK\n`---0x00000003, 0x0020, NonCritical\nNode Count is 2\n"))
        << r.out;
    // showheader fills in the remaining columns in the order of the legend: size 16, flags 0x01,
    // refresh interval T02 and the populator alias.
    r = run({"command=oidview", "oid=2", "showheader=true"});
    EXPECT_TRUE(has(r.out, "[Main System Chassis] 0x00000002, 0x0020, OK, 16, 0x01, T02, dcchassis\n")) << r.out;
    r = run({"command=oidview", "oid=0x14", "showbody=true"});
    EXPECT_TRUE(has(r.out, "DataObjRedundancy(Full, 2, PSU Redundancy)\n")) << r.out;
    // The dump line at offset 0x10 holds the last six bytes: 16 + 6 gives the object size of 22
    // that the timing test expects. The bytes AB 05, low byte first, are 0x05AB, which the XML
    // output shows as 1451.
    r = run({"command=oidview", "oid=0x10", "showbody=true"});
    EXPECT_TRUE(has(r.out, "00000010  FE 00 AB 05 00 00")) << r.out;
    // The first field is stored low byte first: 68 10 00 00 is 0x1068, the 4200 that the XML form
    // of the same object shows.
    r = run({"command=oidview", "oid=0x15", "showbody=true"});
    EXPECT_TRUE(has(r.out, "[] 0x00000015, 0x0017, OK\nSDOBinary(count=3, size=63, isarray=false)\n"
                           "  (fid=1, size=4, fmt=0, prv=0, arr=0, type=u32)\n00000000  68 10 00 00 "))
        << r.out;
    EXPECT_TRUE(has(r.out, "  (fid=3, size=11, fmt=0, prv=0, arr=0, type=astring)\n00000000  53 79 73")) << r.out;
    // Here the drawing goes upwards: each deeper line is a parent of the one above it, in
    // parentheses, until ROOT is reached.
    r = run({"command=oidview", "oid=0x13", "showparents=true"});
    EXPECT_TRUE(has(r.out, "0x00000013, 0x0020, OK\n`---(0x00000003)\n    `---(0x00000001)\n")) << r.out;
    // An objtype without getchildren asks for all objects of that type, wherever they are. The
    // heading stands in for a root but is not an object, so the count is 2.
    r = run({"command=oidview", "objtype=0x20"});
    EXPECT_TRUE(has(r.out, "[query by type]\n+---[Main System Chassis] 0x00000002, 0x0020, OK\n"
                           "`---0x00000003, 0x0020, NonCritical\nNode Count is 2\n"))
        << r.out;
}

TEST_F(DataManagerCommands, ObjectViewerWritesXmlAndDumpFilesThatTheNdxTestReads) {
    const std::string xml = dir.Sub("o.xml"), dump = dir.Sub("d.bin");
    qeltest::RunResult r = run({"command=oidview", "oid=2", "showbody=true", "xmlbody=true", "xmloutpfn=" + xml});
    EXPECT_EQ(0, r.exitCode) << r.err;
    // xmllint with --noout prints nothing and exits with 0 only if the file is well-formed.
    EXPECT_EQ(0, qeltest::RunProgram({"/usr/bin/xmllint", "--noout", xml}, {}).exitCode) << qeltest::ReadFile(xml);
    const std::string text = qeltest::ReadFile(xml);
    // XML attributes carry the object number and type in decimal, so type 0x0020 appears as 32.
    EXPECT_EQ(0u, text.find("<quillet.exe><object objID=\"2\" objType=\"32\" namespace=\"Root/MainSystemChassis\">"))
        << text;
    // Without xmloutpfn the XML goes to standard output.
    r = run({"command=oidview", "oid=0x10", "showbody=true", "xmlbody=true"});
    EXPECT_TRUE(has(r.out, "namespace=\"Root/MainSystemChassis/ChassisProps1Obj\"><machineID>254</machineID>"
                           "<systemIDExt>1451</systemIDExt>"))
        << r.out;
    r = run({"command=oidview", "oid=0x15", "showbody=true", "xmlbody=true"});
    EXPECT_TRUE(has(r.out, "namespace=\"Root/MainSystemChassis/Connector1/Fan1\"><field fid=\"1\" type=\"8\">4200"
                           "</field><field fid=\"2\" type=\"4\">-5</field>"))
        << r.out;

    // This dump of the whole tree is the input for the rest of the test. It has to be intact up to
    // the last step, so the altered copies go to files of their own.
    r = run({"command=oidview", "bindumppfn=" + dump});
    EXPECT_EQ(0, r.exitCode);
    r = run({"command=ndxtest", "bindumppfn=" + dump, "numiterate=2"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    // Each iteration leaves a pair of marks, so two iterations give "+-+-"; with sdoconv the first
    // mark of the pair is "*".
    EXPECT_EQ(0u, r.out.find("Begin Test\n+-+-\nEnd Test: maximum mean response time: ")) << r.out;
    r = run({"command=ndxtest", "bindumppfn=" + dump, "numiterate=2", "sdoconv=true"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ(0u, r.out.find("Begin Test\n*-*-\nEnd Test: maximum mean response time: ")) << r.out;
    // Several threads and iterations must still leave one well-formed document in the output file,
    // not pieces of several.
    r = run({"command=ndxtest", "bindumppfn=" + dump, "numiterate=2", "numthreads=3", "xmloutpfn=" + dir.Sub("n.xml")});
    EXPECT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ(0, qeltest::RunProgram({"/usr/bin/xmllint", "--noout", dir.Sub("n.xml")}, {}).exitCode);

    // With this setting the conversions of the same dump do not all give the same XML, which is
    // what the comparison between iterations has to catch. No mean time is printed then, though
    // the closing line is.
    qeltest::WriteFile(dir.Sub("vary"), "varyxml=1\n");
    r = run({"command=ndxtest", "bindumppfn=" + dump, "numiterate=3"}, {"QZEDA_FIXTURE=" + dir.Sub("vary")});
    EXPECT_EQ(255, r.exitCode);
    EXPECT_TRUE(has(r.err, "XML result mismatch")) << r.err;
    EXPECT_TRUE(has(r.out, "End Test\n"));
    EXPECT_FALSE(has(r.out, "maximum mean"));

    const std::string whole = qeltest::ReadFile(dump);
    std::string foreign = whole;
    foreign[0] = 'X';
    std::string damaged = whole;
    damaged[13] = 5; // the first record's total length below 13
    // The three copies are a dump whose last record is cut short, one with an impossible record
    // length and one with a changed first byte. All must be refused with the same message instead
    // of being converted in part.
    for (const std::string &copy : {whole.substr(0, whole.size() - 3), damaged, foreign}) {
        qeltest::WriteFile(dir.Sub("bad.bin"), copy);
        r = run({"command=ndxtest", "bindumppfn=" + dir.Sub("bad.bin")});
        EXPECT_EQ(255, r.exitCode);
        EXPECT_TRUE(
            has(r.err, "Failed to get file dump from: " + dir.Sub("bad.bin") + ", may be corrupt or not present\n"))
            << r.err;
    }
    // The first 13 bytes are the header, so this is a valid dump without records. It converts
    // successfully to an empty root element, unlike the damaged copies.
    qeltest::WriteFile(dir.Sub("empty.bin"), whole.substr(0, 13));
    r = run({"command=ndxtest", "bindumppfn=" + dir.Sub("empty.bin"), "xmloutpfn=" + dir.Sub("e.xml")});
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("<root></root>", qeltest::ReadFile(dir.Sub("e.xml")));

    r = run({"command=ndxtest", "bindumppfn=" + dump, "ndxmappfn=" + dir.Sub("no-map")});
    EXPECT_EQ(255, r.exitCode);
    EXPECT_TRUE(has(r.err, "ERROR: NDXchangeCObjToXML failed status: 7\n")) << r.err;

    // /dev/full can be opened like any file, but writing to it fails with "no space left". The
    // failure may show only when buffered data is flushed, so checking the open alone would not be
    // enough.
    r = run({"command=oidview", "bindumppfn=/dev/full"}); // a dump that cannot be written is no success
    EXPECT_EQ(255, r.exitCode);
    EXPECT_TRUE(has(r.err, "Failed to write file: /dev/full\n")) << r.err;

    ASSERT_EQ(0, tool({"ready", "off"}));
    r = run({"command=oidview", "bindumppfn=" + dump});
    EXPECT_EQ(3, r.exitCode);
    // The earlier dump does not survive a failed connection: the file is left with just the
    // 13-byte header, which reads as a dump without records.
    EXPECT_EQ(whole.substr(0, 13), qeltest::ReadFile(dump));
}

TEST_F(DataManagerCommands, EventListenerPrintsEachEventQueuedWhileItListens) {
    ASSERT_EQ(0, tool({"event", "7", "01000000AA000000"})); // before the listener: never delivered
    qeltest::Background listener;
    ASSERT_TRUE(start(listener, {"command=steventlistener", "listenmsecs=3000"}, "ev.log"));
    // Events queued before the listener is connected are not delivered to it, so the test must see
    // this line before sending those it expects.
    ASSERT_TRUE(listener.WaitForOutput("Connected to Data Manager, listening ... \n\n", 10000));
    // The three values come back as object 2, previous status 03 and previous redundancy status
    // 01. The "created by" text is not part of the event, so the listener has to get it separately
    // for the object.
    ASSERT_EQ(0, tool({"event", "statuschange", "2", "3", "1"}));
    ASSERT_EQ(0, tool({"event", "oidlist", "7", "0x10", "0x11"}));
    ASSERT_EQ(0, tool({"event", "16"}));
    ASSERT_EQ(0, tool({"event", "4", "0102"}));    // shorter than its fields
    ASSERT_EQ(0, tool({"event", "2000", "0A0B"})); // not a base event
    // The listener stops by itself when its 3000 milliseconds are over; the wait is much longer to
    // leave room for a slow machine.
    EXPECT_EQ(0, listener.Wait(20000));
    const std::string out = qeltest::ReadFile(dir.Sub("ev.log"));
    EXPECT_TRUE(has(out, "Source: DataManager\nData Consumer recieved DATA_EVENT_OBJ_STATUS_CHG\n"
                         "prevObjStatus: 03 prevRedStatus: 01\nobjID: 00000002 created by: dcchassis\n"))
        << out;
    EXPECT_TRUE(has(out, "Data Consumer recieved DATA_EVENT_DATA_OBJ_CREATE\nobjCount: 2\n"
                         "objID[0]: 00000010 created by: dcchassis\nobjID[1]: 00000011 created by: dcconn\n"));
    EXPECT_TRUE(has(out, "Data Consumer recieved DATA_EVENT_DEVICE_ADD\nNone\n"));
    EXPECT_TRUE(has(out, "Data Consumer recieved DATA_EVENT_OBJ_STATUS_CHG\n00000000  01 02 "));
    EXPECT_TRUE(has(out, "Source: PavSvcs\nData Consumer recieved non-base event body: \n00000000  0A 0B "));
    // The early event carried AA000000, which reads as 000000AA with the low byte first. Its
    // absence shows that the event was really dropped.
    EXPECT_FALSE(has(out, "000000AA"));
    EXPECT_TRUE(has(out, "Command: steventlistener\n3000 milliseconds expired, exit listening\n"));
    // The first event after the banner must be the status change, of type 4, so nothing queued
    // earlier can have come before it.
    EXPECT_EQ(0u,
              out.find("Connected to Data Manager, listening ... \n\nSamConEventListener: Recieved event\nType: 4 "))
        << out;
}

TEST_F(DataManagerCommands, EventListenerEndsOnInterrupt) {
    // 600000 milliseconds are ten minutes while the wait below allows ten seconds, so only the
    // signal can end the timed listener in time. It then closes with the same line as when its
    // time runs out; the untimed listener names the interrupt instead.
    struct Case {
        std::vector<std::string> args;
        const char *log;
        const char *end;
    } cases[] = {
        {{"command=steventlistener", "listenmsecs=600000"},
         "timed.log",
         "600000 milliseconds expired, exit listening\n"},
        {{"command=steventlistener"}, "untimed.log", "User interrupt recieved, exiting.\n"},
    };
    for (const Case &c : cases) {
        qeltest::Background listener;
        ASSERT_TRUE(start(listener, c.args, c.log));
        // The signal is sent only after the listener has reported that it is listening, so that it
        // meets the listening loop and not the start-up.
        ASSERT_TRUE(listener.WaitForOutput("listening ...", 10000));
        ASSERT_TRUE(listener.Signal(SIGINT));
        EXPECT_EQ(0, listener.Wait(10000));
        EXPECT_TRUE(has(qeltest::ReadFile(dir.Sub(c.log)), c.end)) << qeltest::ReadFile(dir.Sub(c.log));
    }
    ASSERT_EQ(0, tool({"ready", "off"}));
    qeltest::RunResult r = run({"command=steventlistener", "listenmsecs=10"});
    EXPECT_EQ(3, r.exitCode);
}

namespace {

size_t occurrences(const std::string &text, const std::string &part) {
    size_t n = 0;
    // The search resumes one character after the last hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(DataManagerCommands, AccessorCommandTestWritesTheResultOnceAndKeepsAFailure) {
    qeltest::RunResult r = run({"command=datest", "daname=qzeda", "zqacmd=getobject", "ons=Root/MainSystemChassis",
                                "numthreads=4", "numiterate=10"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    // Four threads make ten calls each, yet the result must be written once and not forty times.
    EXPECT_EQ(1u, occurrences(r.out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><qzeda><ZqaResult><Object objID=\"2\""))
        << r.out;
    EXPECT_TRUE(has(r.out, "\nStatus: 0\n"));
    EXPECT_EQ(4u, occurrences(r.out, "DATestThread: exit thread: "));

    // one failed call of one thread decides, whichever thread ends last
    qeltest::WriteFile(dir.Sub("fail"), "failsendcmd=3\n");
    r = run({"command=datest", "daname=qzeda", "zqacmd=getobject", "oid=2", "numthreads=4", "numiterate=5"},
            {"QZEDA_FIXTURE=" + dir.Sub("fail")});
    // The status of -1 printed below becomes 255 as an exit code.
    EXPECT_EQ(255, r.exitCode);
    EXPECT_TRUE(has(r.out, "DATest: failed iteration: ")) << r.out;
    EXPECT_TRUE(has(r.out, "\nStatus: -1\n")) << r.out;

    const std::string out = dir.Sub("res.xml");
    // With daoutpfna=1 the second run adds to the file instead of replacing it. Two runs give two
    // results, although each run has two threads.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(0, run({"command=datest", "daname=qzeda", "zqacmd=getobject", "oid=0x10", "daoutpfn=" + out,
                          "daoutpfna=1", "numthreads=2"})
                         .exitCode);
    EXPECT_EQ(2u, occurrences(qeltest::ReadFile(out), "<machineID>254</machineID><systemIDExt>1451</systemIDExt>"));
    r = run({"command=datest", "daname=qzeda", "zqacmd=getobject", "oid=0x10", "daoutpfna=" + out});
    EXPECT_TRUE(has(r.out, "<qzeda><ZqaResult>")); // without daoutpfn: the output stream

    // An unknown command is not a failure to send: the accessor answers it with XML that carries
    // the status 271 and no objects.
    r = run({"command=datest", "daname=qzeda", "zqacmd=nosuchcommand", "oid=2"});
    EXPECT_TRUE(has(r.out, "<ObjCount>0</ObjCount><SMStatus>271</SMStatus>")) << r.out;
    // Iterations are numbered from 0, so the second of two is 1. The seven entries run from index
    // 0 to 6, which makes the two lines checked here the last ones of the command.
    r = run({"command=datest", "daname=qzeda", "zqacmd=getobject", "oid=2", "verbose=4", "numiterate=2"});
    for (const char *line : {"DATest: enter iteration: 0 id: ", "DATest: exit iteration: 1 id: ", "DATest: numNVP: 7\n",
                             "DATest: ppCmdArgv[5] zqausrinfo=quillet_datest\n", "DATest: ppCmdArgv[6] zqausrmask=7\n"})
        EXPECT_TRUE(has(r.out, line)) << line;
    // One level lower, the command's entries are still printed but the lines for each iteration
    // are gone.
    r = run({"command=datest", "daname=qzeda", "zqacmd=getobject", "oid=2", "verbose=3", "numiterate=2"});
    EXPECT_TRUE(has(r.out, "DATest: numNVP: 7\n"));
    EXPECT_FALSE(has(r.out, "DATest: enter iteration"));
}

TEST_F(DataManagerCommands, AccessorBindingNeedsSendAndFreeEntryPoints) {
    // The first two rows differ only in the accessor: one binds and runs, the other is refused
    // with 255. A missing daname or zqacmd is a parameter error and gives 15, while a library path
    // that does not exist gives 255.
    struct Case {
        std::vector<std::string> args;
        int exit;
        const char *err;
    } cases[] = {
        {{"command=datest", "daname=QzedaNoDestroy", "zqacmd=getobject", "oid=2"}, 0, ""},
        {{"command=datest", "daname=qzedanofree", "zqacmd=getobject", "oid=2"}, 255, ""},
        {{"command=datest", "daname=qzeda", "libpath=" QEL_LIB_DIR, "zqacmd=getobject", "oid=2"}, 0, ""},
        {{"command=datest", "daname=qzeda", "libpath=/nonexistent", "zqacmd=getobject"}, 255, ""},
        {{"command=datest", "zqacmd=getobject"}, 15, ""},
        {{"command=datest", "daname=qzeda"}, 15, ""},
        {{"command=datest", "daname=qzeda", "zqacmd=getobject", "numthreads=0"}, 255, "Failed to create thread\n"},
    };
    for (const Case &c : cases) {
        qeltest::RunResult r = run(c.args);
        EXPECT_EQ(c.exit, r.exitCode) << c.args[1];
        EXPECT_TRUE(has(r.err, c.err)) << r.err;
    }
}

TEST_F(DataManagerCommands, ConfigurationTestRunsListsAndLogsItsFailures) {
    const std::string conf = QEL_SOURCE_DIR "/quillet/tests/fixtures/daconf";
    const std::string log = dir.Sub("daconf.err");
    qeltest::RunResult r = run({"command=daconftest", "configpath=" + conf, "errorlogpfn=" + log});
    EXPECT_EQ(255, r.exitCode) << r.err;
    // This is the extended system ID of object 0x10, 1451 in decimal. It selects the per-system
    // file, whose name carries the same digits, as in the dac05ABh.ini written by the next tests.
    EXPECT_TRUE(has(r.out, "Using system ID: 0x05ab\n")) << r.out;
    EXPECT_TRUE(has(r.out, "Main chassis: objects: 1....")) << r.out;
    EXPECT_TRUE(has(r.out, "Chassis properties ext: machine 254....")); // desc from the per-system file
    EXPECT_TRUE(has(r.out, "Missing object: ....")) << r.out;
    EXPECT_TRUE(has(r.out, "[ WARN ]\nFailing test: ")) << r.out;
    EXPECT_TRUE(has(r.out, "[FAILED]\n"));
    EXPECT_FALSE(has(r.out, "Globals")); // disabled by the per-system file's exclusion list
    // Seven tests are configured and one is disabled, which leaves six. One failure in six is
    // 16.67 percent; the warning is counted by itself and does not enter the rate.
    EXPECT_TRUE(has(r.out, "Number of tests:         6\nNumber of warnings:      1\nNumber of failures:      1\n"
                           "Failure Rate:            16.67 %\n"))
        << r.out;
    EXPECT_EQ("smstatus=-1\nnumfail=1\n", qeltest::ReadFile(log));
    // the set test wrote its random value through the accessor; the emulated data manager holds it
    size_t at = r.out.find("Set reserved: ");
    // The position is used for arithmetic in the next step, so the test has to stop here if the
    // text was not found.
    ASSERT_NE(std::string::npos, at);
    // "Set reserved: " is 14 characters long, so the number starts right behind it. std::stoul
    // stops at the first character that is not a digit, so the rest of the line does no harm.
    unsigned value = static_cast<unsigned>(std::stoul(r.out.substr(at + 14)));
    char hex[16];
    // The object stores the value low byte first, so the bytes are swapped for the comparison:
    // 4660, which is 0x1234, becomes "3412".
    std::snprintf(hex, sizeof hex, "%02X%02X", value & 0xFF, (value >> 8) & 0xFF);
    EXPECT_TRUE(has(qeltest::ReadFile(state + "/objects"), std::string("body 16 FE00AB05") + hex + "\n"));

    r = run(
        {"command=daconftest", "configpath=" + conf, "errorlogpfn=" + log, "namefilter=Main chassis,Chassis children"});
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "Number of tests:         2\n"));
    EXPECT_FALSE(qeltest::ReadFile(log).size() > 0); // the old error log is gone

    r = run({"command=daconftest", "configpath=" + conf, "listonly=true"});
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(has(r.out, "List of available built-in tests:\n\nT01Chassis                          Main chassis\n"))
        << r.out;
    EXPECT_TRUE(has(r.out, "T07Globals                          Globals ${A}${A}\n")) << r.out;
    // The listing counts the disabled test too, hence 7 here against the 6 that were run.
    EXPECT_TRUE(has(r.out, "\nNumber of test cases:   7\n")) << r.out;
    EXPECT_FALSE(has(r.out, "[  OK  ]"));
    r = run({"command=daconftest", "configpath=" + conf, "listonly=true", "typefilter=2"});
    EXPECT_TRUE(has(r.out, "Number of test cases:   1\n")) << r.out;
}

TEST_F(DataManagerCommands, ConfigurationFilesAreCheckedAtLoad) {
    const std::string log = dir.Sub("daconf.err");
    qeltest::RunResult r = run({"command=daconftest", "configpath=" QEL_SOURCE_DIR "/quillet/tests/fixtures/daconf-bad",
                                "errorlogpfn=" + log});
    EXPECT_EQ(8, r.exitCode); // 264
    EXPECT_TRUE(has(r.err, "Error section: T01Bad, invalid format: reserved=%s\n")) << r.err;
    // The error log is written even though loading failed before any test could run, with the
    // status in full where the exit code keeps only its low eight bits.
    EXPECT_EQ("smstatus=264\nnumfail=0\n", qeltest::ReadFile(log));

    // an empty per-system file loads nothing and the run goes on
    const std::string conf = dir.Sub("conf");
    ASSERT_EQ(0, std::system(("mkdir -p " + conf).c_str()));
    // The sections differ in one point each: T1 names no result and reports 1, T2 asks for
    // SMStatus=0 and reports 0, and T3 has more name=value pairs than a command may carry. T3 also
    // sets failok=true, and the run as a whole still ends with 0.
    qeltest::WriteFile(conf + "/daconf.ini",
                       "[T1]\ntype=get\ndesc=Root\nnvpcmd=zqacmd=getobject oid=1\n"
                       "[T2]\ntype=get\ndesc=Root again\nnvpcmd=zqacmd=getobject oid=1\nnvpresult=SMStatus=0\n"
                       "[T3]\ntype=get\ndesc=Long\nnvpcmd=zqacmd=getobject oid=1 a=1 b=2 c=3 d=4 e=5 f=6 g=7 h=8 i=9 "
                       "j=10 k=11 l=12 m=13 n=14 o=15 p=16\nfailok=true\n");
    qeltest::WriteFile(conf + "/dac05ABh.ini", "");
    r = run({"command=daconftest", "configpath=" + conf, "errorlogpfn=" + log});
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "Root: 1....")) << r.out;
    EXPECT_TRUE(has(r.out, "Root again: 0....")) << r.out;
    EXPECT_TRUE(has(r.out, "Long: too many name=value pairs....")) << r.out; // 17 entries: not sent
    // A section of the same name in the per-system file changes single keys of the one in the main
    // file. Disabling T1 there leaves two of the three tests.
    qeltest::WriteFile(conf + "/dac05ABh.ini", "[T1]\ndesc=\ndisable=true\n");
    r = run({"command=daconftest", "configpath=" + conf, "errorlogpfn=" + log});
    EXPECT_TRUE(has(r.out, "Number of tests:         2\n")) << r.out;

    r = run({"command=daconftest", "configpath=" + dir.Sub("none"), "errorlogpfn=" + log});
    EXPECT_EQ(15, r.exitCode);
    EXPECT_TRUE(has(r.err, "Failed to access file: " + dir.Sub("none") + "/daconf.ini\n")) << r.err;
}

TEST_F(DataManagerCommands, ConfigurationFormatsWithLongWidthsAreRefusedAtLoad) {
    // a width or precision of more than three digits would make every formatting pad for seconds
    const std::string conf = dir.Sub("wide"), log = dir.Sub("daconf.err");
    ASSERT_EQ(0, std::system(("mkdir -p " + conf).c_str()));
    qeltest::WriteFile(conf + "/dac05ABh.ini", "");
    // The part shared by all rows is a complete set test; each row adds the keys with the format
    // to be judged, so a refusal can only come from those.
    const std::string set = "[T1]\ntype=set\ndesc=Set\nnvpcmd=zqacmd=setobject oid=0x10\n"
                            "nvpcmdverify=zqacmd=getobject oid=0x10\n";
    // The limit applies to width and precision alike and to each key that holds a format: three
    // digits as in %999u load, four as in %1000u or %.1000u do not. In %00008X the leading zeros
    // are flags and the width is just 8. The value 2147483648 is one more than a 32-bit int can
    // hold.
    struct Case {
        const char *keys;
        const char *refused; // null: the file loads
    } cases[] = {
        {"setvalue=reserved=%999999999u\n", "reserved=%999999999u"},
        {"setvalue=reserved=%.1000u\n", "reserved=%.1000u"},
        {"setvalue=reserved=%u\nnvpresult=reserved=%1000u\n", "reserved=%1000u"},
        {"setvalue=reserved=%u\nresultdesc=%-9999s\n", "%-9999s"},
        {"setvalue=reserved=%u\nresultdesc=%5.2147483648s\n", "%5.2147483648s"},
        {"setvalue=reserved=%00008X\nnvpresult=reserved=%999u\nresultdesc=%-40.999s\n", nullptr}, // flags are no digits
    };
    for (const Case &c : cases) {
        qeltest::WriteFile(conf + "/daconf.ini", set + c.keys);
        // Listing is enough here, because the formats are checked while the files are loaded and
        // no test has to run.
        qeltest::RunResult r = run({"command=daconftest", "configpath=" + conf, "errorlogpfn=" + log, "listonly=true"});
        if (c.refused == nullptr) {
            EXPECT_EQ(0, r.exitCode) << c.keys << r.err;
            EXPECT_TRUE(has(r.out, "Number of test cases:   1\n")) << r.out;
        } else {
            EXPECT_EQ(8, r.exitCode) << c.keys; // 264
            EXPECT_TRUE(has(r.err, std::string("Error section: T1, invalid format: ") + c.refused + "\n")) << r.err;
        }
    }
}

TEST_F(DataManagerCommands, AnIncludedFileIsLoadedOnceWhateverItsName) {
    // another spelling of a file's path, or a link to it, names the same file: not loaded again while it is on
    // the chain, nor twice from one section (each load reports the missing include once)
    const std::string conf = dir.Sub("inc");
    ASSERT_EQ(0, std::system(("mkdir -p " + conf + " && ln -s inc.ini " + conf + "/link.ini").c_str()));
    qeltest::WriteFile(conf + "/daconf.ini", "[T1]\ntype=get\ndesc=Root\nnvpcmd=zqacmd=getobject oid=1\n");
    // Three entries that all lead to one file: its plain name, the same with "./" in front, and
    // the symbolic link made above.
    qeltest::WriteFile(conf + "/dac05ABh.ini", "[INCLUDE]\ninc.ini=true\n./inc.ini=true\nlink.ini=true\n");
    // The file also includes itself under yet another spelling, which would never end if files
    // were told apart by the text of their path.
    qeltest::WriteFile(conf + "/inc.ini", "[INCLUDE]\n.//inc.ini=true\nmissing.ini=true\n[T1]\ndesc=Root inc\n");
    qeltest::RunResult r =
        run({"command=daconftest", "configpath=" + conf, "errorlogpfn=" + dir.Sub("daconf.err"), "listonly=true"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    // The description from the included file replaces the one in the main file, which proves that
    // it was loaded at all.
    EXPECT_TRUE(has(r.out, "T1                                  Root inc\n")) << r.out;
    const std::string missing = "Failed to access file: " + conf + "/missing.ini\n";
    size_t at = r.err.find(missing);
    EXPECT_NE(std::string::npos, at) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find(missing, at + 1)) << r.err;
}

// Two objects on each of 24 levels, each a child of both objects above it: some 2^25 paths from ROOT
// to draw. Either exit signal ends the walk at the next node, and the command ends as it always does.
TEST_F(DataManagerCommands, EitherSignalEndsALongWalk) {
    std::string fixture = "obj 1 1 0 2 -\n";
    // Gives each object its own number, two per level: level 0 has 0x100 and 0x101, and level 23
    // has 0x12E and 0x12F.
    auto oid = [](int level, int k) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", 0x100 + 2 * level + k);
        return std::string(text);
    };
    // Level 0 hangs below ROOT, and each later object lists both objects of the level above as its
    // parents. The number of paths thus doubles with each level, 2 + 4 + ... + 2^24, while the
    // file stays at 49 lines.
    for (int level = 0; level < 24; ++level)
        for (int k = 0; k < 2; ++k)
            fixture += "obj " + oid(level, k) + " 0x30 " +
                       (level == 0 ? std::string("1") : oid(level - 1, 0) + "," + oid(level - 1, 1)) + " 2 -\n";
    qeltest::WriteFile(dir.Sub("shared.txt"), fixture);
    ASSERT_EQ(0, tool({"load", dir.Sub("shared.txt")}));
    const struct {
        std::vector<std::string> args;
        const char *deep; // a line of the first path's far end
    } walks[] = {
        {{"command=oidview"}, "0x0000012E, 0x0030, OK\n"},                        // down the tree from ROOT
        {{"command=oidview", "oid=0x12E", "showparents=true"}, "(0x00000001)\n"}, // up the parent chains
    };
    for (const auto &w : walks)
        for (int sig : {SIGINT, SIGTERM}) {
            // The signal number and the last argument together make a separate log name for each
            // of the four passes, so no pass can find the deep line in the log of an earlier one.
            const std::string log = "walk" + std::to_string(sig) + w.args.back();
            SCOPED_TRACE(log);
            qeltest::Background walk;
            ASSERT_TRUE(start(walk, w.args, log));
            // Waiting for the far end of the first path makes sure that the signal arrives while
            // the walk is deep in the tree, with many branches still to draw.
            ASSERT_TRUE(walk.WaitForOutput(w.deep, 30000)) << qeltest::ReadFile(dir.Sub(log));
            ASSERT_TRUE(walk.Signal(sig));
            EXPECT_EQ(0, walk.Wait(10000));
            const std::string out = qeltest::ReadFile(dir.Sub(log));
            // The last occurrence is taken because the count is the closing line. The text
            // searched for is 15 characters long with its newline, so the number begins at end +
            // 15.
            const size_t end = out.rfind("\nNode Count is ");
            ASSERT_NE(std::string::npos, end);
            EXPECT_EQ('\n', out.back());
            // A full walk would draw many millions of nodes in either direction. A count below
            // 2^20, about one million, shows that the walk was really cut short.
            EXPECT_LT(std::stoul(out.substr(end + 15)), 1u << 20);
        }
}

TEST_F(DataManagerCommands, WalksStopAtALoopInTheAnswers) {
    ASSERT_EQ(0, tool({"fault", "loop", "on", "0x13"})); // 0x13 lists ROOT as its child
    qeltest::RunResult r = run({"command=oidview"});
    EXPECT_EQ(0, r.exitCode);
    // ROOT is drawn a second time where the loop closes, but its children are not followed again.
    // That one extra line raises the count from 17 to 18.
    EXPECT_TRUE(has(r.out, "|   `---0x00000013, 0x0020, OK\n|       `---[ROOT] 0x00000001, 0x0001, OK\n")) << r.out;
    EXPECT_TRUE(has(r.out, "Node Count is 18\n"));
    r = run({"command=oidview", "oid=0x13", "showparents=true"});
    EXPECT_EQ(0, r.exitCode);
    // The same loop seen upwards: with the fault on, 0x13 counts as a parent of ROOT, so the chain
    // returns to its starting object, draws it once more and stops there.
    EXPECT_TRUE(has(r.out, "`---(0x00000003)\n    `---(0x00000001)\n        `---(0x00000013)\n")) << r.out;
    // The viewer draws a loop and succeeds, whereas the stress test has to report it as an
    // inconsistency and fail.
    r = run({"command=streqstresstest"});
    EXPECT_EQ(255, r.exitCode);
    EXPECT_TRUE(has(r.err, "OID(0x00000001) is its own ancestor\n")) << r.err;
}
