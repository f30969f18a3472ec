// Transport library interface: the interface object, the transport choice,
// initialization, the object operations with their attempts, the controller
// facts and the error texts.
#include "libqel.h"
#include "libqel_hook.h"
#include "libqel_transport.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "os_common_svc.h"
#include "spcmptcp.h"
#include "tirn_os.h"

// Initialization count of the library and the lock around it.
uint32_t u32InitializeCount = 0;
// Held for each change of the count. libqelUninit also keeps it through the shutdown, so that the
// drop to 0 and the teardown that follows are one step for other threads taking the lock.
OSCommonCriticalSection refCountLock;

// Non-zero: the XML transport shows its progress texts.
int32_t libqelOutputEnable = 1;

namespace {

// Every object operation is tried this many times in all while the transport fails.
const int kObjectAttempts = 3;
// Smallest buffer tirnGetErrorMessage accepts. The longest texts in err_list have 91 characters.
// With the 23 of "Firmware: [0x40090001] " and the closing NUL that makes 115 bytes, so no text of
// the tables is cut. A longer table text may call for a larger minimum.
const uint32_t kErrorMessageMin = 128;
// Group of the facts written through SetOsFact: object 2 is the host name, 3 the OS name and 4 the
// OS type.
const int32_t kGroupOsFacts = 17;
// Group from which tirnGetInBandIpAddress reads object 2.
const int32_t kGroupTuning = 16;
// Capacity handed to the transport for the in-band address. The interface call takes no length, so
// the caller's buffer must have at least this many bytes.
const int32_t kInBandAddressLength = 32;
// Reply size for the status query of tirnGetQelStatus, which takes it from the heap and not from
// the stack.
const int32_t kQelStatusReplyLength = 1024;

// The transport sets by number; tests may replace one (libqel_hook.h).
const LibqelTransportOps *g_transportSets[LIBQEL_TRANSPORT_COUNT] = {
    &spcmpLocalTransportOps,
    &spcmpTcpTransportOps,
    &xmlTcpTransportOps,
};

} // namespace

// The slots of the current transport (its LibqelTransportOps) and its number.
static LibqelTransportOps g_slots = spcmpLocalTransportOps;
// Kept in step with g_slots by libqelSetTransport. libqelInit applies this number again on the
// first initialization, so a transport chosen before that call is the one that gets set up.
uint32_t u32TransportType = LIBQEL_TRANSPORT_LOCAL_SERVICE;

// Puts ops in place of transport set n and returns the set that was there, which the caller can
// pass back later to restore it. The table keeps the pointer itself, so ops must stay valid for as
// long as it is installed.
const LibqelTransportOps *libqelReplaceTransportOps(uint32_t n, const LibqelTransportOps *ops) {
    // A refused call changes nothing. The null result can't be mistaken for an old set, because
    // the table starts with three real sets and null is never stored.
    if (n >= LIBQEL_TRANSPORT_COUNT || ops == nullptr) {
        return nullptr;
    }
    const LibqelTransportOps *old = g_transportSets[n];
    g_transportSets[n] = ops;
    // g_slots is a copy, so changing the table alone would not reach the calls of the current
    // transport. For another number the new set takes effect at the next libqelSetTransport(n).
    if (n == u32TransportType) {
        g_slots = *ops;
    }
    return old;
}

uint32_t libqelInitializeCount(void) {
    return u32InitializeCount;
}

// Makes transport n current by copying its slots. The init slot is not run here; that is the work
// of libqelInit. An invalid number is refused before anything is written, so the previous
// transport stays current.
int32_t libqelSetTransport(uint32_t n) {
    if (n >= LIBQEL_TRANSPORT_COUNT) {
        OSC_TRACE_ERROR(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, "Invalid transport type [%d]", static_cast<int>(n));
        return LIBQEL_STATUS_INVALID_TRANSPORT;
    }
    // Slots and number change together: libqelReplaceTransportOps compares against the number to
    // decide whether g_slots needs a new copy.
    g_slots = *g_transportSets[n];
    u32TransportType = n;
    return LIBQEL_STATUS_SUCCESS;
}

