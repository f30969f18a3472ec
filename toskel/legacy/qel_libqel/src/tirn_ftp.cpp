// FTP client of the framed-request transport.
#include "libqel_transport.h"
#include "tirn_os.h"

int32_t tirnOsTcpPutFile(int32_t, const char *, const char *, const char *, const char *, const char *) {
    return LIBQEL_STATUS_FTP_PUT_FAILED;
}

int32_t tirnOsTcpGetFile(int32_t, const char *, const char *, const char *, const char *, const char *) {
    return LIBQEL_STATUS_FTP_GET_FAILED;
}
