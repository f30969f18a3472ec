// Module entry, global options, script mode and command dispatch.
#include "vncmd.h"

#include "safewrite.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Runs a command utility from start to end. ModuleMain stores the program name, attaches the
// module and then runs either the command line itself or each line of a script through
// module_main_helper. One such run has three steps that share a CmdControl: VnCmdControlAttach
// reads the arguments into it, VnCmdSendCmd finds and calls the handler, and VnCmdControlDetach
// ends the help and closes the streams. The lookup is a binary search, so
// VnCmdSortCmdDispatchTable must have sorted the command table before a command is sent.
char gProgramName[VNCMD_PATH_MAX] = "";

// Closes no stream and leaves errMssgs alone, so the caller must have dealt with the streams and
// must free or allocate the message text itself.
void resetControl(CmdControl *control) {
    control->pOutStream = nullptr;
    control->pErrStream = nullptr;
    control->flags = 0;
    control->outPath[0] = '\0';
    control->errPath[0] = '\0';
    control->cmdName[0] = '\0';
}

bool startsWith(const char *s, const char *prefix) {
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// Opens a redirection file named by an option; returns false when a message was added.
void openRedirection(CmdControl *control, const char *file, bool err, bool append) {
    size_t len = std::strlen(file);
    // outPath and errPath hold 256 bytes with the terminator, so 255 characters is the longest
    // name taken.
    if (len < 1 || len > VNCMD_PATH_MAX - 1) {
        VnCmdControlAddErrorMssgf(control, "file name length out of range [1...%u]", VNCMD_PATH_MAX);
        return;
    }
    FILE **stream = err ? &control->pErrStream : &control->pOutStream;
    char *path = err ? control->errPath : control->outPath;
    FILE *std = err ? stderr : stdout;
    // a second redirection of the same stream replaces the first
    if (*stream != nullptr && *stream != std)
        std::fclose(*stream);
    *stream = nullptr;
    // Stream, path and append flag are cleared before the new file is opened, so a failed open
    // leaves nothing of the earlier redirection behind. Detach skips a null stream.
    path[0] = '\0';
    control->flags &= ~static_cast<u32>(err ? VNCMD_FLAG_ERR_APPEND : VNCMD_FLAG_OUT_APPEND);
    // Written in place (the file may be read while it grows), by the
    // safe-write checks: a link only of the caller or root, no file or FIFO
    // another user has put in a shared folder.
    FILE *f = SafeWriteOpenInPlace(file, append ? SAFEWRITE_APPEND : 0);
    if (f == nullptr) {
        VnCmdControlAddErrorMssgf(
            control, append ? "unable to open file %s for appending" : "unable to open file %s for writing", file);
        return;
    }
    *stream = f;
    std::memcpy(path, file, len + 1);
    if (append)
        control->flags |= err ? VNCMD_FLAG_ERR_APPEND : VNCMD_FLAG_OUT_APPEND;
}

} // namespace

void VnCmdSetProgramName(const char *argv0) {
    // Keeps what follows the last slash: "/usr/bin/ambrel" gives "ambrel", a name without a slash
    // stays whole and null gives an empty name.
    const char *base = argv0 ? std::strrchr(argv0, '/') : nullptr;
    base = base ? base + 1 : (argv0 ? argv0 : "");
    std::snprintf(gProgramName, sizeof gProgramName, "%s", base);
}

int VnCmdExitCode(s32 status) {
    // A process passes on only the low eight bits, so 256 would look like success without this
    // case. Other statuses are simply cut: 271 becomes 15, 273 becomes 17 and -1 becomes 255.
    if (status != 0 && (status & 0xFF) == 0)
        return 1;
    return status & 0xFF;
}

int VnCmdCDTEntryCmdNameCompare(const void *a, const void *b) {
    return std::strcmp(static_cast<const CDTEntry *>(a)->pCmdName, static_cast<const CDTEntry *>(b)->pCmdName);
}

