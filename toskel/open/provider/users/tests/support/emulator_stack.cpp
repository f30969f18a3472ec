/*
 * Implements the fixture that runs object-manager calls against an emulated controller owned by
 * the test. SetUp() creates and resets the controller and exports its settings to the environment
 * before Open() starts the map layer and the object manager. Get(), Set() and Instance() then work
 * through the one open handle, and Close() releases it in reverse order. Close() does nothing
 * without a handle, so it may be called twice or after a skipped SetUp().
 */
#include "emulator_stack.h"

#include <vector>

#include "map.h"
#include "oem_classes.h"
#include "ostime_hook.h"
#include "qeltest/standin.h"

namespace {

// The host library is loaded by name: the test runs with the library folder on LD_LIBRARY_PATH.
const bool g_libraryPathSet = qeltest::RestartWithLibraryPath();

} // namespace

void EmulatorStack::SetUp() {
    QELTEST_REQUIRE_STAND_IN();
    emu_ = std::make_unique<qeltest::EmulatedController>(prefix_);
    ASSERT_TRUE(emu_->Dir().Valid());
    emu_->Export();
    emu_->Tool({"reset"});
    OSSetSleepHook([](unsigned) {});
    ASSERT_NO_FATAL_FAILURE(Open());
}

void EmulatorStack::Open() {
    ClassRegistryInstall(ClassRegistry);
    ASSERT_EQ(MapInit(), 0u);
    om = ObjMgrGetInterface();
    ASSERT_EQ(om->ObjMgrOpen(&h), 0u);
}

void EmulatorStack::Reopen() {
    Close();
    ASSERT_NO_FATAL_FAILURE(Open());
}

void EmulatorStack::Close() {
    if (h != nullptr) {
        om->ObjMgrClose(h);
        h = nullptr;
        MapUninit();
    }
}

void EmulatorStack::TearDown() {
    // The handle is closed while the emulated controller still exists; only then is the controller
    // released.
    Close();
    OSSetSleepHook(nullptr);
    emu_.reset();
}

std::string EmulatorStack::Get(const std::string &path, const char *property, CIM_STATUS *status) {
    std::vector<char> buf(valueSize_, '\0');
    CIM_STATUS s = om->ObjMgrGetProperty(h, path.c_str(), property, static_cast<uint16_t>(buf.size()), buf.data());
    if (status != nullptr) {
        *status = s;
    }
    // Without a status pointer the caller expects success, so a failed read is reported here. With
    // one, judging the status is left to the caller.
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
