/*
 * Bundles two steps that command code repeats: the help and validation checks before a handler's
 * work, and writing text to an INI file.
 */
#include "vncmd_util.h"

#include <cstring>

s32 VnCmdPrologue(CmdControl *control, s32 count, char **params, const CmdHelpRecord *help, bool *done) {
    *done = true;
    if (VnCmdPrintHelpCmdParamList(control, help))
        return 0;
    if (!VnCmdValidateInputParameter(control, count, params, help))
        return SM_STATUS_VNCMD_INVALID_PARAM;
    *done = false;
    return 0;
}

s32 VnCmdWriteINIText(const char *section, const char *key, const char *value, const char *path) {
    // The size includes the terminator; value must not be null.
    return SMWriteINIPathFileValue(section, key, SM_INI_TYPE_TEXT, value, static_cast<u32>(std::strlen(value) + 1),
                                   path, 1);
}