// bsearch passes the key first, so the first argument is a plain name and not a table row. The
// order must stay the same as in VnCmdCDTEntryCmdNameCompare, or the search misses rows; both
// compare case-sensitively.
int VnCmdCDTCmdNameCompare(const void *name, const void *entry) {
    return std::strcmp(static_cast<const char *>(name), static_cast<const CDTEntry *>(entry)->pCmdName);
}

s32 VnCmdSortCmdDispatchTable(void) {
    u32 count = 0;
    CDTEntry *cdt = NVPCmdGetCDT(&count);
    if (cdt == nullptr)
        return -1;
    // Sorts the utility's own table in place, so the command list is printed in this order too.
    std::qsort(cdt, count, sizeof(CDTEntry), VnCmdCDTEntryCmdNameCompare);
    return 0;
}

void VnCmdPrintHelpHeader(CmdControl *control) {
    VnCmdOutf(control, "\nVantile Systems Management %s, Version %s\n", gVnCmdUtilityInfo.pTitle,
              gVnCmdUtilityInfo.pVersion);
    VnCmdOutf(control, "Copyright (c) Vantile Systems Management developers. All rights reserved.\n\n");
}

void VnCmdPrintHelpUsage(CmdControl *control) {
    VnCmdOutf(control, "Usage: %s command=COMMAND [PARAMETERS...] [OPTIONS...]\n", gProgramName);
}

void VnCmdPrintHelpFooter(CmdControl *control) {
    // The text is an argument of "%s" and not the format itself, so a percent sign added to it
    // would be printed as it stands.
    VnCmdOutf(control, "%s",
              "\nOPTIONS:\n"
              "  -?                  Display help\n"
              "  -ts LEVEL           Prepend output with timestamp\n"
              "  -outc FILE          Redirect stdout to FILE, use -outa to append\n"
              "  -errc FILE          Redirect stderr to FILE, use -erra to append\n"
              "  -script FILE        Read commands from FILE\n"
              "  -maxerrors N        Max number of script errors tolerated before exit\n"
              "                      Default is (0) continue on all errors\n"
              "\nNOTES:\n"
              "If \"-ts\" is specified, output is prepended with timestamp depending on given\n"
              "priority level: 4=low(all output), 3=medium, 2=high, 1=reserved(default).\n"
              "Type \"command -?\" or \"command=?\" to get a list of available commands.\n"
              "Type \"command=COMMAND -?\" to get a list of available parameters for COMMAND.\n"
              "Enclosing quotes must be in Windows/Linux format: param=\"some string\".\n"
              "A script file should contain a valid command as displayed by the command=?\n"
              "and its parameters and options on each line. If errors occur while\n"
              "running the script, return value is SM_STATUS_VNCMD_SCRIPT_ERROR.\n");
}

void VnCmdPrintHelpHeaderUsage(CmdControl *control) {
    // Collected messages come first, so that the user sees the reason above the banner and the
    // usage.
    VnCmdPrintParamErrMssg(control);
    VnCmdPrintHelpHeader(control);
    VnCmdPrintHelpUsage(control);
}

s32 VnCmdPrintHelp(CmdControl *control) {
    VnCmdPrintHelpHeaderUsage(control);
    VnCmdPrintHelpFooter(control);
    // The result is fixed, so a caller can return it directly as the status of a run that ended in
    // help.
    return SM_STATUS_VNCMD_INVALID_PARAM;
}

