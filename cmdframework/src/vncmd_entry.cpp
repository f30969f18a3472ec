// Program entry of a command utility.
#include "vncmd.h"

int main(int argc, char **argv) {
    if (argc <= 0)
        return 1;
    s32 status = ModuleMain(argc, argv);
    VnCmdModuleFinish();
    return VnCmdExitCode(status);
}
