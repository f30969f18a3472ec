// Test-only library of the library-bind tests: a function that returns, one that faults, and a record of the
// library's unload in the file named by FLIBTEST_LOG.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// An address in the unmapped first page (not null, so the sanitizers' null checks let the fault happen).
volatile uintptr_t gNowhere = 8;

__attribute__((destructor)) void recordUnload() {
    const char *path = std::getenv("FLIBTEST_LOG");
    if (path == nullptr)
        return;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const char line[] = "flibtest library unloaded\n";
    if (write(fd, line, sizeof line - 1) < 0) {
        // nothing to do while the library unloads
    }
    close(fd);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void FLibTestVoid(void) {}

extern "C" __attribute__((visibility("default"))) void FLibTestFault(void) {
    *reinterpret_cast<volatile int *>(gNowhere) = 1;
}
