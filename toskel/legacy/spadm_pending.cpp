// Handlers of the rows that are not built yet: each says so and refuses.
#include "spadm_cmdtable.h"

namespace {

int NotYet() {
    spadm_msg(SPADM_MSG_ERROR, "%s ERROR: This command is not available in this version.\n", g_hdr);
    return 255;
}

} // namespace

int spadm_cmd_config(int, char **) {
    return NotYet();
}
int spadm_cmd_getconfig(int, char **) {
    return NotYet();
}
