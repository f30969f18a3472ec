// Test-step lines and time helpers shared by the test commands.
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <string>

#include "quillet.h"

namespace {

const size_t kStepBuffer = 2048;
const u32 kWrapColumn = 66;
const u32 kTagColumn = 68;
const u64 kNoStart = ~static_cast<u64>(0);

// The one clock of the calendar-time helpers.
s64 calendarNow() {
    return static_cast<s64>(std::time(nullptr));
}

} // namespace

void FTestDataInit(FTestData *data, CmdControl *control) {
    if (data == nullptr)
        return;
    data->startTick = kNoStart;
    data->column = 0;
    data->flags = 0;
    data->pFile = (control != nullptr && control->pOutStream != nullptr) ? control->pOutStream : stdout;
}

int FTestMakeNormalizeStr(const char *text, char *out, size_t outSize, u32 *column) {
    size_t len = std::strlen(text);
    size_t need = len + *column + (len + *column) / (kTagColumn) + 1;
    if (need > outSize)
        return 0;
    size_t o = 0;
    u32 col = *column;
    for (size_t i = 0; i < len; ++i) {
        if (text[i] == '\n') {
            out[o++] = '\n';
            col = 0;
            continue;
        }
        if (col >= kWrapColumn) {
            out[o++] = '\n';
            col = 0;
        }
        out[o++] = text[i];
        ++col;
    }
    out[o] = '\0';
    *column = col;
    return 1;
}

int FTestMakeTimeLapseStr(u64 start, u32 column, char *out, size_t outSize) {
    s64 ticks = SMRefTicksDiffCheckTimer(start);
    char number[32];
    u32 size = sizeof number;
    if (SMXLTTypeValueToUTF8(&ticks, sizeof ticks, number, &size, SM_VT_S64) != 0)
        return 0;
    size_t len = std::strlen(number) + 1;
    bool newLine = column + len > 65;
    int n = SMsnprintf(out, outSize, "%s %s", newLine ? "\n" : "", number);
    return n > 0 && static_cast<size_t>(n) < outSize;
}

int FTestOutfv(FTestData *data, int withElapsed, const char *format, va_list args) {
    if (data == nullptr || format == nullptr || data->pFile == nullptr)
        return 0;
    char text[kStepBuffer];
    SMvsnprintf(text, sizeof text, format, args);
    if (text[0] == '\0')
        return 0;
    std::string shown;
    if (data->flags & FTEST_FLAG_NO_WRAP) {
        data->flags &= ~static_cast<u32>(FTEST_FLAG_NO_WRAP);
        data->column = 0;
        shown = text;
    } else {
        char laid[kStepBuffer];
        u32 column = data->column;
        if (!FTestMakeNormalizeStr(text, laid, sizeof laid, &column))
            return 0;
        data->column = column;
        shown = laid;
    }
    if (withElapsed && data->startTick != kNoStart) {
        char lapse[64];
        if (FTestMakeTimeLapseStr(data->startTick, data->column, lapse, sizeof lapse)) {
            shown += lapse;
            size_t nl = shown.rfind('\n');
            data->column =
                static_cast<u32>(nl == std::string::npos ? data->column + std::strlen(lapse) : shown.size() - nl - 1);
        }
        data->startTick = kNoStart;
    }
    std::fputs(shown.c_str(), data->pFile);
    std::fflush(data->pFile);
    return 1;
}

int FTestOutf(FTestData *data, const char *format, ...) {
    va_list args;
    va_start(args, format);
    int r = FTestOutfv(data, 0, format, args);
    va_end(args);
    return r;
}

int FTestBeginOutf(FTestData *data, const char *format, ...) {
    va_list args;
    va_start(args, format);
    int r = FTestOutfv(data, 0, format, args);
    va_end(args);
    if (data != nullptr)
        data->startTick = (data->flags & FTEST_FLAG_TIME_STEP) ? SMRefTicksGet() : kNoStart;
    return r;
}

int FTestEndOutf(FTestData *data, s32 status) {
    if (data == nullptr || data->pFile == nullptr)
        return 0;
    size_t dots = data->column <= kTagColumn ? kTagColumn + 1 - data->column : 1;
    const char *tag = status == 0 ? "[  OK  ]" : status == SM_STATUS_PATH_WARNING ? "[ WARN ]" : "[FAILED]";
    std::string line(dots, '.');
    line += tag;
    line += '\n';
    std::fputs(line.c_str(), data->pFile);
    std::fflush(data->pFile);
    data->column = 0;
    return 1;
}

s32 QTestFoldStatus(std::atomic<s32> *shared, s32 own) {
    s32 expected = 0;
    if (own != 0)
        shared->compare_exchange_strong(expected, own);
    return shared->load();
}

s32 GetCurrentRawTime(s64 *now) {
    if (now == nullptr)
        return -1;
    *now = calendarNow();
    return 0;
}

s32 GetCurrentRawTimeDiff(s64 start, s64 *diff) {
    if (diff == nullptr)
        return -1;
    *diff = calendarNow() - start;
    return 0;
}
