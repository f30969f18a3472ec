// Product paths, identifier tables, shutdown and debug settings.
#include <cstring>

#include "quillet.h"
#include "vncmd_util.h"

namespace {

struct ProductRow {
    s32 id;
    const char *name;
};
const ProductRow kProducts[] = {{-1, "tarv"}, {34, "ZQVantileCore"}, {35, "Instrumentation"}, {45, "suptlib"}};
const u32 kAllPathTypes[] = {SM_PATH_TYPE_INST, SM_PATH_TYPE_VDAT, SM_PATH_TYPE_PLOG, SM_PATH_TYPE_CFGT};

const CmdParamRecord kGetPathParams[] = {
    {"productID", SM_VT_S32, 0, "Product ID as defined in qzsupt.h"},
    {"pathType", SM_VT_U32, 0, "Path type needed from zqref config file"},
};
const CmdHelpRecord kGetPathHelp = {
    "Get InstallPath test",
    "productID:\n\t-1 = SM_PRODUCT_ID_ZQROOT (harbrook root)\n\t33 = SM_PRODUCT_ID_STORAGE_SVC (storage "
    "services)\n\t34 "
    "= SM_PRODUCT_ID_VANTILE (vantilecore)\n\t35 = SM_PRODUCT_ID_INST_SVC (instrumentation service)\n\t44 = "
    "SM_PRODUCT_ID_HAPI (hapi)\n\t45 = SM_PRODUCT_ID_SUPTLIB (shared library qzsupt)\npathType:\n\t2 = "
    "SM_PATH_TYPE_INST (Install Path)\n\t4 = SM_PATH_TYPE_VDAT (VarData Path)\n\t8 = SM_PATH_TYPE_PLOG (Product Log "
    "Path)\n\t16 = SM_PATH_TYPE_CFGT (Config Tool Path)\n\t32 = SM_PATH_TYPE_LOG (Log Event (XML/UCS2) Path)\n\t64 = "
    "SM_PATH_TYPE_INI (INI Path)\n",
    kGetPathParams, 2};
const CmdHelpRecord kHashIDHelp = {"Tests the hash id generation API", nullptr, nullptr, 0};
const CmdParamRecord kShutdownParams[] = {
    {"restartaftershutdown", SM_VT_BOOLN, 0, "if true system will reboot after shutdown"},
    {"forceit", SM_VT_BOOLN, 0, "(opt.) force the OS to shutdown despite unfinished tasks"},
};
const CmdHelpRecord kShutdownHelp = {"Shut down OS", "Tests OS shutdown support.", kShutdownParams, 2};
const CmdParamRecord kDebugSetParams[] = {
    {"loglevel", SM_VT_S32, 0, "log level, see comments for values"},
    {"logtarget", SM_VT_S32, 0, "log target, see comments for values"},
    {"default", SM_VT_BOOLN, 0, "set loglevel and logtarget to default"},
    {"clear", SM_VT_BOOLN, 0, "clears the log file"},
};
const CmdHelpRecord kDebugSetHelp = {
    "Sets SysDebug log level and target",
    "Important note: this command will fail if another process writes to the log\nfile at the same time the update "
    "occurs since the method is not atomic.\nValues for loglevel: 0=DebugOff, 2=HighSev, 3=MediumSev, "
    "4=LowSev\nValues for logtarget: -1=None, 0,1=File, 2=STDOUT, 4=SCREEN\nOn error, a .tmp and/or .bak file may "
    "exist to allow for recovery.\n",
    kDebugSetParams, 4};

// One path request on the open test line: the path on success, then the line's mark. 0 only on success.
s32 askPath(FTestData *t, s32 product, u32 type) {
    char path[256];
    u32 size = sizeof path;
    s32 st = SMGetPathByProductIDandType(product, type, path, &size);
    if (st == 0)
        FTestOutf(t, "path(%s)", path);
    FTestEndOutf(t, st);
    return st == 0 ? 0 : -1;
}

// Every path type of the runs over all types for one product; the first path goes on the open line.
s32 askAllTypes(FTestData *t, s32 product) {
    s32 status = 0;
    for (u32 type : kAllPathTypes)
        if (askPath(t, product, type) != 0)
            status = -1;
    return status;
}

const char *productName(s32 id) {
    for (const ProductRow &p : kProducts)
        if (p.id == id)
            return p.name;
    return nullptr;
}

} // namespace

