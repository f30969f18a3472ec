/*
 * Method dispatcher of the base provider: the two console-redirection
 * switches, which work the same on every controller.
 */
#include <cstring>

#include "base_provider.h"
#include "me_accessors.h"
#include "tracelog.h"

namespace {
constexpr const char *kModule = "base_provider";
}

// Two results are kept apart: the return value tells whether the call was dispatched, and
// *methodStatus carries what the switch itself answered.
CIM_STATUS MeInvokeMethod(ProviderRecord *record, const char *, const char *methodName, const char *inParams, uint32_t,
                          char *, uint32_t *methodStatus) {
    uint32_t ignored = 0;
    // A caller may pass no status pointer, and the local then takes the writes. It is zeroed
    // before any check, so refused calls report 0.
    uint32_t *status = methodStatus != nullptr ? methodStatus : &ignored;
    *status = 0;
    if (record == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!MeHasRight(record, AUTH_RIGHT_READ)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    if (methodName != nullptr && std::strcmp(methodName, "Post_vKVM_disable") == 0) {
        *status = PostConsredDisable(inParams);
    } else if (methodName != nullptr && std::strcmp(methodName, "Local_vKVM_disable") == 0) {
        *status = LocalConsredDisable(inParams);
    } else {
        // Names match exactly, so a different case or a null name ends here.
        return CIM_STATUS_NOT_SUPPORTED;
    }
    return CIM_STATUS_SUCCESS;
}
