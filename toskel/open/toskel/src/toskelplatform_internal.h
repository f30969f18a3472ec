// Messages and small helpers shared by the platform and operations commands.
#ifndef TOSKELPLATFORM_INTERNAL_H
#define TOSKELPLATFORM_INTERNAL_H

#include <cstdint>

#include "toskel.h"

namespace toskel_platform {

inline constexpr char kNoPrivilege[] = "Insufficient user privileges to perform operation.";
inline constexpr char kRefused[] = "Unable to perform requested operation. \nIf the operation attempted was to "
                                   "configure Tirn, possible reason may be that \nLocal Configuration using TOSKEL "
                                   "is disabled.";
inline constexpr char kNoMemory[] = "Unable to allocate memory needed to perform operation.";
inline constexpr char kNoOptions[] = "Invalid syntax. The specified subcommand does not require any options.";
inline constexpr char kSyntax[] = "The syntax of the command specified is not correct.";

inline constexpr char kQelPath[] = "OEM_ZORV_QEL";
inline constexpr char kSystemPath[] = "OEM_ZORV_System";
inline constexpr char kNicPath[] = "OEM_ZORV_NIC";

// One method call with no input; the method status starts at 0.
inline CIM_STATUS Invoke(ExecutionContext *ctx, const char *path, const char *method, const char *in, char *out,
                         uint32_t outLen, uint32_t *methodStatus) {
    *methodStatus = 0;
    return ctx->iface->ObjMgrInvokeMethod(ctx->handle, path, method, in, outLen, out, methodStatus);
}

} // namespace toskel_platform

#endif
