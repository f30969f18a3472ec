// toskel program entry.
#include <cstring>

#include "remotetoskel.h"
#include "toskel.h"

#include "toskel_internal.h"

int main(int argc, char **argv) {
    int status;
    if (ToskelOsInit() != 0) {
        TOSKEL_DEBUG("OS-Specific Init failed\n");
        status = 2;
    } else if (argc == 2 && std::strcmp(argv[1], "version") == 0) {
        ToskelShowVersionInfo();
        status = 0;
    } else {
        TraceLogSetLevel(0);
        bool handedOver = false;
        status = RemoteToskelMainHandOff(argc, argv, &handedOver);
        if (status == REMOTE_TOSKEL_NOT_REMOTE && !handedOver) {
            status = LocalToskelMain(argc, argv);
        }
    }
    ToskelOsUninit();
    return status;
}
