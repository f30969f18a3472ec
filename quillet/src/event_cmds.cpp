// The data-manager event listener test: a data consumer's listener prints every event that arrives until a
// time has passed or the user interrupts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qzsmil.h"
#include "quillet.h"
#include "txttree.h"
#include "vncmd_util.h"

namespace {

const CmdParamRecord kListenerParams[] = {
    {"smiltimeout", SM_VT_S32, 0, "wait in millisecs for DataManager, -1 for infinite"},
    {"smilping", SM_VT_S32, 0, "ping in millisecs while timeout, < smiltimeout"},
    {"listenmsecs", SM_VT_S32, 0, "milliseconds for listening duration"},
};
const CmdHelpRecord kListenerHelp = {"Data Manager Event Listener Test",
                                     "Press Ctrl-C to exit or unload to terminate the test", kListenerParams, 3};

const char *GetEventSourceString(u16 type) {
    if (type >= 1 && type <= 1023)
        return "DataManager";
    if (type >= 1024 && type <= 2047)
        return "PavSvcs";
    if (type >= 2048 && type <= 3071)
        return "StorageSvcs";
    return "";
}

void SamConPrintOID(u32 oid, const char *prefix) {
    ObjID id = {oid};
    char *alias = SMILDOGetCreatorAliasNameByOID(&id);
    std::printf("%s%08X created by: %s\n", prefix, oid, alias != nullptr ? alias : "");
    if (alias != nullptr)
        SMILFreeGeneric(alias);
}

void SamConPrintMemBuf(const u8 *data, u32 size) {
    if (size == 0) {
        std::printf("None");
        return;
    }
    u32 length = (size / 16) * 84 + 84;
    char *text = static_cast<char *>(std::malloc(length));
    if (text != nullptr && SMXLTTypeValueToUTF8(data, size, text, &length, SM_VT_MOD_HEXDUMP | SM_VT_BINARY) == 0)
        std::printf("%s", text);
    std::free(text);
}

// An OID list, or false when the body is too short for the count it gives.
bool SamConPrintObjList(const u8 *body, u32 size) {
    if (size < 4 || (size - 4) / 4 < QGetLE32(body, 0))
        return false;
    u32 count = QGetLE32(body, 0);
    std::printf("objCount: %u\n", count);
    for (u32 i = 0; i < count; ++i) {
        u32 oid = QGetLE32(body, 4 + 4 * static_cast<size_t>(i));
        ObjID id = {oid};
        char *alias = SMILDOGetCreatorAliasNameByOID(&id);
        std::printf("objID[%u]: %08X created by: %s\n", i, oid, alias != nullptr ? alias : "");
        if (alias != nullptr)
            SMILFreeGeneric(alias);
    }
    return true;
}

struct EventRow {
    u16 type;
    const char *line;
    char body; // 'L' OID list, 'H' hexadecimal, '1' '2' '4' the type's own fields, 0 none
};
const EventRow kEventRows[] = {
    {1, "Data Consumer recieved obsolete event: DATA_EVENT_SINGLEPARENT_CREATE_OBJ_BY_OID", '1'},
    {2, "Data Consumer recieved obsolete event: DATA_EVENT_SINGLE_DESTROY_OBJTREE_BY_OID", '2'},
    {3, "Data Consumer recieved DATA_EVENT_DATA_OBJ_DIRTY_LIST", 'L'},
    {4, "Data Consumer recieved DATA_EVENT_OBJ_STATUS_CHG", '4'},
    {5, "Data Consumer attached to Data Manager\nData Manager started", 0},
    {6, "Data Consumer detached from Data Manager\nData Manager stopped", 0},
    {7, "Data Consumer recieved DATA_EVENT_DATA_OBJ_CREATE", 'L'},
    {8, "Data Consumer recieved DATA_EVENT_DATA_OBJ_DESTROY", 'L'},
    {9, "Data Consumer recieved DATA_EVENT_DATA_OBJ_BRANCH_CREATE", 'L'},
    {10, "Data Consumer recieved DATA_EVENT_DATA_OBJ_BRANCH_DESTROY", 'L'},
    {11, "Data Manager attached event", 0},
    {12, "Data Manager detached event", 0},
    {14, "Data Consumer recieved DATA_EVENT_POWER_SUSPEND", 0},
    {15, "Data Consumer recieved DATA_EVENT_POWER_RESUME", 0},
    {16, "Data Consumer recieved DATA_EVENT_DEVICE_ADD", 'H'},
    {17, "Data Consumer recieved DATA_EVENT_DEVICE_REMOVE", 'H'},
};

// The type's own fields; false when the body is too short for them.
bool printFields(char kind, const u8 *body, u32 size) {
    switch (kind) {
    case '1':
        if (size < 8)
            return false;
        SamConPrintOID(QGetLE32(body, 0), "parentID: ");
        SamConPrintOID(QGetLE32(body, 4), "objID: ");
        return true;
    case '2':
        if (size < 4)
            return false;
        SamConPrintOID(QGetLE32(body, 0), "objID: ");
        return true;
    case '4':
        if (size < 12)
            return false;
        std::printf("prevObjStatus: %02X prevRedStatus: %02X\n", body[0], body[1]);
        SamConPrintOID(QGetLE32(body, 8), "objID: ");
        return true;
    case 'L':
        return SamConPrintObjList(body, size);
    case 'H':
        SamConPrintMemBuf(body, size);
        return true;
    default:
        return true;
    }
}

} // namespace

