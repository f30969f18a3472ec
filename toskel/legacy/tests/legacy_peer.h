// Whole-process runs of `toskel -r` against the emulated old controller
// (legacy-emulator --answer controller) on 127.0.0.1 and a port of its own
// choosing, which the engine is pointed at with TOSKEL_LEGACY_PORT.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "qeltest/files.h"
#include "qeltest/loopback.h"
#include "qeltest/process.h"

namespace legacytest {

const std::string kBin = QEL_BIN_DIR;
const char kPassword[] = "Secr3t-pw";
const char kNoController[] = "ERROR: Unable to communicate with QEL controller. Please make sure that a QEL\n"
                             "controller is present in the server and appropriate software is installed.\n";

// The emulated controller's state lines for a generation: object 1/2 and
// the root account.
inline std::string Generation(const std::string &kind) {
    return "user\troot\t" + std::string(kPassword) + "\nobj\t1/2/0\t" + kind + "\n";
}

class LegacyEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Valid());
        ASSERT_GT(refused_.Port(), 0);
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "journal:\n" << Journal();
        }
        StopPeer();
    }
    void StopPeer() {
        if (peer_) {
            peer_->Stop();
            peer_.reset();
        }
        port_ = refused_.Port();
    }
    // Starts the controller with the state lines (call it under
    // ASSERT_NO_FATAL_FAILURE: a failure here ends the case).
    void StartPeer(const std::string &state) {
        ASSERT_TRUE(qeltest::WriteFile(dir_.Sub("state"), state));
        const std::string out = dir_.Sub("peer.out");
        std::remove(out.c_str());
        StopPeer();
        peer_ = std::make_unique<qeltest::Background>();
        ASSERT_TRUE(peer_->Start({kBin + "/legacy-emulator", "--listen", address_ + ":0", "--answer", "controller",
                                  "--state", dir_.Sub("state"), "--log", dir_.Sub("journal")},
                                 qeltest::EnvironmentWith({}), out));
        const std::vector<int> ports = qeltest::WaitForReadyPorts(out, 10000, peer_.get());
        ASSERT_EQ(ports.size(), 1u) << qeltest::ReadFile(out);
        port_ = ports[0];
    }
    virtual std::vector<std::string> Env() const {
        return {"PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                "HOME=" + dir_.Path(),
                "TMPDIR=" + dir_.Path(),
                "QEL_EMULATOR_STATE=" + dir_.Sub("local"),
                "TOSKEL_PID_FILE=" + dir_.Sub("toskel.pid"),
                "TOSKEL_STANDALONE_FILE=" + dir_.Sub("standalone"),
                "TOSKEL_SLEEP_DIVISOR=50",
                "TOSKEL_LEGACY_PORT=" + std::to_string(port_),
                "TZ=UTC"};
    }
    // toskel -r <address> -u root -p <password> and the words.
    qeltest::RunResult Run(const std::vector<std::string> &words, const qeltest::RunOptions &options = {}) {
        std::vector<std::string> command = {kBin + "/toskel", "-r", address_, "-u", "root", "-p", kPassword};
        command.insert(command.end(), words.begin(), words.end());
        return RunRaw(command, options);
    }
    qeltest::RunResult RunRaw(const std::vector<std::string> &command, const qeltest::RunOptions &options = {}) {
        qeltest::RunOptions o = options;
        if (o.workDir.empty()) {
            o.workDir = dir_.Path();
        }
        if (o.timeoutMs == 90000) {
            o.timeoutMs = 60000;
        }
        return qeltest::RunProgram(command, Env(), o);
    }
    std::string Journal() const { return qeltest::ReadFile(dir_.Sub("journal")); }
    std::vector<std::string> JournalLines() const {
        std::vector<std::string> lines;
        std::string text = Journal(), line;
        for (char c : text) {
            if (c == '\n') {
                // drop the "conn N " prefix
                size_t blank = line.find(' ', 5);
                lines.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
                line.clear();
            } else {
                line += c;
            }
        }
        return lines;
    }
    // The command texts the controller received, in order.
    std::vector<std::string> JournalCommands() const {
        std::vector<std::string> commands;
        for (const std::string &line : JournalLines()) {
            size_t at = line.find(" cmd \"");
            if (at != std::string::npos) {
                commands.push_back(line.substr(at + 6, line.size() - at - 7));
            }
        }
        return commands;
    }
    std::string State() const { return qeltest::ReadFile(dir_.Sub("state")); }

    qeltest::TempDir dir_{"legacy_engine"};
    std::unique_ptr<qeltest::Background> peer_;
    const std::string address_ = "127.0.0.1";
    // Where the engine goes while no controller runs: nothing answers there.
    qeltest::RefusedPort refused_;
    int port_ = refused_.Port();
};

} // namespace legacytest
