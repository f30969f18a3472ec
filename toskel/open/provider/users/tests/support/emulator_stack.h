/*
 * Test fixture for the object-manager classes over the whole local stack
 * (providers, settings accessors, IPMI access) against the emulated
 * controller: each test runs on a fresh emulator state of its own.
 */
#ifndef PROVIDER_EMULATOR_STACK_H
#define PROVIDER_EMULATOR_STACK_H

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include "objmgr.h"
#include "qeltest/emulator.h"

class EmulatorStack : public ::testing::Test {
public:
    ObjMgrClientInterface *om = nullptr;
    ObjMgrHandle *h = nullptr;

    void SetUp() override;
    void TearDown() override;
    void Open();
    /* A fresh bring-up: nothing is cached between runs, so what reads back came from the controller. */
    void Reopen();
    void Close();

    std::string Get(const std::string &path, const char *property, CIM_STATUS *status = nullptr);
    CIM_STATUS Set(const std::string &path, const char *property, const char *value);
    std::string Instance(const std::string &path, const char *filter, CIM_STATUS *status);

protected:
    // The emulated controller of this test.
    const qeltest::EmulatedController &Emu() const { return *emu_; }
    // prefix: the name of the test's folder (emulator state inside);
    // valueSize: the buffer Get() reads a property into.
    EmulatorStack(const char *prefix, std::size_t valueSize) : prefix_(prefix), valueSize_(valueSize) {}

private:
    const char *prefix_;
    std::size_t valueSize_;
    std::unique_ptr<qeltest::EmulatedController> emu_;
};

#endif
