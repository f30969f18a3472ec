// Legacy log commands: the trace log, the controller log and the system
// event log, fetched in pieces with an optional "[more]" pause.
#include "spadm_cmdtable.h"
#include "w3getopt.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "osservices.h"

namespace {

const int kPageLines = 24;
const int kSelSmallPage = 12;
const int kTraceChunk = 4000;
const size_t kQelLogTrailer = 55;

// "[more]": true when the listing goes on.
bool More() {
    spadm_msg(SPADM_MSG_OUTPUT, "[more]");
    int c = getch();
    if (c == 'q' || c == 'Q') {
        spadm_msg(SPADM_MSG_OUTPUT, "\r       ");
        return false;
    }
    spadm_msg(SPADM_MSG_OUTPUT, "\r");
    return true;
}

// Sends the text; 0 with the answer and status, else the transport code
// after its error text.
int Send(const char *text, char *answer, int32_t *status) {
    std::memset(answer, 0, SPADM_ANSWER_SIZE);
    *status = 0;
    int code = send_rec_cmd(text, answer, status);
    return code != 0 ? spadm_tp_err_msg(code) : 0;
}

// The -i form: only the command word and -i; the answer's exit message.
int InfoOnly(int argc, const std::string &command, char *answer) {
    if (argc != 2) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: INVALID ARGUMENT\n", g_hdr);
        return 255;
    }
    int32_t status = 0;
    int code = Send(command.c_str(), answer, &status);
    return code != 0 ? code : spadm_cmd_exit_msg(status, answer);
}

int BadCount() {
    spadm_msg(SPADM_MSG_ERROR, "%s ERROR: Invalid record count [-c], must be >= 1\n", g_hdr);
    return 255;
}

long Number(const char *text) {
    return std::strtol(text, nullptr, 0);
}

} // namespace

int spadm_util_find_num(char *text, long *number) {
    if (text == nullptr || *text == '\0') {
        return 1;
    }
    size_t end = std::strlen(text);
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    if (end == 0) {
        return 1;
    }
    size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) {
        --start;
    }
    std::string digits(text + start, end - start);
    *number = std::strtol(digits.c_str(), nullptr, 0);
    text[start] = '\0';
    return 0;
}

int spadm_cmd_clrqellog(int, char **) {
    uint32_t platform = 0;
    if (GetQelPFType(&platform) != 0) {
        return 255;
    }
    std::unique_ptr<char[]> answer = spadmNewAnswer();
    if (!answer) {
        return 255;
    }
    int32_t status = 0;
    int code = Send(platform == 4 ? "cleartirnlog " : "cleartirnlog  -R ", answer.get(), &status);
    return code != 0 ? code : spadm_cmd_exit_msg(status, answer.get());
}

int spadm_cmd_gettracelog(int argc, char **argv) {
    bool countOnly = false, paging = false;
    w3::optind = 1;
    int c;
    while ((c = w3getopt(argc, argv, "im")) != -1) {
        if (c == 'i') {
            countOnly = true;
        } else if (c == 'm') {
            paging = true;
        }
    }
    if (countOnly && paging) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: INVALID ARGUMENT\n", g_hdr);
        return 255;
    }
    uint32_t platform = 0;
    if (GetQelPFType(&platform) != 0) {
        return 255;
    }
    std::unique_ptr<char[]> answer = spadmNewAnswer();
    if (!answer) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: Failed to allocate memory\n", g_hdr);
        return 255;
    }
    unsigned long position = 0;
    int total = 0;
    int result = 0;
    for (;;) {
        char text[256];
        std::snprintf(text, sizeof(text), platform == 4 ? "readsyslog 0x%lx %d" : "readsyslog -R 0x%lx %d", position,
                      kTraceChunk);
        int32_t status = 0;
        int code = Send(text, answer.get(), &status);
        if (code != 0) {
            result = code; // the listing ends with the failure's code
            break;
        }
        if (status != 0) {
            result = spadm_cmd_exit_msg(status, answer.get());
            break;
        }
        char *marker = std::strstr(answer.get(), "NEXTRECORD=");
        if (marker == nullptr) {
            break;
        }
        *marker = '\0';
        unsigned long next = std::strtoul(marker + std::strlen("NEXTRECORD="), nullptr, 16);
        // whole lines only, and at most a page with -m
        char *body = answer.get();
        size_t length = std::strlen(body), kept = 0;
        int lines = 0;
        for (size_t i = 0; i < length; ++i) {
            if (body[i] == '\n') {
                ++lines;
                kept = i + 1;
                if (paging && lines == kPageLines) {
                    break;
                }
            }
        }
        const size_t cut = length - kept;
        body[kept] = '\0';
        if (cut > 0) {
            next = next != 0 ? next - cut : position + kept;
        }
        total += lines;
        if (!countOnly) {
            spadm_msg_text(SPADM_MSG_OUTPUT, body);
        }
        if (next == 0 || next == position) {
            break;
        }
        if (paging && !More()) {
            break;
        }
        position = next;
    }
    if (countOnly) {
        spadm_msg(SPADM_MSG_OUTPUT, "\r\nTotal Records: %d\r\n", total);
    }
    return result;
}