s32 VnCmdControlAttach(s32 argc, char **argv, CmdControl *control, s32 *consumed) {
    // These checks return -1 before control is touched. module_main_helper relies on that: after
    // -1 it does not detach.
    if (argv == nullptr || control == nullptr || argc < 0)
        return -1;
    for (s32 i = 0; i < argc; ++i)
        if (argv[i] == nullptr)
            return -1;
    resetControl(control);
    control->pOutStream = stdout;
    control->pErrStream = stderr;
    control->flags = VNCMD_FLAGS_INITIAL;
    if (!SMSSUTF8StrAlloc(&control->errMssgs, 256)) {
        control->errMssgs = SMSSUTF8Str{nullptr, 0, 0};
        return SM_STATUS_VNCMD_NO_MEMORY;
    }
    // Counting all arguments as consumed leaves no parameters for the returns that come before the
    // real split.
    if (consumed != nullptr)
        *consumed = argc;
    if (argc <= 1)
        return SM_STATUS_VNCMD_INVALID_PARAM;

    // Only the first seven characters are compared, so "command" without a value takes this path
    // as well.
    bool isCommand = std::strncmp(argv[1], "command", 7) == 0;
    // a first argument that is itself an option starts the option part
    s32 optStart = (!isCommand && argv[1][0] == '-') ? 1 : 2;
    // Parameters run up to the first argument that starts with '-'; all that follows is read as
    // options.
    while (optStart < argc && argv[optStart][0] != '-')
        ++optStart;
    // The caller gets its parameter count as argc - consumed, which is optStart - 2. For "prog
    // command=x a=1 b=2 -ts 4", argc is 6 and optStart 4, so consumed is 4 and two parameters
    // remain.
    if (consumed != nullptr)
        *consumed = argc - (optStart - 2);

    if (isCommand) {
        const char *name = SMNVPGetUTF8ParamValueByUTF8Name(argc, argv, "command", 1);
        // A missing value and "?" both ask for the command list; an empty value falls through to
        // the length error.
        if (name == nullptr || std::strcmp(name, "?") == 0) {
            control->flags |= VNCMD_FLAG_LIST;
        } else {
            size_t len = std::strlen(name);
            if (len == 0 || len > VNCMD_CMDNAME_MAX - 1)
                VnCmdControlAddErrorMssgf(control, "command name length out of range [1...%u]", VNCMD_CMDNAME_MAX);
            else
                std::memcpy(control->cmdName, name, len + 1);
        }
    } else if (optStart >= argc) {
        // The first argument is neither a command nor an option and no option follows, so there is
        // nothing to run and the caller shows the help.
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }

    // Errors do not end the loop, so one run can report several wrong options.
    for (s32 i = optStart; i < argc; ++i) {
        const char *opt = argv[i];
        bool hasValue = i + 1 < argc;
        if (std::strcmp(opt, "-?") == 0) {
            control->flags |= VNCMD_FLAG_HELP;
        } else if (std::strcmp(opt, "-ts") == 0) {
            // An option that needs a value but stands last is passed over without a message.
            if (!hasValue)
                continue;
            const char *level = argv[++i];
            // Each level includes the ones before it: level 3 gives 0x70, the bits for reserved,
            // high and medium. The bits are only ever added, so a later lower level does not undo
            // a higher one.
            static const u32 masks[] = {0x10, 0x30, 0x70, 0xF0};
            if (level[0] >= '1' && level[0] <= '4' && level[1] == '\0')
                control->flags |= masks[level[0] - '1'];
            else
                VnCmdControlAddErrorMssgf(control, "invalid timestamp level");
        } else if (startsWith(opt, "-outc") || startsWith(opt, "-outa") || startsWith(opt, "-errc") ||
                   startsWith(opt, "-erra")) {
            if (!hasValue)
                continue;
            // The next argument is the file name even if it starts with '-'. Character 1 tells
            // "-err" from "-out", and character 4 tells the appending form from the other.
            openRedirection(control, argv[++i], opt[1] == 'e', opt[4] == 'a');
        } else {
            VnCmdControlAddErrorMssgf(control, "invalid option %s", opt);
        }
    }

    if (control->errMssgs.length != 0) {
        // The caller prints the full help after this failure. If these flags stayed set, detach
        // would print the footer a second time.
        control->flags &= ~static_cast<u32>(VNCMD_FLAG_LIST | VNCMD_FLAG_HELP);
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    // Only the top of the help is printed here; the command list or the handler's own help comes
    // next, and detach closes with the footer.
    if (control->flags & (VNCMD_FLAG_LIST | VNCMD_FLAG_HELP)) {
        VnCmdPrintHelpHeader(control);
        VnCmdPrintHelpUsage(control);
    }
    if (!isCommand)
        control->flags &= ~static_cast<u32>(VNCMD_FLAG_LIST);
    return 0;
}

void VnCmdControlDetach(CmdControl *control) {
    if (control == nullptr)
        return;
    // The footer has to be written before the streams are closed, because a redirected stream
    // receives it too.
    if (control->flags & (VNCMD_FLAG_LIST | VNCMD_FLAG_HELP))
        VnCmdPrintHelpFooter(control);
    if (control->pOutStream != nullptr) {
        std::fflush(control->pOutStream);
        // The standard streams are flushed but stay open, as later script lines and the rest of
        // the program still use them.
        if (control->pOutStream != stdout)
            std::fclose(control->pOutStream);
    }
    if (control->pErrStream != nullptr) {
        std::fflush(control->pErrStream);
        if (control->pErrStream != stderr)
            std::fclose(control->pErrStream);
    }
    // Clears the pointers to streams that are now closed, so a second detach cannot close them
    // again. The message text is not part of the reset and is freed after it.
    resetControl(control);
    SMSSUTF8StrFree(&control->errMssgs);
}

s32 VnCmdSendCmd(CmdControl *control, s32 count, char **params) {
    u32 rows = 0;
    CDTEntry *cdt = NVPCmdGetCDT(&rows);
    if (cdt == nullptr) {
        VnCmdControlAddErrorMssgf(control, "cannot get dispatch table");
        return -1;
    }
    // The list request wins over a command name, and the parameters are ignored.
    if (control->flags & VNCMD_FLAG_LIST) {
        VnCmdOutf(control, "\nCOMMANDS:\n");
        for (u32 i = 0; i < rows; ++i)
            VnCmdOutf(control, "  command=%s\n", cdt[i].pCmdName);
        return 0;
    }
    // Finds the row only while the table is sorted by the same comparison; the match is exact and
    // case-sensitive.
    const CDTEntry *row = static_cast<const CDTEntry *>(
        std::bsearch(control->cmdName, cdt, rows, sizeof(CDTEntry), VnCmdCDTCmdNameCompare));
    if (row == nullptr) {
        VnCmdControlAddErrorMssgf(control, "command %s not found\n", control->cmdName);
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    return row->pfnCmdHandler(control, count, params);
}

s32 module_main_helper(s32 argc, char **argv, CmdControl *control) {
    s32 consumed = 0;
    s32 status = VnCmdControlAttach(argc, argv, control, &consumed);
    if (status != 0) {
        VnCmdPrintHelp(control);
        // After -1 the control was never set up, so there is nothing to release. Other failures
        // leave streams and perhaps message text that detach must handle.
        if (status != -1)
            VnCmdControlDetach(control);
        return status;
    }
    // With "-?" alone there is neither a name nor a list request: no handler runs, and the help
    // consists of the header from attach and the footer from detach.
    if (control->cmdName[0] != '\0' || (control->flags & VNCMD_FLAG_LIST)) {
        // Cannot be negative here: a name or a list request implies that argument 1 was the
        // command, and then optStart is at least 2.
        s32 count = argc - consumed;
        // never run a handler without the parameters it was given: an empty list can mean "everything"
        char **params = static_cast<char **>(SMAllocMem(sizeof(char *) * static_cast<size_t>(count + 1)));
        if (params == nullptr) {
            status = SM_STATUS_VNCMD_NO_MEMORY;
            VnCmdPrintParamErrMssg(control);
        } else {
            // Skips the program name and the command. Only the pointers are copied, so the texts
            // still belong to argv and just the array is freed.
            for (s32 i = 0; i < count; ++i)
                params[i] = argv[2 + i];
            params[count] = nullptr;
            status = VnCmdSendCmd(control, count, params);
            if (status == SM_STATUS_VNCMD_INVALID_PARAM) {
                // A handler that reports invalid parameters is called a second time with the help
                // flag set, so it must test that flag before it does any work. The status of the
                // second call is dropped, and the run still returns the first one.
                control->flags |= VNCMD_FLAG_HELP;
                VnCmdPrintHelpHeaderUsage(control);
                VnCmdSendCmd(control, count, params);
            } else if (status != 0) {
                VnCmdPrintParamErrMssg(control);
            }
            SMFreeMem(params);
        }
    }
    VnCmdControlDetach(control);
    return status;
}

// ---- script lines ----

bool cmd_script_parse_line_helper(const char *progName, const char *line, char **argv, char *text, s32 *argc,
                                  size_t *chars) {
    if (line == nullptr || argc == nullptr || chars == nullptr)
        return false;
    s32 n = 0;
    size_t c = 0;
    // Counts each character in both passes but stores it only in the copying pass. The two passes
    // therefore agree on the size, which CmdScriptParseLine needs for its block.
    auto put = [&](char ch) {
        if (text != nullptr)
            text[c] = ch;
        ++c;
    };
    // argument 0: the program name up to its closing quote
    if (argv != nullptr)
        argv[n] = text + c;
    for (const char *p = progName ? progName : ""; *p != '\0' && *p != '"'; ++p)
        put(*p);
    put('\0');
    ++n;

    const char *p = line;
    while (true) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '\0')
            break;
        if (argv != nullptr)
            argv[n] = text + c;
        bool quoted = false;
        while (*p != '\0') {
            if (!quoted && (*p == ' ' || *p == '\t'))
                break;
            if (*p == '\\') {
                size_t bs = 0;
                while (*p == '\\') {
                    ++bs;
                    ++p;
                }
                // Backslashes are special only right before a quote. Three and a quote give one
                // backslash and a literal quote; two and a quote give one backslash, and the quote
                // then opens or closes a quoted part. Elsewhere, as in C:\dir, they are kept as
                // they are.
                if (*p == '"') {
                    for (size_t i = 0; i < bs / 2; ++i)
                        put('\\');
                    if (bs % 2 == 1) {
                        put('"');
                        ++p;
                    }
                    // an even run leaves the quote to act below
                } else {
                    for (size_t i = 0; i < bs; ++i)
                        put('\\');
                }
                continue;
            }
            if (*p == '"') {
                // A doubled quote inside a quoted part writes one quote and also ends that part.
                // The line "a""b c" therefore gives a"b as one argument and c as the next.
                if (quoted && p[1] == '"') {
                    put('"');
                    p += 2;
                    quoted = false;
                } else {
                    // Quotes are dropped and may stand in the middle of an argument: param="some
                    // string" becomes the single argument param=some string. A lone pair of quotes
                    // gives an empty argument, and an unclosed quote runs to the end of the line.
                    quoted = !quoted;
                    ++p;
                }
                continue;
            }
            put(*p++);
        }
        put('\0');
        ++n;
    }
    // The closing null is not counted in n, so the pointer array needs n + 1 places.
    if (argv != nullptr)
        argv[n] = nullptr;
    *argc = n;
    *chars = c;
    return true;
}

