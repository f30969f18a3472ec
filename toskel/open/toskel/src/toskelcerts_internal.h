// Shared pieces of the certificate and SSH-key commands.
#ifndef TOSKELCERTS_INTERNAL_H
#define TOSKELCERTS_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "cimstatus.h"
#include "toskel.h"
#include "toskelplatform_internal.h"

// The common messages, as every platform command prints them.
inline constexpr const char *kCertSyntax = toskel_platform::kSyntax;
inline constexpr const char *kCertNoPrivilege = toskel_platform::kNoPrivilege;
inline constexpr const char *kCertRefused = toskel_platform::kRefused;
inline constexpr const char *kCertNoMemory = toskel_platform::kNoMemory;
extern const char kInvalidCertType[];

// The file a command names to the certificate class or writes: the given
// one, or with the interface number 2 the fixed name in the firmware update
// folder (TOSKEL_FWUPD_DIR, by default "/fwupd").
std::string CertInterfaceFile(const ExecutionContext *ctx, const char *given, const char *fixedName);

// A file name travels in a name=value list: one holding a comma, or one
// that does not fit the method input whole, is refused with its message.
bool CertFileNameFits(const char *name, size_t inputSize);

// The common ending of a certificate method: 9 access denied, 2 a refusal or
// a non-zero method status (messages printed), else 0.
int CertMethodFailed(CIM_STATUS s, uint32_t methodStatus);

// The start of every certificate command, over the option table its Init
// function built: null arguments (2), fewer words than minArgc (syntax
// message, 2), entries missing (2) and the parse (syntax message, 2).  0 to
// go on.
int CertParse(ExecutionContext *ctx, int argc, char **argv, toskel_platform::OptionTable &table, int minArgc);

// A help text: the title line "<name> -- <description>", then each line.
int ToskelCertHelp(const char *const *lines, const char *name, const char *description);

#endif
