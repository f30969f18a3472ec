// Hand-off interface of the legacy controller engine.
#include "toskelxt.h"

#include <cstring>

#include "libqel.h"
#include "spadm.h"
#include "w3getopt.h"

char g_hdr_str[SPADM_HDR_SIZE] = "";
char *g_hdr = g_hdr_str;
const libqelInterface *pLibqel = nullptr;

static const toskelxtInterface g_toskelxtInterface = {
    TOSKELXT_INTERFACE_VERSION, 0, sizeof(toskelxtInterface), toskelxtGetTransportType, toskelxtExecute,
};

const toskelxtInterface *toskelxtGetInterface(uint32_t signature) {
    return signature == TOSKELXT_INTERFACE_SIGNATURE ? &g_toskelxtInterface : nullptr;
}

int toskelxtGetTransportType(int argc, char **argv, uint32_t *answer) {
    if (answer == nullptr || argc <= 0 || argv == nullptr) {
        if (answer != nullptr) {
            *answer = TOSKELXT_TRANSPORT_NONE;
        }
        return 2;
    }
    // Only -r is read; every other option is an error for this parse, and the
    // parse stops at the first word that is not an option.
    char host[TIRN_HOST_SIZE] = {};
    bool haveHost = false;
    int status = 0;
    w3::optind = 1;
    int c;
    while ((c = w3getopt(argc, argv, "r:")) != -1) {
        if (c != 'r') {
            continue;
        }
        size_t length = std::strlen(w3::optarg);
        if (length < sizeof(host)) {
            std::memcpy(host, w3::optarg, length + 1);
            haveHost = true;
        } else {
            status = 2;
        }
    }
    if (status != 0 || !haveHost) {
        *answer = TOSKELXT_TRANSPORT_NONE;
        return 2;
    }

    pLibqel = libqelGetInterface(static_cast<int32_t>(LIBQEL_USER_SIGNATURE));
    if (pLibqel == nullptr || pLibqel->spcmpTcpGetSupportedTransport == nullptr) {
        *answer = TOSKELXT_TRANSPORT_NONE;
        return 0;
    }
    uint32_t type = 0;
    if (pLibqel->spcmpTcpGetSupportedTransport(host, &type) != LIBQEL_STATUS_SUCCESS) {
        *answer = TOSKELXT_TRANSPORT_NONE;
    } else {
        *answer = (type == TIRN_TRANSPORT_TYPE_XML) ? TOSKELXT_TRANSPORT_XML : TOSKELXT_TRANSPORT_FRAMED;
    }
    return 0;
}

int toskelxtExecute(int argc, char **argv) {
    // The exit status is the result's low byte; a non-zero result whose low
    // byte is 0 (512, say) still exits 1.
    int result = spadm_main(argc, argv);
    if (result < 0) {
        return 1;
    }
    int status = result & 0xFF;
    return (result != 0 && status == 0) ? 1 : status;
}
