/*
 * Brings the object manager up against a controller emulated by the qel-emulator tool and gives
 * tests short calls to read and write through it. Before main() runs, the process restarts itself
 * once if the library folder is not on the loader's path. SetUp() creates a state folder,
 * announces it in the environment, resets the emulator and opens the handle that Get(), Set() and
 * Instance() share. Close() undoes Open(), and TearDown() closes before it deletes the folder.
 */
#include "emulator_stack.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "map.h"
#include "ostime_hook.h"

namespace fs = std::filesystem;

namespace {

// The host library is loaded by name; a sanitizer build's loader looks for it
// only on LD_LIBRARY_PATH, so the test restarts itself with the library folder there.
const bool g_libraryPathSet = [] {
    const char *ld = std::getenv("LD_LIBRARY_PATH");
    // This check also ends the restart: the new process inherits the extended variable, finds the
    // folder in it and carries on.
    if (ld != nullptr && std::string(ld).find(QEL_LIB_DIR) != std::string::npos) {
        return true;
    }
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    // Arguments in this file are separated by zero bytes, so "test\0--gtest_filter=X\0" gives two
    // strings. Passing them on keeps test filters working after the restart.
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\0', at);
        if (end == std::string::npos) {
            end = all.size();
        }
        args.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    // The colon is added only when there is an old value, because the loader reads an empty entry
    // as the current directory.
    std::string path = std::string(QEL_LIB_DIR) + (ld != nullptr && *ld ? std::string(":") + ld : std::string());
    setenv("LD_LIBRARY_PATH", path.c_str(), 1);
    std::vector<char *> argv;
    for (auto &a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // execv() returns only if it fails; the tests then run in the present process.
    execv("/proc/self/exe", argv.data());
    return false;
}();

} // namespace

std::string Emulator(const std::string &args) {
    std::string cmd = std::string(QEL_BIN_DIR) + "/qel-emulator " + args + " 2>&1";
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p) != nullptr) {
            out += buf;
        }
        pclose(p);
    }
    return out;
}

void EmulatorStack::SetUp() {
    if (!fs::exists(fs::path(QEL_LIB_DIR) / "libqzhipm.so.8")) {
        GTEST_SKIP() << "no stand-in host library in this build";
    }
    std::string tmpl = stateTemplate_;
    // mkdtemp() writes the final name into its argument, hence the copy. The member state is set
    // only after success, so TearDown() has nothing to remove if this fails.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    state = tmpl;
    // Must come before the reset, since the tool inherits the variable as a child process.
    setenv("QEL_EMULATOR_STATE", state.c_str(), 1);
    Emulator("reset");
    OSSetSleepHook([](unsigned) {});
    Open();
}

void EmulatorStack::Open() {
    ASSERT_EQ(MapInit(), 0u);
    om = ObjMgrGetInterface();
    ASSERT_EQ(om->ObjMgrOpen(&h), 0u);
}

void EmulatorStack::Reopen() {
    Close();
    Open();
}

void EmulatorStack::Close() {
    if (h != nullptr) {
        om->ObjMgrClose(h);
        h = nullptr;
        MapUninit();
    }
}

void EmulatorStack::TearDown() {
    Close();
    OSSetSleepHook(nullptr);
    std::error_code ec;
    if (!state.empty()) {
        fs::remove_all(state, ec);
    }
}

std::string EmulatorStack::Get(const std::string &path, const char *property, CIM_STATUS *status) {
    std::vector<char> buf(valueSize_, '\0');
    CIM_STATUS s = om->ObjMgrGetProperty(h, path.c_str(), property, static_cast<uint16_t>(buf.size()), buf.data());
    if (status != nullptr) {
        *status = s;
    }
    EXPECT_TRUE(status != nullptr || s == 0) << path << " " << property << ": " << s;
    return buf.data();
}

CIM_STATUS EmulatorStack::Set(const std::string &path, const char *property, const char *value) {
    return om->ObjMgrSetProperty(h, path.c_str(), property, value);
}

std::string EmulatorStack::Instance(const std::string &path, const char *filter, CIM_STATUS *status) {
    std::vector<char> buffer(16384);
    InstanceBuffer *inst = om->ObjMgrInitInstance(buffer.data(), static_cast<uint32_t>(buffer.size()));
    *status = om->ObjMgrGetInstance(h, path.c_str(), filter, inst);
    std::string out;
    for (uint32_t i = 0; *status == 0 && i < inst->count; ++i) {
        out += std::string(inst->entries[i]->name) + "=" + inst->entries[i]->value + ";";
    }
    return out;
}
