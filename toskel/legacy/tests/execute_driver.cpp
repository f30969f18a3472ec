// Test driver: hands its own command line (from the second word on, starting
// with "toskel") to the legacy engine's Execute, as the remote client does
// after a probe, and exits with Execute's result.
#include "toskelxt.h"

int main(int argc, char **argv) {
    const toskelxtInterface *engine = toskelxtGetInterface(TOSKELXT_INTERFACE_SIGNATURE);
    if (engine == nullptr || argc < 2) {
        return 99;
    }
    return engine->Execute(argc - 1, argv + 1);
}
