// Messages and small helpers shared by the platform and operations commands.
#ifndef TOSKELPLATFORM_INTERNAL_H
#define TOSKELPLATFORM_INTERNAL_H

#include <argtable2.h>
#include <cstdint>
#include <cstdlib>
#include <cstddef>
#include <initializer_list>

#include "toskel.h"
#include "toskelout.h"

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

// An option table of the given entries (a null slot follows them);
// nullptr when memory runs out.
inline void **NewTable(std::initializer_list<void *> entries) {
    void **table = static_cast<void **>(std::calloc(entries.size() + 1, sizeof(void *)));
    if (table != nullptr) {
        size_t i = 0;
        for (void *e : entries) {
            table[i++] = e;
        }
    }
    return table;
}

// Frees the entries of a table built by NewTable, then the table itself.
template <size_t N> void FreeTable(void **table, void *(&&entries)[N]) {
    arg_freetable(entries, N);
    std::free(table);
}

// An option table for one call: built by its Init function, freed by its
// Uninit function when the call ends.
class OptionTable {
public:
    OptionTable(void **(*init)(void), void (*uninit)(void **)) : table_(init()), uninit_(uninit) {}
    ~OptionTable() { uninit_(table_); }
    OptionTable(const OptionTable &) = delete;
    OptionTable &operator=(const OptionTable &) = delete;

    // false when the table or one of its entries could not be made.
    bool Built() const { return table_ != nullptr && arg_nullcheck(table_) == 0; }
    // true when the table is whole and the arguments parsed without an
    // error; no message either way.
    bool Parsed(int argc, char **argv) { return Built() && arg_parse(argc, argv, table_) == 0; }
    // 0 when the arguments parsed; else the exit code 2: a table with a
    // missing entry gives no message, a parse error the syntax message.
    int Parse(int argc, char **argv) {
        if (!Built()) {
            return 2;
        }
        if (arg_parse(argc, argv, table_) != 0) {
            ToskelError("%s", kSyntax);
            return 2;
        }
        return 0;
    }

private:
    void **table_;
    void (*uninit_)(void **);
};

} // namespace toskel_platform

#endif
