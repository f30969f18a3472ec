// The emulated controller's three logs: system event log, controller log and
// trace log, answered piece by piece as the old firmware does.
#pragma once

#include <string>

#include "controller.h"

// True when the command is a log command; the answer is filled then.
bool AnswerLogCommand(ControllerState &state, const std::string &command, ControllerState::Answer *answer);