// Counted initialization: the call that finds the count at 0 brings up the OS layer, then the
// transport, and later calls only add to the count. Each success needs its own libqelUninit. After
// two calls the count is 2, the first uninit leaves 1 with everything still up, and the second
// reaches 0 and shuts down.
static int32_t libqelInit(void) {
    if (u32InitializeCount == 0) {
        libqelOsInit();
        int32_t status = libqelSetTransport(u32TransportType);
        if (status != LIBQEL_STATUS_SUCCESS) {
            OSC_TRACE_WARN(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, "Failed to setup the transport, status = %d\n",
                           static_cast<int>(status));
            // The count is still 0 on this return and the next one, so the object operations go on
            // answering "not initialized" and a later call runs the whole setup again.
            return status;
        }
        // A transport without an init slot needs no setup and counts as initialized.
        status = g_slots.init != nullptr ? g_slots.init() : LIBQEL_STATUS_SUCCESS;
        if (status != LIBQEL_STATUS_SUCCESS) {
            OSC_TRACE_WARN(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, "Transport init failed, status = %d\n",
                           static_cast<int>(status));
            return status;
        }
    }
    // The count goes up only after the setup has succeeded, because a non-zero count is what lets
    // the object operations use the slots.
    refCountLock.lock();
    ++u32InitializeCount;
    refCountLock.unlock();
    return LIBQEL_STATUS_SUCCESS;
}

// Gives back one initialization; the last one also shuts down the transport and the OS layer. A
// surplus call at count 0 does nothing.
static void libqelUninit(void) {
    refCountLock.lock();
    // The count is unsigned: without this test a surplus call would wrap it from 0 to 4294967295,
    // and the object operations would take the library for initialized.
    if (u32InitializeCount != 0) {
        --u32InitializeCount;
        if (u32InitializeCount == 0) {
            // The transport goes down before the OS layer, the reverse of the order in libqelInit.
            // As with init, the slot may be null.
            if (g_slots.uninit != nullptr) {
                g_slots.uninit();
            }
            libqelOsUninit();
        }
    }
    refCountLock.unlock();
}

// The transport's answer to the request, tried up to kObjectAttempts times
// until it succeeds. A request the transport reports as sent whole and then
// either its answer cut at the deadline or its connection lost and not made
// again is not tried again: the controller may have acted on it.
template <class Request> static int32_t WithAttempts(Request request) {
    // Replaced by the first attempt. After that it holds the result of the latest attempt, so when
    // all of them fail the caller sees the last failure and not the first.
    int32_t status = LIBQEL_STATUS_UNKNOWN_FAILURE;
    for (int attempt = 0; attempt < kObjectAttempts; ++attempt) {
        status = request();
        // Only the transport's own status counts here. A request that arrived but was refused by
        // the controller is a success with a non-zero controllerStatus and is not repeated. A
        // failing transport without an answerCut slot gets all 3 calls; one that reports a cut
        // answer after the first failure gets just that call.
        if (status == LIBQEL_STATUS_SUCCESS || (g_slots.answerCut != nullptr && g_slots.answerCut() != 0)) {
            break;
        }
    }
    return status;
}

