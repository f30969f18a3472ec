// The controller's session listing: entry point over the text rows.
#include "qelsession_text.h"
#include "syscore_accessor.h"
#include "syscore_qelsession.h"

static_assert(sizeof(QelSessionRow) == kSessionTextRow);
static_assert(offsetof(QelSessionRow, sessionType) == kSessionType * kSessionTextField);
static_assert(offsetof(QelSessionRow, clientAddress) == kSessionAddress * kSessionTextField);
static_assert(offsetof(QelSessionRow, loginTime) == kSessionLogin * kSessionTextField);
static_assert(offsetof(QelSessionRow, media) == kSessionMedia * kSessionTextField);
static_assert(offsetof(QelSessionRow, sessionId) == kSessionId * kSessionTextField);

SyscoreStatus QelGetSessionInfo(const char *userName, QelSessionRow *rows, uint16_t *count) {
    if (rows == nullptr || count == nullptr || *count < QEL_SESSION_LIST_MAX) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return QelSessionsAsText(userName, reinterpret_cast<char *>(rows), count);
}
