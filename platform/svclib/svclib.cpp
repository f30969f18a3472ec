// Stand-in of one service library of the systems-management service: its attach and detach entry points
// record their calls and answer from the fixture ("<name>.attach=0" makes the attach fail).
#include <string>

#include "cfl_fixture.h"

typedef unsigned short booln;

namespace {

const char kLogEnv[] = "SVCLIB_LOG";
const char kFixtureEnv[] = "SVCLIB_FIXTURE";

booln call(const char *what) {
    std::string key = std::string(SVCLIB_NAME) + "." + what;
    cfl_standin::record(kLogEnv, key);
    return cfl_standin::fixture(kFixtureEnv, key.c_str(), 1) != 0 ? 1 : 0;
}

} // namespace

#define SVCLIB_JOIN(a, b) a##b
#define SVCLIB_ENTRY(prefix, suffix) SVCLIB_JOIN(prefix, suffix)

extern "C" __attribute__((visibility("default"))) booln SVCLIB_ENTRY(SVCLIB_UPPER, _SMSvcLibAttach)(void) {
    return call("attach");
}

extern "C" __attribute__((visibility("default"))) booln SVCLIB_ENTRY(SVCLIB_UPPER, _SMSvcLibDetach)(void) {
    return call("detach");
}
