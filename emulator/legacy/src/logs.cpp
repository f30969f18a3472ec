// The emulated controller's logs. Records are made up from their numbers.
#include "logs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> Words(const std::string &text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

long Value(const std::vector<std::string> &words, const std::string &option, long fallback) {
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == option) {
            return std::strtol(words[i + 1].c_str(), nullptr, 0);
        }
    }
    return fallback;
}

bool Has(const std::vector<std::string> &words, const std::string &option) {
    for (const std::string &w : words) {
        if (w == option) {
            return true;
        }
    }
    return false;
}

// The controller log's 55-character trailer: the next start record at
// L-44, the records returned at L-30.
std::string QelLogTrailer(long next, long returned) {
    char head[32], tail[40];
    std::snprintf(head, sizeof(head), "NEXTRECORD=0x%08lx\r\n  ", next);
    std::snprintf(tail, sizeof(tail), "%-28.28s\r\n", (std::to_string(returned) + " records returned.").c_str());
    return std::string(head) + tail;
}

} // namespace

bool AnswerLogCommand(ControllerState &state, const std::string &command, ControllerState::Answer *answer) {
    const std::vector<std::string> words = Words(command);
    if (words.empty()) {
        return false;
    }
    const std::string &verb = words[0];
    answer->status = 0;
    if (verb == "clrsel") {
        state.selRecords = 0;
        state.Save();
        answer->text = "SEL cleared\n";
        return true;
    }
    if (verb == "cleartirnlog") {
        state.qelRecords = 0;
        state.Save();
        answer->text = "QEL log cleared\n";
        return true;
    }
    if (verb == "getsel") {
        if (Has(words, "-i")) {
            answer->text = "Total SEL records: " + std::to_string(state.selRecords) + "\n";
            return true;
        }
        long skip = Value(words, "-s", 0), count = Value(words, "-c", 0);
        long last = std::min(state.selRecords, skip + count);
        std::string text;
        for (long r = skip; r < last; ++r) {
            text += "SEL record " + std::to_string(r + 1) + "\n";
        }
        answer->text = text + std::to_string(last > skip ? last - skip : 0);
        return true;
    }
    if (verb == "gettirnlog") {
        if (Has(words, "-i")) {
            answer->text = "QEL log records: " + std::to_string(state.qelRecords) + "\n";
            return true;
        }
        long start = Value(words, "-s", 0), count = Value(words, "-c", 0);
        if (count <= 0) {
            count = state.qelRecords;
        }
        long last = std::min(state.qelRecords, start + count);
        std::string text;
        for (long r = start; r < last; ++r) {
            text += "QEL log record " + std::to_string(r + 1) + "\n";
        }
        long returned = last > start ? last - start : 0;
        answer->text = text + QelLogTrailer(last < state.qelRecords ? last : 0, returned);
        return true;
    }
    if (verb == "readsyslog") {
        // the trace log is one text; the position is a byte offset
        std::string all;
        for (long l = 0; l < state.traceLines; ++l) {
            all += "trace line " + std::to_string(l + 1) + "\n";
        }
        long position = std::strtol(words.size() > 1 ? words[words.size() - 2].c_str() : "0", nullptr, 0);
        long size = std::strtol(words.back().c_str(), nullptr, 0);
        std::string piece = position < static_cast<long>(all.size()) ? all.substr(position, size) : std::string();
        long next = position + static_cast<long>(piece.size());
        char marker[32];
        std::snprintf(marker, sizeof(marker), "NEXTRECORD=0x%lx\n", next >= static_cast<long>(all.size()) ? 0 : next);
        answer->text = piece + marker;
        return true;
    }
    return false;
}
