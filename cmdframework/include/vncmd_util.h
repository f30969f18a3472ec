// Helpers shared by the utilities' command handlers.
#pragma once

#include "vncmd.h"

// Common start of a command handler: prints the help when it was asked for, else validates the parameters.
// *done is set when the handler must return the returned status at once (help printed or parameters invalid).
s32 VnCmdPrologue(CmdControl *control, s32 count, char **params, const CmdHelpRecord *help, bool *done);

// Writes a text value (with its terminating NUL) to the key of the section of an INI file.
s32 VnCmdWriteINIText(const char *section, const char *key, const char *value, const char *path);