s32 CMDSuptGetPathTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kGetPathHelp, &done);
    if (done)
        return st;
    FTestData t;
    FTestDataInit(&t, c);
    s32 product = 0;
    u32 type = 0;
    bool haveProduct = SMNVPUTF8ToTypeValue(n, p, "productID", 1, &product, sizeof product, SM_VT_S32) == 0;
    bool haveType = SMNVPUTF8ToTypeValue(n, p, "pathType", 1, &type, sizeof type, SM_VT_U32) == 0;
    s32 status = 0;
    if (haveProduct && (product < -1 || product > 45 || productName(product) == nullptr))
        status = SM_STATUS_VNCMD_INVALID_PARAM;
    else if (haveType && (type < 2 || type > 64 || (type & (type - 1)) != 0))
        status = SM_STATUS_VNCMD_INVALID_PARAM;
    else if (haveProduct && haveType) {
        FTestBeginOutf(&t, "Testing SMGetPathByProductIDandType for product: %s and pathType: %u", productName(product),
                       type);
        status = askPath(&t, product, type);
    } else if (haveProduct) {
        FTestBeginOutf(&t, "Testing SMGetPathByProductIDandType for all pathType(s) for product: %s",
                       productName(product));
        status = askAllTypes(&t, product);
    } else if (haveType) {
        FTestBeginOutf(&t, "Testing SMGetPathByProductIDandType for all productID(s) and pathType: %u\n", type);
        for (const ProductRow &row : kProducts) {
            FTestBeginOutf(&t, "Testing product: %s", row.name);
            if (askPath(&t, row.id, type) != 0)
                status = -1;
        }
    } else {
        FTestBeginOutf(&t, "Testing SMGetPathByProductIDandType for all productID and pathType\n");
        for (const ProductRow &row : kProducts) {
            FTestBeginOutf(&t, "\nTesting product: %s\n", row.name);
            if (askAllTypes(&t, row.id) != 0)
                status = -1;
        }
    }
    FTestOutf(&t, "\nOverall Test Status:");
    FTestEndOutf(&t, status);
    return status;
}