s32 CmdScriptParseLine(const char *progName, const char *line, s32 *argcOut, char ***argvOut) {
    if (line == nullptr || argcOut == nullptr || argvOut == nullptr)
        return SM_STATUS_VNCMD_INVALID_PARAM;
    s32 n = 0;
    size_t chars = 0;
    cmd_script_parse_line_helper(progName, line, nullptr, nullptr, &n, &chars);
    size_t ptrBytes = sizeof(char *) * (static_cast<size_t>(n) + 1);
    // Pointers and texts share one block, so the caller releases everything with one SMFreeMem on
    // argv. For "prog" and the line "a=1 b", n is 3 and chars is 5 + 4 + 2 = 11; with 8-byte
    // pointers the block has 32 + 11 = 43 bytes.
    char *block = static_cast<char *>(SMAllocMem(ptrBytes + chars));
    if (block == nullptr)
        return SM_STATUS_VNCMD_NO_MEMORY;
    char **argv = reinterpret_cast<char **>(block);
    cmd_script_parse_line_helper(progName, line, argv, block + ptrBytes, &n, &chars);
    *argcOut = n;
    *argvOut = argv;
    return 0;
}

namespace {

s32 runScript(s32 argc, char **argv, s32 scriptIndex, CmdControl *control) {
    const char *file = argv[scriptIndex + 1];
    long maxErrors = 0;
    // The limit is recognized only directly after the script's file name. Text that is no number
    // gives 0, which means no limit. Other options beside -script are not looked at.
    if (scriptIndex + 3 < argc && strcasecmp(argv[scriptIndex + 2], "-maxerrors") == 0)
        maxErrors = std::strtol(argv[scriptIndex + 3], nullptr, 10);
    FILE *f = std::fopen(file, "r");
    if (f == nullptr)
        return -1;
    char *buf = static_cast<char *>(SMAllocMem(257));
    if (buf == nullptr) {
        std::fclose(f);
        return SM_STATUS_VNCMD_NO_MEMORY;
    }
    s32 ran = 0, failed = 0;
    while (std::fgets(buf, 256, f) != nullptr) {
        char *line = buf;
        // Skipping the indent first lets an indented ';' or '#' line count as a comment.
        while (*line == ' ' || *line == '\t')
            ++line;
        size_t len = std::strlen(line);
        if (len == 0)
            continue;
        line[len - 1] = '\0'; // the line end (or the last character of a final line without one)
        if (line[0] == '\0' || line[0] == ';' || line[0] == '#')
            continue;
        s32 lineArgc = 0;
        char **lineArgv = nullptr;
        s32 st = CmdScriptParseLine(argv[0], line, &lineArgc, &lineArgv);
        if (st != 0) {
            // With argc 0 attach stops early, but only after it has set up the streams that the
            // help text is printed to. The script ends here instead of going on to the next line.
            VnCmdControlAttach(0, argv, control, nullptr);
            VnCmdPrintHelp(control);
            VnCmdControlDetach(control);
            std::fclose(f);
            SMFreeMem(buf);
            return st;
        }
        // Each line is a complete run with its own attach and detach, so redirections and time
        // stamps set on one line do not carry over to the next.
        st = module_main_helper(lineArgc, lineArgv, control);
        SMFreeMem(lineArgv);
        ++ran;
        if (st != 0)
            ++failed;
        // With a limit of 2 the script stops right after the second failing line; 0 or a negative
        // limit runs all lines.
        if (maxErrors > 0 && failed >= maxErrors)
            break;
    }
    std::fclose(f);
    SMFreeMem(buf);
    // A script with nothing but blank and comment lines counts as a failure.
    if (ran == 0)
        return -1;
    // The statuses of the single lines are not passed on; any failure gives this one code.
    return failed != 0 ? SM_STATUS_VNCMD_SCRIPT_ERROR : 0;
}

} // namespace

s32 ModuleMain(s32 argc, char **argv) {
    if (argc <= 0 || argv == nullptr)
        return 1;
    VnCmdSetProgramName(argv[0]);
    // VnCmdModuleAttach reports failure with 0, the reverse of the statuses used elsewhere here.
    if (!VnCmdModuleAttach())
        return -1;
    static CmdControl control;
    // Starts errMssgs as empty, which resetControl does not do. The same control then serves every
    // line of a script.
    std::memset(&control, 0, sizeof control);
    s32 scriptIndex = -1;
    // The last argument is left out, so a file name always follows a match. A trailing "-script"
    // goes to the normal run, which has no such option. The comparison ignores case, unlike the
    // one for the other options, and the first match wins.
    for (s32 i = 1; i < argc - 1; ++i) {
        if (argv[i] != nullptr && strcasecmp(argv[i], "-script") == 0) {
            scriptIndex = i;
            break;
        }
    }
    s32 status = scriptIndex > 0 && argv[scriptIndex + 1] != nullptr ? runScript(argc, argv, scriptIndex, &control)
                                                                     : module_main_helper(argc, argv, &control);
    // Both ways of running end here, so the module is detached once, after the last command.
    VnCmdModuleDetach();
    return status;
}
