/*
 * Test support of the log, SEL-logging and e-mail alert providers: doubles
 * of the settings accessors and log operations they call, a class registry
 * of just their four classes, and a fixture that brings the object model up
 * around each test with a client handle open.
 *
 * Every double records its call ("Name" or "Name index=value") and answers
 * the status set in `failing` under its name instead of doing its work.
 */
#ifndef LOG_DOUBLES_H
#define LOG_DOUBLES_H

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "objmgr.h"
#include "objmgr_test_support.h"
#include "syscore_logs.h"

namespace log_doubles {

struct SelEntry {
    std::string text;
    std::string stamp; /* as the SEL reader hands it out: YYYYMMDDHHMMSS or a boot text */
    uint8_t severity = 0;
    std::array<uint8_t, 16> raw{};
};

struct State {
    std::map<std::string, std::string> values; /* "AlertEnabled.2", "LoggingSELSLEnabled", ... -> text */
    std::map<std::string, uint32_t> failing;   /* accessor or operation name -> status it answers */
    std::vector<std::string> calls;
    std::vector<SelEntry> sel;
    std::vector<LogTextRecord> qellog;
    std::vector<LogTextRecord> tracelog;
};
extern State state;

LogTextRecord TextRecord(const char *stamp, const char *source, const char *severity, const char *message);

class LogProviderTest : public objmgr_test::ObjectModelTest {
protected:
    void SetUp() override;
    void TearDown() override;
    ObjMgrClientInterface *om = nullptr;
    ObjMgrHandle *h = nullptr;
    AuthContext auth{0xFFFFFFFFu, 0, 1};

    std::string Get(const char *path, const char *property, CIM_STATUS *status = nullptr, uint16_t len = 256);
    /* The instance as "Name=value;Name=value" (its status in `status`). */
    std::string Instance(const char *path, CIM_STATUS *status);
    /* A property's type and qualifiers as "type|Name=value;Name=value" ("-" when the class lacks it). */
    static std::string Describe(const char *cls, const char *property);
};

} // namespace log_doubles

#endif