s32 CMDSuptHashID(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kHashIDHelp, &done);
    if (done)
        return st;
    const u32 kIDs = 32767;
    const u32 kFirstRun = 3275;
    VnCmdOutf(c, "Start testing hash id generation\nThis may take a while\n");
    u32 size = SMHashTableBytesNeeded(kIDs);
    if (size != 4096) {
        VnCmdOutf(c, "failed SMHashTableBytesNeeded returned: %u\n", size);
        return -1;
    }
    void *table = SMAllocMem(size);
    if (table == nullptr) {
        VnCmdOutf(c, "failed to allocate the table\n");
        return -1;
    }
    s32 status = -1;
    auto run = [&](u32 from, u32 to) {
        for (u32 j = from; j <= to; ++j) {
            u32 id = SMAcquireHashID(table, size, SM_HASH_TYPE_LOWEST_AVAILABLE);
            if (id != j) {
                VnCmdOutf(c, "failed SMAcquireHashID SM_HASH_TYPE_LOWEST_AVAILABLE ii,jj:%u,%u\n", j, id);
                return false;
            }
            s32 r = SMVerifyHashID(table, size, j);
            if (r != 0) {
                VnCmdOutf(c, "failed SMVerifyHashID for jj: %u with status: %d\n", j, r);
                return false;
            }
            r = SMReleaseHashID(table, size, j);
            if (r != 0) {
                VnCmdOutf(c, "failed SMReleaseHashID for jj: %u with status: %d\n", j, r);
                return false;
            }
            id = SMAcquireHashID(table, size, SM_HASH_TYPE_HIGHEST_AVAILABLE);
            if (id != j) {
                VnCmdOutf(c, "failed SMAcquireHashID SM_HASH_TYPE_HIGHEST_AVAILABLE ii,jj:%u,%u\n", j, id);
                return false;
            }
        }
        return true;
    };
    do {
        s32 r = SMClearHashTable(table, size);
        if (r != 0) {
            VnCmdOutf(c, "failed SMClearHashTable with status: %d\n", r);
            break;
        }
        if (!run(1, kFirstRun))
            break;
        u32 state[2] = {0, 0};
        u32 id = SMFindFirstHashID(table, size, state);
        bool walked = true;
        for (u32 want = 1; want <= kFirstRun; ++want) {
            if (id != want) {
                VnCmdOutf(c, "failed SMFindFirstHashID, SMFindNextHashID ii,jj:%u,%u\n", want, id);
                walked = false;
                break;
            }
            id = SMFindNextHashID(table, size, state);
        }
        if (!walked)
            break;
        u32 v = SMGetMinInUseID(table, size);
        if (v != 1) {
            VnCmdOutf(c, "failed SMGetMinInUseID ii,jj:%u,%u\n", 1u, v);
            break;
        }
        v = SMGetMaxInUseID(table, size);
        if (v != kFirstRun) {
            VnCmdOutf(c, "failed SMGetMaxInUseID ii,jj:%u,%u\n", kFirstRun, v);
            break;
        }
        if (!run(kFirstRun + 1, kIDs))
            break;
        v = SMAcquireHashID(table, size, SM_HASH_TYPE_LOWEST_AVAILABLE);
        if (v != 0) {
            VnCmdOutf(c, "failed SMAcquireHashID SM_HASH_TYPE_LOWEST_AVAILABLE boundary ii,jj:%u,%u\n", 0u, v);
            break;
        }
        v = SMAcquireHashID(table, size, SM_HASH_TYPE_HIGHEST_AVAILABLE);
        if (v != 0) {
            VnCmdOutf(c, "failed SMAcquireHashID SM_HASH_TYPE_HIGHEST_AVAILABLE boundary ii,jj:%u,%u\n", 0u, v);
            break;
        }
        r = SMClearHashTable(table, size);
        if (r != 0) {
            VnCmdOutf(c, "failed SMClearHashTable with status: %d\n", r);
            break;
        }
        v = SMGetMinInUseID(table, size);
        if (v != 0) {
            VnCmdOutf(c, "failed SMGetMinInUseID  after clear ii,jj:%u,%u\n", 0u, v);
            break;
        }
        v = SMGetMaxInUseID(table, size);
        if (v != 0) {
            VnCmdOutf(c, "failed SMGetMaxInUseID after clear ii,jj:%u,%u\n", 0u, v);
            break;
        }
        status = 0;
    } while (false);
    SMFreeMem(table);
    if (status == 0)
        VnCmdOutf(c, "\nDone\n");
    return status;
}

s32 CMDSMOSShutdown(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kShutdownHelp, &done);
    if (done)
        return st;
    u16 restart = 0xFFFF;
    SMNVPUTF8ToTypeValue(n, p, "restartaftershutdown", 1, &restart, sizeof restart, SM_VT_BOOLN);
    if (restart == 0xFFFF) {
        VnCmdOutf(c, "Error! restartaftershutdown parameter not specified\n");
        return 2;
    }
    u16 force = 0;
    SMNVPUTF8ToTypeValue(n, p, "forceit", 1, &force, sizeof force, SM_VT_BOOLN);
    if (SMOSShutdown(force, restart) == 1) {
        VnCmdOutf(c, "SMOSShutdown called successfully\n");
        return 0;
    }
    VnCmdOutf(c, "Error! SMOSShutdown failed\n");
    return -1;
}

s32 CMDSysDebugSet(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kDebugSetHelp))
        return 0;
    if (!VnCmdValidateInputParameter(c, n, p, &kDebugSetHelp)) {
        VnCmdErrf(c, "SysDebugSet failed\n");
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    VnCmdErrf(c, "Error! %s\n", "SysDebug is not compiled in.");
    VnCmdErrf(c, "SysDebugSet failed\n");
    return -1;
}
