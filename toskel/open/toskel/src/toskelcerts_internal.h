// Shared pieces of the certificate and SSH-key commands.
#ifndef TOSKELCERTS_INTERNAL_H
#define TOSKELCERTS_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "cimstatus.h"
#include "toskel.h"
#include "toskelplatform_internal.h"

// The common messages, as every platform command prints them.
inline constexpr const char *kCertSyntax = toskel_platform::kSyntax;
inline constexpr const char *kCertNoPrivilege = toskel_platform::kNoPrivilege;
inline constexpr const char *kCertRefused = toskel_platform::kRefused;
inline constexpr const char *kCertNoMemory = toskel_platform::kNoMemory;
extern const char kInvalidCertType[];

// A file name travels in a name=value list: one holding a comma, or one
// that does not fit the method input whole, is refused with its message.
bool CertFileNameFits(const char *name, size_t inputSize);

// The common ending of a certificate method: 9 access denied, 2 a refusal or
// a non-zero method status (messages printed), else 0.
int CertMethodFailed(CIM_STATUS s, uint32_t methodStatus);

// An option table of `count` argtable2 entries, built at the start of a call
// and freed (arg_freetable, then the array) on every way out.
struct CertOptionTable {
    void **t;
    int count;
    explicit CertOptionTable(int n);
    ~CertOptionTable();
    CertOptionTable(const CertOptionTable &) = delete;
    CertOptionTable &operator=(const CertOptionTable &) = delete;
};

// The start of every certificate command: null arguments (2), fewer words
// than minArgc (syntax message, 2), entries missing (2) and the parse
// (syntax message, 2).  0 to go on.
int CertParse(ExecutionContext *ctx, int argc, char **argv, void **table, int minArgc);

// A help text: the title line "<name> -- <description>", then each line.
int ToskelCertHelp(const char *const *lines, const char *name, const char *description);

#endif
