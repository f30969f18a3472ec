// Interim operation set of transport 0 (framed requests over the local
// service): every operation answers "An unknown failure ocurred". It is
// replaced when that transport is in.
#include "libqel_transport.h"

namespace {

int32_t InterimInit(void) {
    return libqelOsInit();
}

int32_t InterimUninit(void) {
    return libqelOsUninit();
}

int32_t InterimObjectName(int32_t, const char *, char *, int32_t, int32_t *) {
    return LIBQEL_STATUS_UNKNOWN_FAILURE;
}

int32_t InterimObjectIdGet(int32_t, int32_t, int32_t, int32_t, char *, int32_t, int32_t *) {
    return LIBQEL_STATUS_UNKNOWN_FAILURE;
}

int32_t InterimObjectIdSet(int32_t, int32_t, int32_t, int32_t, const char *, int32_t *) {
    return LIBQEL_STATUS_UNKNOWN_FAILURE;
}

int32_t InterimFile(int32_t, const char *, const char *) {
    return LIBQEL_STATUS_UNKNOWN_FAILURE;
}

int32_t InterimSession(const TIRN_TRANSPORT_INFO *) {
    return LIBQEL_STATUS_SUCCESS;
}

} // namespace

const LibqelTransportOps spcmpLocalTransportOps = {
    InterimInit,        InterimUninit, InterimObjectName, InterimObjectIdGet,
    InterimObjectIdSet, InterimFile,   InterimFile,       InterimSession,
};