int spadm_cmd_getqellog(int argc, char **argv) {
    uint32_t platform = 0;
    if (GetQelPFType(&platform) != 0) {
        return 255;
    }
    std::string command = platform == 4 ? "gettirnlog " : "gettirnlog  -R ";
    bool noHeaders = false, infoOnly = false, paging = false, counted = false;
    long count = 0, start = 0;
    int verbosity = 0;
    w3::optind = 1;
    int c;
    while ((c = w3getopt(argc, argv, "Ac:s:Z:vVim")) != -1) {
        switch (c) {
        case 'A':
            command += " -A ";
            noHeaders = true;
            break;
        case 'c':
            count = Number(w3::optarg);
            counted = true;
            break;
        case 's':
            start = Number(w3::optarg);
            break;
        case 'Z':
            command += std::string(" -Z ") + w3::optarg;
            break;
        case 'v':
            verbosity = 1;
            break;
        case 'V':
            verbosity = 2;
            break;
        case 'i':
            command += " -i ";
            infoOnly = true;
            break;
        case 'm':
            paging = true;
            break;
        default:
            return 255;
        }
    }
    if (counted && count <= 0) {
        return BadCount();
    }
    std::unique_ptr<char[]> answer = spadmNewAnswer();
    if (!answer) {
        return 255;
    }
    if (infoOnly) {
        return InfoOnly(argc, command, answer.get());
    }
    int32_t status = 0;
    if (verbosity == 2) {
        spadm_msg(SPADM_MSG_OUTPUT, "nRecs=%d, startrec=%d, noHeaders=%d, bufSz=%d \r\n", 0, static_cast<int>(start),
                  noHeaders ? 1 : 0, SPADM_ANSWER_SIZE);
    }
    long total = 0, next = start;
    for (;;) {
        long asked = (paging && (count == 0 || count > kPageLines)) ? kPageLines : count;
        char text[SPADM_CMDCAT_BUDGET + 64];
        std::snprintf(text, sizeof(text), "%s-s 0x%lx -c %ld -v", command.c_str(), start, asked);
        int code = Send(text, answer.get(), &status);
        if (code != 0) {
            return code;
        }
        if (status != 0) {
            return spadm_cmd_exit_msg(status, answer.get());
        }
        char *body = answer.get();
        const size_t length = std::strlen(body);
        if (length < kQelLogTrailer) {
            // no trailer: shown as it came, and nothing more is returned
            spadm_cmd_exit_msg(status, body);
            break;
        }
        body[length - 2] = '\0';
        long returned = std::strtol(body + length - 30, nullptr, 10);
        body[length - 34] = '\0';
        next = std::strtol(body + length - 44, nullptr, 16);
        body[length - kQelLogTrailer] = '\0';
        spadm_cmd_exit_msg(status, body);
        if (returned <= 0) {
            break;
        }
        // A hostile count must not overflow the total.
        total = returned > LONG_MAX - total ? LONG_MAX : total + returned;
        if (count != 0 && count >= returned) {
            count -= returned;
            if (count == 0) {
                break;
            }
        }
        if (next == 0) {
            break;
        }
        if (paging && !More()) {
            break;
        }
        start = next;
    }
    if (verbosity >= 1) {
        spadm_msg(SPADM_MSG_OUTPUT, "NEXTRECORD=0x%08x\r\n", static_cast<unsigned>(next));
        spadm_msg(SPADM_MSG_OUTPUT, "%ld records returned.\r\n", total);
    }
    return 0;
}

