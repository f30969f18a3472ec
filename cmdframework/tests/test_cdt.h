#ifndef TEST_CDT_H
#define TEST_CDT_H

#include <string>
#include <vector>

#include "vncmd.h"

struct TestRecord {
    int calls = 0;
    std::vector<std::string> params;
    std::vector<int> listenerOrder;
    s32 exitingAfterWait = -1;
    s32 listenerAddAfterExit = 0;
    s64 pausedMs = -1;
};
extern TestRecord gTest;

#endif
