// The controller's session listing: the controller read and the text of
// each kept session.
#include <cstring>
#include <ctime>

#include "qelext.h"
#include "qelipmi.h"
#include "qelsession_text.h"
#include "syscore_accessor.h"

namespace {

constexpr size_t kTextMax = kSessionTextField - 1; // 40 characters and the terminator

const char *SessionTypeText(uint32_t type) {
    static const char *const kTypes[] = {"Unknown",       "Serial",          "Telnet", "SSH",    "GUI",
                                         "TOSKEL",        "Local",           "SM-SP",  "SM-CLP", "Serial (No Auth)",
                                         "Virtual Media", "Virtual Console", "SOL"};
    return type < sizeof(kTypes) / sizeof(kTypes[0]) ? kTypes[type] : kTypes[0];
}

const char *MediaText(uint8_t flags) {
    switch (flags) {
    case 0:
        return "None";
    case 3:
        return "Virtual Media/Virtual Console";
    case 1:
        return "Virtual Media";
    case 2:
        return "Virtual Console";
    default:
        return "";
    }
}

char *Field(char *row, SessionTextField field) {
    return row + field * kSessionTextField;
}

// Copies at most 40 characters of a terminated text of at most limit bytes.
void CopyShort(char *out, const char *text, size_t limit) {
    size_t n = strnlen(text, limit);
    n = n < kTextMax ? n : kTextMax;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// Fills one row; false when the address or the time cannot be formatted.
bool FillRow(char *row, const QelSessionEntry &entry) {
    CopyShort(Field(row, kSessionUser), entry.UserName, sizeof(entry.UserName));
    std::strcpy(Field(row, kSessionType), SessionTypeText(entry.SessionType));
    std::strcpy(Field(row, kSessionMedia), MediaText(entry.MediaFlags));
    if (entry.AddressLength != 0) {
        CopyShort(Field(row, kSessionAddress), entry.Address, sizeof(entry.Address));
    } else {
        char text[16];
        if (SprintfIPaddress(text, entry.IpAddress) != SYSCORE_SUCCESS) {
            return false;
        }
        std::strcpy(Field(row, kSessionAddress), text);
    }
    std::snprintf(Field(row, kSessionId), kSessionTextField, "%d", entry.SessionId);
    const time_t login = static_cast<time_t>(entry.LoginTime);
    struct tm utc {};
    if (gmtime_r(&login, &utc) == nullptr) {
        return false;
    }
    const int n = std::snprintf(Field(row, kSessionLogin), kSessionTextField, "%02d/%02d/%04d %02d:%02d:%02d",
                                utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return n > 0 && static_cast<unsigned>(n) < kSessionTextField;
}

} // namespace

SyscoreStatus QelSessionsAsText(const char *userName, char *rows, uint16_t *count) {
    auto sessions = SyscoreNewRecord<QelSessionInfo>();
    if (!sessions) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    uint16_t entries = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelSessionInfo, &entries, sessions.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    // The controller's table has 32 rows; a larger count is not trusted.
    entries = entries < QEL_SESSION_MAX_ROWS ? entries : static_cast<uint16_t>(QEL_SESSION_MAX_ROWS);
    if (entries == 0) {
        *count = 0;
        return SYSCORE_SUCCESS;
    }
    std::memset(rows, 0, static_cast<size_t>(entries) * kSessionTextRow);
    const bool all = userName == nullptr || std::strcmp(userName, "*") == 0;
    uint16_t written = 0;
    for (uint16_t i = 0; i < entries; ++i) {
        const QelSessionEntry &entry = sessions->rows[i];
        if (!all && strncmp(entry.UserName, userName, sizeof(entry.UserName)) != 0) {
            continue;
        }
        char *row = rows + static_cast<size_t>(written) * kSessionTextRow;
        if (!FillRow(row, entry)) {
            TRACE_ASSERT(__FILE_NAME__);
            break;
        }
        ++written;
    }
    *count = written;
    return SYSCORE_SUCCESS;
}