int spadm_cmd_getsel(int argc, char **argv) {
    std::string command = "getsel ";
    bool noHeaders = false, infoOnly = false, paging = false, small = false, counted = false, noteD = false;
    long count = 0, skip = 0;
    int verbosity = 0;
    w3::optind = 1;
    int c;
    while ((c = w3getopt(argc, argv, "Ac:d:s:vVimER")) != -1) {
        switch (c) {
        case 'A':
            command += " -A ";
            noHeaders = true;
            break;
        case 'E':
            command += " -E ";
            small = true;
            break;
        case 'R':
            command += " -R ";
            break;
        case 'V':
            verbosity = 2;
            break;
        case 'v':
            verbosity = 1;
            break;
        case 'c':
            count = Number(w3::optarg);
            counted = true;
            break;
        case 'd':
            noteD = true;
            break;
        case 'i':
            command += " -i ";
            infoOnly = true;
            break;
        case 'm':
            paging = true;
            break;
        case 's':
            skip = Number(w3::optarg);
            break;
        default:
            return 255;
        }
    }
    if (noteD) {
        spadm_msg(SPADM_MSG_OUTPUT, "NOTE: -d option is no longer valid\n");
    }
    if (counted && count == 0) {
        return BadCount();
    }
    std::unique_ptr<char[]> answer = spadmNewAnswer();
    if (!answer) {
        return 255;
    }
    if (infoOnly) {
        return InfoOnly(argc, command, answer.get());
    }
    int32_t status = 0;
    if (verbosity == 2) {
        spadm_msg(SPADM_MSG_OUTPUT, "nRecs=%d, nSkip=%d, noHeaders=%d, bufSz=%d \r\n", static_cast<int>(count),
                  static_cast<int>(skip), noHeaders ? 1 : 0, SPADM_ANSWER_SIZE - 1);
    }
    int code = Send("getsel -i", answer.get(), &status);
    if (code != 0) {
        return code;
    }
    if (status != 0) {
        return spadm_cmd_exit_msg(status, answer.get());
    }
    long records = 0;
    if (spadm_util_find_num(answer.get(), &records) != 0) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: can't get number of log entry.\n", g_hdr);
        return 255;
    }
    if (records == 0) {
        spadm_msg(SPADM_MSG_OUTPUT, "No SEL records to display\n");
        return 0;
    }
    if (skip >= records) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: number of records specified to skip invalid\n", g_hdr);
        return 255;
    }
    long remaining = records - skip;
    if (count > 0 && count < remaining) {
        remaining = count;
    }
    long total = 0;
    for (;;) {
        long asked = remaining;
        const long page = small ? kSelSmallPage : kPageLines;
        if (paging && asked > page) {
            asked = page;
        }
        char text[SPADM_CMDCAT_BUDGET + 64];
        std::snprintf(text, sizeof(text), "%s-s %ld -c %ld -v", command.c_str(), skip, asked);
        code = Send(text, answer.get(), &status);
        if (code != 0) {
            return code;
        }
        if (status != 0) {
            return spadm_cmd_exit_msg(status, answer.get());
        }
        long returned = 0;
        if (spadm_util_find_num(answer.get(), &returned) != 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: can't get number of log entry.\n", g_hdr);
            return 255;
        }
        spadm_cmd_exit_msg(status, answer.get());
        total += returned;
        remaining = remaining > returned ? remaining - returned : 0;
        if (paging && remaining > 0 && !More()) {
            break;
        }
        if (remaining == 0 || returned <= 0) {
            break;
        }
        skip += returned;
    }
    if (verbosity >= 1) {
        spadm_msg(SPADM_MSG_OUTPUT, "%d records returned.\r\n", static_cast<int>(total));
    }
    return 0;
}
