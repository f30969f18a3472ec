// Fixture and call-log helpers shared by the configuration-library stand-ins.
#pragma once

#include <string>

namespace cfl_standin {

// Value of "key=value" in the fixture file named by the environment setting fixtureEnv, or the fallback.
long fixture(const char *fixtureEnv, const char *key, long fallback);

// Appends one line to the call log named by the environment setting logEnv (created owner-only).
void record(const char *logEnv, const std::string &text);

} // namespace cfl_standin