// Runs a text command on the controller and takes its reply text. The return value says whether
// the request got through, and controllerStatus says what the controller made of it, so a caller
// has to look at both; FactResult folds them into one.
static int32_t spcmpObjectName(int32_t objectType, const char *command, char *reply, int32_t replyLength,
                               int32_t *controllerStatus) {
    // Tested before the arguments, here and in the two calls below, so an uninitialized library
    // gives this status even when the arguments are bad too.
    if (u32InitializeCount == 0) {
        return LIBQEL_STATUS_NOT_INITIALIZED;
    }
    if (command == nullptr || reply == nullptr || replyLength == 0 || controllerStatus == nullptr) {
        OSC_TRACE_ERROR(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, "Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    // Every attempt gets the same reply buffer and the same controllerStatus, so their contents
    // mean something only when the returned status is success.
    return WithAttempts([&] { return g_slots.objectName(objectType, command, reply, replyLength, controllerStatus); });
}

// Reads one value, addressed by object type, group, object and index, into the caller's buffer.
// Checks and attempts are those of spcmpObjectName.
static int32_t spcmpObjectIdGet(int32_t objectType, int32_t group, int32_t object, int32_t index, char *value,
                                int32_t valueLength, int32_t *controllerStatus) {
    if (u32InitializeCount == 0) {
        return LIBQEL_STATUS_NOT_INITIALIZED;
    }
    if (value == nullptr || valueLength == 0 || controllerStatus == nullptr) {
        OSC_TRACE_ERROR(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, "Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    return WithAttempts(
        [&] { return g_slots.objectIdGet(objectType, group, object, index, value, valueLength, controllerStatus); });
}

// Writes one value under the same kind of address. No length goes along, so the value has to be
// text that ends with a NUL.
static int32_t spcmpObjectIdSet(int32_t objectType, int32_t group, int32_t object, int32_t index, const char *value,
                                int32_t *controllerStatus) {
    if (u32InitializeCount == 0) {
        return LIBQEL_STATUS_NOT_INITIALIZED;
    }
    if (value == nullptr || controllerStatus == nullptr) {
        OSC_TRACE_ERROR(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, "Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    // A write that failed in the transport is sent again with the same value, unless answerCut
    // reports that the controller may already have it.
    return WithAttempts([&] { return g_slots.objectIdSet(objectType, group, object, index, value, controllerStatus); });
}

// Passes straight to the transport: a single try, with no look at the initialization count or at
// the arguments. The slot is called without a null test, so every transport set has to fill it;
// this also goes for putFile and the three object slots.
static int32_t tirnGetFile(int32_t objectType, const char *localPath, const char *controllerFile) {
    return g_slots.getFile(objectType, localPath, controllerFile);
}

// The local path comes before the controller's file here too, although the data goes the other
// way.
static int32_t tirnPutFile(int32_t objectType, const char *localPath, const char *controllerFile) {
    return g_slots.putFile(objectType, localPath, controllerFile);
}

// The library status of a fact's request when it failed, else the controller's.
static int32_t FactResult(int32_t status, int32_t controllerStatus) {
    // The result is success only if both are. With the transport failing with 520 the caller gets
    // 520, whatever the controller's value is; with the transport fine and the controller
    // answering 244, the caller gets 244. tirnGetErrorMessage tells the two kinds apart by their
    // range.
    return status != LIBQEL_STATUS_SUCCESS ? status : controllerStatus;
}

// Sets the controller's clock through a text command, with both numbers in hexadecimal.
static int32_t tirnSetTimeOnQel(int32_t objectType, uint32_t time, int32_t offset) {
    char command[64];
    // The offset is printed as its 32-bit pattern, so -3600 goes out as 0xfffff1f0. The longest
    // command has 34 characters and fits the 64 bytes.
    std::snprintf(command, sizeof(command), "setgmt -u 0x%x -o 0x%x", time, static_cast<unsigned>(offset));
    // The text of the reply is not used, but spcmpObjectName refuses a call without a reply
    // buffer.
    char reply[16] = {};
    int32_t controllerStatus = 0;
    int32_t status = spcmpObjectName(objectType, command, reply, sizeof(reply), &controllerStatus);
    return FactResult(status, controllerStatus);
}

// Common path of the host name, OS name and OS type: one write to the OS facts group at index 0. A
// null value is refused by spcmpObjectIdSet with the invalid parameter status.
static int32_t SetOsFact(int32_t objectType, int32_t object, const char *value) {
    int32_t controllerStatus = 0;
    int32_t status = spcmpObjectIdSet(objectType, kGroupOsFacts, object, 0, value, &controllerStatus);
    return FactResult(status, controllerStatus);
}

static int32_t tirnSetHostnameOnQel(int32_t objectType, const char *hostName) {
    return SetOsFact(objectType, 2, hostName);
}

static int32_t tirnSetOsNameOnQel(int32_t objectType, const char *osName) {
    return SetOsFact(objectType, 3, osName);
}

static int32_t tirnSetOsTypeOnQel(int32_t objectType, int32_t osType) {
    char text[16];
    // The type travels as text like the other facts. At most "0x", 8 digits and the NUL are
    // needed, 11 of the 16 bytes; a negative type comes out as 8 digits.
    std::snprintf(text, sizeof(text), "0x%x", static_cast<unsigned>(osType));
    return SetOsFact(objectType, 4, text);
}

static int32_t tirnGetInBandIpAddress(uint32_t objectType, char *address32) {
    int32_t controllerStatus = 0;
    // The interface passes this object type unsigned, unlike its neighbours, hence the cast. A
    // null address is refused by spcmpObjectIdGet.
    int32_t status = spcmpObjectIdGet(static_cast<int32_t>(objectType), kGroupTuning, 2, 0, address32,
                                      kInBandAddressLength, &controllerStatus);
    return FactResult(status, controllerStatus);
}

static int32_t tirnFwUpdate(uint32_t value, const char *text1, const char *text2, const char *text3) {
    (void)value;
    (void)text1;
    (void)text2;
    (void)text3;
    return LIBQEL_STATUS_UNKNOWN_FAILURE;
}

// Asks whether the controller answers, by running a harmless-sized query and dropping its text.
// The result is 0 for an answer and 1 for none, not a library status; only a failed allocation
// gives a status code.
static int32_t tirnGetQelStatus(void) {
    // The parentheses zero the buffer, and nothrow turns a failed allocation into the null tested
    // below instead of an exception. The unique_ptr frees it on every return.
    std::unique_ptr<char[]> reply(new (std::nothrow) char[kQelStatusReplyLength]());
    if (!reply) {
        OSC_TRACE_ERROR(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, "Failed to allocate buffers!");
        return LIBQEL_STATUS_NO_MEMORY;
    }
    int32_t controllerStatus = 0;
    int32_t status =
        spcmpObjectName(LIBQEL_KVO_TYPE, "getniccfg", reply.get(), kQelStatusReplyLength, &controllerStatus);
    // The reason is folded away: an uninitialized library, a transport failure such as 520 and a
    // controller status such as 11 all give 1.
    return (status == LIBQEL_STATUS_SUCCESS && controllerStatus == 0) ? 0 : 1;
}

// Chooses the transport from the session's type and then hands that transport the session. The
// session types have their own numbering, which is mapped to the library's here; the local service
// can't be chosen this way.
static int32_t tirnSetTransportSessionInfo(const TIRN_TRANSPORT_INFO *sessionInfo) {
    if (sessionInfo == nullptr) {
        OSC_TRACE_ERROR(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, "Invalid Session Info");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    uint32_t number;
    if (sessionInfo->u32TransportType == TIRN_TRANSPORT_TYPE_XML) {
        number = LIBQEL_TRANSPORT_XML;
    } else if (sessionInfo->u32TransportType == TIRN_TRANSPORT_TYPE_SPCMP_TCP) {
        number = LIBQEL_TRANSPORT_SPCMP_TCP;
    } else {
        OSC_TRACE_ERROR(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, "Invalid transport type [%d]",
                        static_cast<int>(sessionInfo->u32TransportType));
        return LIBQEL_STATUS_INVALID_TRANSPORT;
    }
    // The switch has to come first, because the setSessionInfo slot used below must be the one of
    // the new transport. If that slot then fails, the new transport stays current.
    int32_t status = libqelSetTransport(number);
    if (status != LIBQEL_STATUS_SUCCESS) {
        OSC_TRACE_ERROR(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, "libqelSetTransport failed");
        return status;
    }
    return g_slots.setSessionInfo != nullptr ? g_slots.setSessionInfo(sessionInfo) : LIBQEL_STATUS_SUCCESS;
}

// Walks the table from the start and returns the text of the first row with this code, or null
// when there is none.
static const char *FindText(const LibqelErrorRow *table, int32_t code) {
    // The tables carry no length, so each must end with the row {-1, nullptr}. Looking up -1
    // itself stops at that row and finds nothing.
    for (const LibqelErrorRow *row = table; row->code != -1 || row->text != nullptr; ++row) {
        if (row->code == code) {
            return row->text;
        }
    }
    return nullptr;
}

// Never returns null. The text belongs to the library and must not be freed; some of the texts end
// with a newline and some don't.
const char *GetFirmwareErrorString(int32_t code) {
    // Static, so that the returned pointer stays valid after the call.
    static char untranslated[] = "UNTRANSLATED ERROR\n";
    const char *text = FindText(err_list, code);
    return text != nullptr ? text : untranslated;
}

// Turns a status from any call of the interface into text. Codes 512 to 767 are the library's own,
// all others count as the controller's: 530 gives "Timeout occurred", while 12 gives "Firmware:
// [0x0000000c] INVALID ARGUMENT" with the newline of its row.
static int32_t tirnGetErrorMessage(int32_t code, char *buffer, uint32_t bufferLength) {
    if (buffer == nullptr || bufferLength < kErrorMessageMin) {
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    // Clears the whole buffer, so the bytes after the text are zero and hold nothing from before.
    std::memset(buffer, 0, bufferLength);
    if (code >= 512 && code <= 767) {
        const char *text = FindText(libqelErrorTable, code);
        if (text != nullptr) {
            std::snprintf(buffer, bufferLength, "%s", text);
        } else {
            // Codes within the range but without a row end here: 519 gives "Unknown transport
            // error code [0x00000207]".
            std::snprintf(buffer, bufferLength, "Unknown transport error code [0x%08x]", static_cast<unsigned>(code));
        }
    } else {
        std::snprintf(buffer, bufferLength, "Firmware: [0x%08x] %s", static_cast<unsigned>(code),
                      GetFirmwareErrorString(code));
    }
    return LIBQEL_STATUS_SUCCESS;
}

// Sets all component and level bits with standard output as the target, or clears all three. The
// trace object is shared, so earlier trace settings are overwritten and not restored by switching
// off.
static int32_t libqelEnableTracelogDebugMessages(int32_t enable) {
    uint32_t mask = enable != 0 ? 0xFFFFFFFFu : 0u;
    tracelog.SetComponent(mask);
    tracelog.SetTraceLevel(mask);
    tracelog.SetLogTarget(enable != 0 ? OSC_TRACE_TARGET_STDOUT : 0u);
    return 0;
}

static int32_t libqelSetOutputEnable(int32_t enable) {
    libqelOutputEnable = enable;
    return 0;
}

// The entries are matched to the struct by position alone. Some neighbours have the same
// signature, such as the setters of host name and OS name or tirnGetFile and tirnPutFile, so
// swapping them would still compile and call the wrong function. Keep the order of the
// declaration.
static const libqelInterface g_libqelInterface = {
    LIBQEL_INTERFACE_VERSION,
    0,
    sizeof(libqelInterface),
    libqelInit,
    libqelUninit,
    spcmpObjectName,
    spcmpObjectIdGet,
    spcmpObjectIdSet,
    tirnSetTimeOnQel,
    tirnSetHostnameOnQel,
    tirnSetOsNameOnQel,
    tirnSetOsTypeOnQel,
    tirnGetInBandIpAddress,
    tirnGetOsTime,
    tirnGetOsHostname,
    tirnGetOsName,
    tirnGetOsType,
    tirnGetFile,
    tirnPutFile,
    tirnFwUpdate,
    tirnGetQelStatus,
    tirnSetTransportSessionInfo,
    tirnGetErrorMessage,
    spcmpTcpGetSupportedTransport,
    libqelEnableTracelogDebugMessages,
    libqelSetOutputEnable,
};

// Hands out the one constant table, which callers share and must not free. This does not
// initialize the library: the caller still has to go through the table's init entry before the
// object operations work.
const libqelInterface *libqelGetInterface(int32_t signature) {
    // Compared as unsigned, so a signature with its top bit set matches although the parameter is
    // signed.
    if (static_cast<uint32_t>(signature) != LIBQEL_USER_SIGNATURE) {
        OSC_TRACE_ERROR(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, "Invalid Libqel user signature");
        return nullptr;
    }
    return &g_libqelInterface;
}

// ---------------------------------------------------------------------------
// Error tables

const LibqelErrorRow libqelErrorTable[] = {
    {0, "Operation was completed successfully"},
    {512, "An unknown failure ocurred"},
    {513, "Libqel library not initialized"},
    {514, "An invalid parameter was passed into function"},
    {515, "Invalid KVOTYPE specified"},
    {516, "Libqel library already initialized"},
    {517, "Invalid transport type specified"},
    {518, "Invalid libqel user"},
    {520, "A connection to the QEL controller could not be established"},
    {521, "Failed to perform read operation with QEL controller"},
    {522, "Failed to perform write operation with QEL controller"},
    {523, "Invalid message ID"},
    {524, "Invalid message type"},
    {525, "Invalid response message"},
    {526, "Specified user buffer is too small to hold data"},
    {527, "Authentication failed - Invalid user name or password"},
    {528, "Invalid CHAP protocol response encountered"},
    {529, "CHAP buffer too small"},
    {530, "Timeout occurred"},
    {531, "Insufficient user privileges to perform operation"},
    {532, "TFTP write error encountered"},
    {533, "TFTP read error encountered"},
    {534, "TFTP local file write error encountered"},
    {535, "TFTP local file read error encountered"},
    {536, "TFTP write request failed"},
    {537, "TFTP read request failed"},
    {538, "Failed to open file"},
    {539, "Failed to load socket library"},
    {540, "Invalid socket library"},
    {541, "Unable to resolve HostName"},
    {542, "Failed to create socket"},
    {543, "Socket read operation failed"},
    {544, "Socket write operation failed"},
    {545, "Failed to create SSL context object"},
    {546, "Failed to create SSL BIO object"},
    {547, "Unable to create SSL socket connection"},
    {548, "Failed to initialize socket"},
    {549, "Failed to login to QEL successfully"},
    {550, "Invalid session ID specified"},
    {551, "Failed to logout from QEL successfully"},
    {552, "Command execution failed"},
    {553, "FTP Get operation failed"},
    {554, "FTP Put operation failed"},
    {555, "Failed to initialize FTP interface"},
    {556, "Failed to load SSL library"},
    {557, "Failed to initialize libqel library"},
    {558, "Invalid session ID"},
    {559, "SpcmpObjectName failed"},
    {560, "SpcmpObjectIdGet failed"},
    {561, "SpcmpObjectIdSet failed"},
    {562, "Failed to send SPCMP message to QEL"},
    {563, "Invalid transport session info"},
    {564, "LAN Proxy error - please make sure your proxy settings are configured correctly"},
    {565, "QEL service not currently installed"},
    {566, "QEL service is not started"},
    {567, "QEL service is starting"},
    {568, "QEL controller not present"},
    {569, "QEL controller is currently resetting"},
    {-1, nullptr},
};

// Controller codes, searched by FindText. Gaps are allowed: 101 to 223 have no row and read
// "UNTRANSLATED ERROR". Rows within 512 to 767 would not be reached by tirnGetErrorMessage, which
// looks those codes up in libqelErrorTable.
const CMD_SHELL_ERROR_TYPE err_list[] = {
    {0, "\rOK\n"},
    {1, "UNKNOWN COMMAND\n"},
    {2, "OUTPUT ERROR\n"},
    {3, "TOO FEW ARGUMENTS\n"},
    {4, "UNKNOWN PARAMETER\n"},
    {5, "CAN'T LOCK RESOURCE\n"},
    {6, "RESOURCE LOCKED\n"},
    {7, "USER NOT IN DATABASE\n"},
    {8, "WRONG PASSWORD\n"},
    {9, "Login incorrect\n"},
    {10, "NOT ACCESSIBLE VIA TELNET CONNECTION\n"},
    {11, "ACCESS DENIED\n"},
    {12, "INVALID ARGUMENT\n"},
    {13, "INVALID GROUP NAME\n"},
    {14, "USER DATABASE FULL\n"},
    {15, "CAN'T CHANGE FACTORY DEFAULT\n"},
    {16, "USER ALREADY IN DATABASE\n"},
    {17, "CLOSING TELNET CONNECTION\n"},
    {18, "USER DATABASE NOT INITIALIZED\n"},
    {19, "INVALID COMMAND SHELL CALL\n"},
    {20, "INVALID INPUT FILE\n"},
    {21, "TFTP ERROR\n"},
    {22, "PCI ERROR\n"},
    {23, "SERVER IS IN GRAPHICS MODE\n"},
    {24, "SYSTEM DATE AND TIME NOT SET\n"},
    {25, "OUT OF MEMORY\n"},
    {26, "ACCESS LOCKED\n"},
    {27, "PAGING ERROR\n"},
    {28, "PAGING ALREADY IN PROGRESS\n"},
    {29, "ERROR ACCESSING DEVICE\n"},
    {30, "WRONG NUMBER OF ARGUMENTS\n"},
    {31, "NO SCREEN FOR ASR STORED\n"},
    {32, "CAN'T ADD HISTORY MONITOR\n"},
    {33, "INVALID IDENTIFIER\n"},
    {34, "CANNOT WRITE TO FLASH\n"},
    {35, "FIRMWARE FILE INVALID\n"},
    {36, "CANNOT READ REGISTER\n"},
    {37, "CANNOT UNLOCK RESOURCE\n"},
    {38, "TIME OUT\n"},
    {39, "SERVER IN TEXT MODE\n"},
    {40, "WRONG GRAPHICS MODE\n"},
    {41, "CONFIG SPACE LOCKED\n"},
    {42, "MASTER LOCKED\n"},
    {43, "ASB BUS LOCKED\n"},
    {44, "HISTORY MONITORS NOT YET AVAILABLE\n"},
    {45, "NO VALID VALUE FOR THIS FIELD\n"},
    {46, "DIAGNOSTIC TASK ERROR\n"},
    {47, "DIAGNOSTIC TASK IS ALREADY RUNNING\n"},
    {48, "NO DIAGNOSTIC TASK RUNNING\n"},
    {49, "READ ONLY\n"},
    {50, "SNARFING IS NOT AVAILABLE\n"},
    {51, "TEXT RESOLUTION OF SERVER CHANGED\n"},
    {52, "Module not loaded"},
    {53, "IPMI ERROR\n"},
    {54, "ERROR IN DIAGNOSTIC FUNCTION\n"},
    {55, "Invalid production sector field"},
    {56, "No production sector field was specified"},
    {57, "Invalid length for production sector entry"},
    {58, "Invalid data for production sector entry"},
    {59, "Field has no data associated with it"},
    {60, "NULL string passed in, nothing to process"},
    {61, "Failure in production sector malloc"},
    {62, "Trying to write a READ ONLY field"},
    {63, "ERROR..d_selftest failure"},
    {64, "selection was an invalid subcommand"},
    {65, "invalid command line"},
    {66, "input string to long for buffer"},
    {67, "unknown command"},
    {68, "output text truncated"},
    {69, "Initialization of HWmonitor failed"},
    {70, "HWmonitor marked as dead, must reinit"},
    {71, "HWmonitor has not been initialized"},
    {72, "ERROR..Feature Verification Failure"},
    {73, "ERROR..reading Data Base"},
    {74, "ERROR..writing Data Base"},
    {75, "FWUPD could not get semaphore lock"},
    {76, "FWUPD parsing error in URL"},
    {77, "FWUPD is already in progress"},
    {78, "FWUPD error in starting load or update task"},
    {79, "FWUPD URL is to long"},
    {80, "FWUPD error in reading status from DB"},
    {81, "FWUPD no valid image was found in ramdisk"},
    {82, "FWUPD cannot write status into DB"},
    {83, "FWUPD memory is not locked"},
    {84, "FWUPD memory is locked"},
    {85, "FWUPD unknown return code"},
    {86, "TIRN3 is powered by a non-battery power source, cannot shutdown"},
    {87, "ERROR..watchdog is not enabled, cannot force a timeout"},
    {88, "ERROR..cannot malloc space for the global sensor table"},
    {89, "ERROR..cannot get the hwmon senaphore to read global table"},
    {90, "ERROR..invalid statusVal field"},
    {91, "ERROR..invalid srcType field"},
    {92, "ERROR..invalid srcStatus field"},
    {93, "ERROR..invalid srcState field"},
    {94, "ERROR..invalid sensor index"},
    {95, "ERROR..HWMON is dead, max error count has been exceeded"},
    {96, "ERROR..erasing flash failed"},
    {97, "SERIAL PORT CONNECTION FAIL"},
    {98, "UNSUPPORTED COMMAND\n"},
    {99, "user rights insufficient to execute command"},
    {100, "command class has been disabled"},
    {224, "SPCMP: generice error"},
    {225, "SPCMP: can't allocate buffer"},
    {226, "SPCMP: out of buffers"},
    {227, "SPCMP: checksum size too big"},
    {228, "SPCMP: null message data"},
    {229, "SPCMP: invalid packet type"},
    {230, "SPCMP: device id not found"},
    {231, "SPCMP: device id not found"},
    {232, "SPCMP: invalid flags"},
    {233, "SPCMP: message too big"},
    {234, "SPCMP: invalid message buffer entry"},
    {235, "SPCMP: invalid request"},
    {236, "SPCMP: invalid checksum"},
    {237, "SPCMP: invalid message size"},
    {238, "SPCMP: invalid write message"},
    {239, "SPCMP: invalid read message"},
    {240, "SPCMP: message too large"},
    {241, "SPCMP: message too large"},
    {242, "SPCMP: message too large"},
    {243, "SPCMP: database error"},
    {244, "SPCMP: write permission denied"},
    {245, "SPCMP: read permission denied"},
    {246, "SPCMP: invalid object type"},
    {247, "SPCMP: invalid object type"},
    {248, "SPCMP: invalid group size"},
    {249, "SPCMP: error setting property"},
    {250, "SPCMP: error getting property"},
    {251, "SPCMP: error executing command"},
    {252, "SPCMP: allocation error"},
    {253, "SPCMP: allocation error"},
    {254, "SPCMP: invalid group"},
    {255, "SPCMP: invalid column"},
    {256, "SPCMP: output too large"},
    {257, "SPCMP: memory overrun"},
    {258, "SPCMP: memory overrrun"},
    {259, "SPCMP: command line too large"},
    {260, "SPCMP: could not set string value"},
    {261, "SPCMP: could not set index value"},
    {262, "SPCMP: could not get string"},
    {263, "SPCMP: could not get index"},
    {264, "SPCMP: user not found"},
    {265, "SPCMP: cannot delete last user"},
    {0x40090001, "Login fails. Make sure your user name, domain, QEL configuration, and password are correct."},
    {0x40090002, "Login fails. Make sure your networking setting and connection is good."},
    {0x40090003, "Login fails. Make sure Active Directory Authentication feature is enabled in your QEL."},
    {0x40090004, "Login fails. Make sure your user name, domain, QEL configuration, and password are correct."},
    {0x40090005, "Login fails. Make sure your user name, domain, QEL configuration, and password are correct."},
    {0x40090006, "Login fails. Make sure your networking setting and connection is good."},
    {0x40090007, "Login fails. Make sure your user name, domain, QEL configuration, and password are correct."},
    {0x40090008, "Login fails. Make sure your user name, domain, QEL configuration, and password are correct."},
    {0x40090009, "Login fails. Make sure your user name, domain, QEL configuration, and password are correct."},
    {0x140000, "Session cache full."},
    {0x140001, "Interface not valid for given IP address"},
    {0x140002, "Invalid login."},
    {0x140003, "Session not valid for given IP address"},
    {0x140004, "Invalid password (LOCALQEL)"},
    {0x140005, "Invalid username (LOCALQEL)"},
    {0x140008, "Session has not yet been marked valid."},
    {-1, nullptr},
};
