/*
 * Controller-access start-up as the settings accessors see it, the accessor
 * forms and their status codes, and the thin wrappers over the firmware
 * command service.
 */
#ifndef FWCORE_H
#define FWCORE_H

#include <cstdint>

struct QelIpmiInterface;

/* Result of every settings accessor and of FwcoreInit. */
typedef uint32_t SyscoreStatus;

enum : SyscoreStatus {
    SYSCORE_SUCCESS = 0,
    SYSCORE_NOT_SUPPORTED = 1,      /* not supported or not found; start-up status without a code of its own */
    SYSCORE_BAD_ARGUMENT = 2,       /* null pointer, too long, out of range, bad boolean, short buffer */
    SYSCORE_PEF_READ_FAILED = 4,    /* an event-filter table entry could not be read */
    SYSCORE_REFUSED = 7,            /* another setting forbids the change */
    SYSCORE_TEXT_TOO_LONG = 9,      /* a text longer than its field (where the accessor says so) */
    SYSCORE_BUFFER_TOO_SMALL = 10,  /* the stored text is longer than the caller's buffer */
    SYSCORE_CONTROLLER_FAILED = 11, /* a table operation returned non-zero */
    SYSCORE_NO_MEMORY = 12,
    SYSCORE_FORMAT_ERROR = 14,  /* text could not be parsed or formatted */
    SYSCORE_UNKNOWN_VALUE = 15, /* the controller returned a value outside the known set */
    SYSCORE_FILE_UNUSABLE = 16, /* file cannot be examined, not regular, or 65535 bytes or longer */
    SYSCORE_FILE_OPEN = 17,
    SYSCORE_FILE_READ = 18,
    SYSCORE_FILE_WRITE = 19,
    SYSCORE_NO_CONTROLLER = 20,  /* no controller found at start-up */
    SYSCORE_IPMI_NOT_READY = 22, /* the controller's IPMI interface is not ready at start-up */
    SYSCORE_NO_LIBRARY = 23,     /* the IPMI host library could not be loaded at start-up */
    SYSCORE_SD_ABSENT = 26,      /* SD card absent or write-protected */
    SYSCORE_OBJECT_ABSENT = 27,  /* the requested object does not exist on the controller */
};

/* The controller-access table, set by FwcoreInit, cleared by FwcoreUninit. */
extern QelIpmiInterface *g_pQelIpmi;
/* The 80-byte start-up settings record handed to QelIpmiInit. */
extern uint8_t *fwcoreConfig;

/* 0, 12 when an allocation fails, or the mapped start-up status:
 * 2->12, 3->23, 4->2, 6->20, 7->22, 11->11, other non-zero -> 1. */
SyscoreStatus FwcoreInit(void);
SyscoreStatus FwcoreUninit(void);

/* Accessor forms. */
typedef SyscoreStatus (*SyscoreGetFn)(char *buffer, uint16_t length);
typedef SyscoreStatus (*SyscoreSetFn)(const char *value);
typedef SyscoreStatus (*SyscoreIndexedGetFn)(uint32_t index, char *buffer, uint16_t length);
typedef SyscoreStatus (*SyscoreIndexedSetFn)(uint32_t index, const char *value);

/* Helpers shared by the accessors. */
/* Dotted IPv4 text to 4 bytes: 0, 14 fewer than four numbers, 2 a number above 255. */
SyscoreStatus SscanfIPaddress(const char *text, uint8_t *address);
/* 4 bytes to dotted text into a buffer of at least 16 bytes: 0 or 14. */
SyscoreStatus SprintfIPaddress(char *buffer, const uint8_t *address);
/* True only for exactly "0" or "1". */
bool ValidateBooleanValue(const char *text);

struct TokenList {
    uint32_t count;
    char **tokens;
};
SyscoreStatus TokenizeString(const char *text, char separator, TokenList *list);
void FreeTokens(TokenList *list);

/* Firmware command service wrappers. */
/* 0 when the command service is available; 1 when the slot fails or it is not. */
uint32_t QelMwCheckAvail(void);
/* Switches on the header dumps of the pass-through exchanges; 0. */
uint32_t QelMwSetDebug(void);
/* Runs one command line in the firmware's command service and puts the reply
 * text into `reply` (cleared by the caller, `capacity` bytes).  0 the reply is
 * there (an empty reply arrives as " "); 11 a transfer failed, no answer came
 * in time or the reply does not fit; 192 / 255 the firmware stayed busy. */
uint32_t QelMwProcessCmd(const char *commandText, char *reply, uint32_t capacity);
/* Sends a file to the command service under its type (0 certificate, 1
 * keytab, 2 private key, 5 SSH key file); `context` is carried along and not
 * read.  0, 11, or the busy status. */
uint32_t KcsPtSendFile(const uint8_t *data, uint8_t fileType, uint32_t count, void *context = nullptr);
/* Receives a file of a type (0 certificate, 6 signing request) into a cleared
 * buffer of `capacity` bytes.  0, 11 (also when it does not fit), or the busy
 * status. */
uint32_t KcsPtReceiveFile(uint8_t *buffer, uint8_t fileType, uint32_t capacity, void *context = nullptr);

#endif /* FWCORE_H */