int32_t SamConEventListener(const void *event) {
    const u8 *e = static_cast<const u8 *>(event);
    u32 total = QGetLE32(e, 0); // the library delivers at least the 16-byte header, never more than it holds
    u16 type = static_cast<u16>(e[4] | e[5] << 8);
    char *time = SMILDOGetObjTimeUTF8Str(e + 8);
    std::printf("SamConEventListener: Recieved event\nType: %u Time: %s Flags: 0x%02X Source: %s\n", type,
                time != nullptr ? time : "", e[6], GetEventSourceString(type));
    if (time != nullptr)
        SMILFreeGeneric(time);
    const u8 *body = e + 16;
    u32 size = total - 16;
    const EventRow *row = nullptr;
    for (const EventRow &r : kEventRows)
        if (r.type == type)
            row = &r;
    if (row == nullptr) {
        std::puts("Data Consumer recieved non-base event body: ");
        SamConPrintMemBuf(body, size);
    } else {
        std::puts(row->line);
        if (!printFields(row->body, body, size)) // too short for its fields: the body as it came
            SamConPrintMemBuf(body, size);
    }
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

s32 CMDSTEventListener(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kListenerHelp, &done);
    if (done)
        return st;
    s32 listen = 0;
    SMNVPUTF8ToTypeValue(n, p, "listenmsecs", 1, &listen, sizeof listen, SM_VT_S32);
    if (!DTModWaitForDataManager(c, n, p))
        return SM_STATUS_TIMEOUT;
    st = SMILAddEventListener(SamConEventListener);
    if (st != 0) {
        VnCmdErrf(c, "Failed to register event listener %d\n", st);
        return st;
    }
    VnCmdOutf(c, "Connected to Data Manager, listening ... \n\n");
    if (c->pOutStream != nullptr)
        std::fflush(c->pOutStream);
    if (listen <= 0) {
        VnCmdModExitListenerWait();
        VnCmdOutf(c, "Command: %s\nUser interrupt recieved, exiting.\n", c->cmdName);
    } else {
        VnCmdModExitListenerPause(listen); // an exit signal ends the wait early
        VnCmdOutf(c, "Command: %s\n%d milliseconds expired, exit listening\n", c->cmdName, listen);
    }
    SMILRemoveEventListener(SamConEventListener);
    return 0;
}
