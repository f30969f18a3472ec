// Test fixture: a folder of emulated drives, the stand-in host programs first on PATH, and the
// emulator's command log.
#pragma once

#include <gtest/gtest.h>

#include "qeltest/files.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Gives each test a private temporary folder: SetUp points the emulator variables and PATH at it,
// and TearDown takes the settings back. Tests describe the drives with WriteConf, run code in this
// process or in a child that inherits the environment, then read through Log and LogWith which
// requests reached a drive. A derived class that overrides TearDown has to call this one, or the
// variables leak into the next test.
class EmuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.Valid());
        dir_ = tmp_.Path();
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("NVME_EMU_DIR", dir_.c_str(), 1);
        setenv("PATH", (std::string(NVMEEMU_BIN_DIR) + ":" + savedPath_).c_str(), 1);
        setenv("NVMEDRIVE_PCICONFIG_DIR", (dir_ + "/pciconfig").c_str(), 1);
        std::filesystem::create_directory(dir_ + "/pciconfig");
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        unsetenv("NVME_EMU_DIR");
        unsetenv("NVMEDRIVE_PCICONFIG_DIR");
    }

    void WriteConf(const std::string &text) {
        WriteFile(dir_ + "/drives.conf", text);
        // Requests logged under an earlier configuration would otherwise count in later LogWith
        // checks.
        ClearLog();
    }
    std::string Conf() const { return ReadFile(dir_ + "/drives.conf"); }
    void ClearLog() { std::filesystem::remove(dir_ + "/commands.log"); }
    std::vector<std::string> Log() const {
        std::vector<std::string> out;
        std::istringstream in(ReadFile(dir_ + "/commands.log"));
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // Log lines that contain every one of the pieces.
    std::vector<std::string> LogWith(const std::vector<std::string> &pieces) const {
        std::vector<std::string> out;
        for (const std::string &l : Log()) {
            bool all = true;
            for (const std::string &p : pieces)
                all = all && l.find(p) != std::string::npos;
            if (all)
                out.push_back(l);
        }
        return out;
    }
    static std::string ReadFile(const std::string &path) { return qeltest::ReadFile(path); }
    void WriteFile(const std::string &path, const std::string &data) const { qeltest::WriteFile(path, data); }

    qeltest::TempDir tmp_{"nvmedrive-test"};
    std::string dir_;
    std::string savedPath_;
};

// One drive section of drives.conf.
inline std::string Drive(const std::string &name, const std::string &bdf, const std::string &extra = "") {
    // The extra text is appended as it stands, so its last setting needs a closing newline;
    // without it the header of a following section would join that line.
    return "[drive]\nname=" + name + "\nbdf=" + bdf + "\n" + extra;
}
