// Framed requests over TCP: the transport probe.
#include "spcmptcp.h"

#include <cstring>
#include <memory>
#include <new>

#include "libqel.h"
#include "os_common_svc.h"
#include "sslsocket.h"

// PPP LCP authentication-protocol option asking for CHAP with MD5.
const unsigned char spcmpChapAuthRequest[5] = {3, 5, 0xC2, 0x23, 5};

unsigned char chapBuffer[SPCMP_CHAP_BUFFER_SIZE];

int32_t spcmpTcpGetSupportedTransport(const char *host, uint32_t *transportType) {
    size_t hostLength = host != nullptr ? strnlen(host, SPCMP_PROBE_HOST_MAX + 1) : 0;
    if (host == nullptr || transportType == nullptr || hostLength < SPCMP_PROBE_HOST_MIN ||
        hostLength > SPCMP_PROBE_HOST_MAX) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Invalid Parameters Specified!");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    char address[SPCMP_PROBE_HOST_MAX + 1] = {};
    std::memcpy(address, host, hostLength);
    *transportType = TIRN_TRANSPORT_TYPE_SPCMP_TCP;
    // A port given after the host is ignored: the probe always uses its own.
    if (char *colon = std::strchr(address, ':')) {
        *colon = '\0';
    }

    std::unique_ptr<CSocket> sock(new (std::nothrow) CSocket());
    if (!sock) {
        return LIBQEL_STATUS_CONNECT_FAILED;
    }
    int32_t status = LIBQEL_STATUS_SUCCESS;
    if (sock->Connect(address, SPCMP_TCP_PORT, SPCMP_TCP_CONNECT_TIMEOUT_MS) != 0) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Unable to connect to TIRN [%s]", host);
        status = LIBQEL_STATUS_CONNECT_FAILED;
    } else {
        std::memset(chapBuffer, 0, sizeof(chapBuffer));
        if (sock->Write(spcmpChapAuthRequest, sizeof(spcmpChapAuthRequest)) !=
            static_cast<int>(sizeof(spcmpChapAuthRequest))) {
            status = LIBQEL_STATUS_WRITE_FAILED;
        } else {
            int got = sock->Read(chapBuffer, sizeof(chapBuffer), SPCMP_TCP_ANSWER_TIMEOUT_MS);
            if (got <= 4) {
                status = LIBQEL_STATUS_READ_FAILED;
            } else {
                const size_t tailLength = std::strlen(SPCMP_XML_BANNER_TAIL);
                size_t n = static_cast<size_t>(got);
                if (n >= tailLength &&
                    std::memcmp(chapBuffer + n - tailLength, SPCMP_XML_BANNER_TAIL, tailLength) == 0) {
                    *transportType = TIRN_TRANSPORT_TYPE_XML;
                }
            }
        }
    }
    sock->Close();
    return status;
}
