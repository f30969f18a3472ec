// getconfig -f: writes the controller's configuration as a configuration
// file, one section per group and per used index of an indexed group.
#include "toskelconfig.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "safewrite.h"
#include "syscore_qel.h"
#include "toskelout.h"
#include "tracelog.h"
#include "toskelconfig_internal.h"

namespace {

const char kModule[] = "toskelgetconfigfile";

// The names a slot of an indexed group is probed with.
struct SlotKey {
    const char *className;
    const char *keyName;
    const char *indexName;
    const char *emptyValue;
};

// False (after the trace) when the group lacks one of them.
bool FindSlotKey(const char *group, SlotKey *key) {
    key->className = ToskelObjTableGetClassNameFromGroupName(group);
    key->keyName = ToskelGetConfigGetKeyName(group);
    key->indexName = ToskelGetConfigGetIndexName(group);
    key->emptyValue = ToskelGetConfigGetEmptyValue(group);
    if (key->className == nullptr || key->keyName == nullptr || key->indexName == nullptr ||
        key->emptyValue == nullptr) {
        TRACE_ASSERT(kModule);
        return false;
    }
    return true;
}

// Groups whose slot holding the empty key value is not in use.
bool EmptyMeansUnused(const char *group) {
    return std::strcmp(group, "cfgUserAdmin") == 0 || std::strcmp(group, "cfgIpmiPet") == 0 ||
           std::strcmp(group, "cfgEmailAlert") == 0;
}

} // namespace

int ToskelCfgSlotUsed(ExecutionContext *ctx, const char *group, uint16_t index, uint32_t *failed) {
    *failed = 0;
    char path[TOSKEL_CFG_PROBE_SIZE];
    char value[TOSKEL_CFG_PROBE_SIZE];
    if (std::strcmp(group, "cfgMirrinSD") == 0) {
        CIM_STATUS status = ToskelCfgGetProperty(ctx, "OEM_ZORV_MirrinSD", "MirrinSDSize", sizeof(value), value);
        return status == CIM_STATUS_ALREADY_REPORTED ? 0 : 1;
    }
    if (index == 0) {
        return 1;
    }
    if (std::strcmp(group, "cfgMirrinPartition") == 0) {
        ToskelCfgIndexedPath(path, sizeof(path), "OEM_ZORV_MirrinPartition", "MirrinPartitionIndex", index);
        CIM_STATUS status = ToskelCfgGetProperty(ctx, path, "MirrinPartitionSize", sizeof(value), value);
        if (status == CIM_STATUS_ALREADY_REPORTED) {
            return 0;
        }
        // Otherwise the key of the slot decides, as for the other groups.
    } else if (std::strcmp(group, "cfgUserAdmin") == 0) {
        ToskelCfgIndexedPath(path, sizeof(path), "OEM_ZORV_User", "UserID", index);
        CIM_STATUS status = ToskelCfgGetProperty(ctx, path, "UserName", sizeof(value), value);
        if (status == CIM_STATUS_NOT_FOUND) {
            return 0;
        }
        if (status != CIM_STATUS_SUCCESS) {
            *failed = status;
            return -1;
        }
        return value[0] != '\0' ? 1 : 0;
    }

    SlotKey key;
    if (!FindSlotKey(group, &key)) {
        return 1;
    }
    ToskelCfgIndexedPath(path, sizeof(path), key.className, key.indexName, index);
    CIM_STATUS status = ToskelCfgGetProperty(ctx, path, key.keyName, sizeof(value), value);
    if (status == CIM_STATUS_NOT_FOUND) {
        return 0; // beyond the entries the controller holds
    }
    if (status != CIM_STATUS_SUCCESS) {
        *failed = status;
        return -1;
    }
    if (std::strcmp(value, key.emptyValue) != 0) {
        return 1;
    }
    return EmptyMeansUnused(group) ? 0 : 1;
}

int ToskelGetConfigIsEmptyGroup(ExecutionContext *ctx, const char *group, uint16_t index) {
    if (ctx == nullptr || group == nullptr || index == 0) {
        return 0;
    }
    SlotKey key;
    if (!FindSlotKey(group, &key)) {
        return 0;
    }
    char path[TOSKEL_CFG_PROBE_SIZE];
    char value[TOSKEL_CFG_PROBE_SIZE];
    ToskelCfgIndexedPath(path, sizeof(path), key.className, key.indexName, index);
    ToskelCfgGetProperty(ctx, path, key.keyName, sizeof(value), value);
    if (std::strcmp(value, key.emptyValue) != 0) {
        return 0;
    }
    return EmptyMeansUnused(group) ? 1 : 0;
}

int ToskelGetconfigToFile(ExecutionContext *ctx, const char *path, const char *groupFilter) {
    if (ctx == nullptr || path == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    char qelName[256] = {0};
    char qelFirmware[256] = {0};
    if (QelGetName(qelName, 255) != 0) {
        qelName[0] = '\0';
    }
    if (QelGetFirmwareVersion(qelFirmware, 255) != 0) {
        qelFirmware[0] = '\0';
    }
    const bool pelmo = std::strcmp(qelName, "Pelmo") == 0;
    const bool pelmoOld = pelmo && std::strcmp(qelFirmware, "02.10") == 0;

    // The export is written by the safe-write rule: the old file stays whole
    // until the new one is complete, and a link of another user is refused.
    SafeWriteFile *out = SafeWriteOpen(path, 0);
    if (out == nullptr) {
        ToskelError("Unable to open file %s for writing", path);
        file_flag_getconfig = 0;
        return 1;
    }
    FILE *fp = SafeWriteStream(out);
    ctx->outputFile = reinterpret_cast<uintptr_t>(fp);

    int result = 0;
    bool writeFailed = false;
    char lastGroup[64] = {0};
    for (const ConfigMappingEntry *row = toskelConfigMappingTable; row->group != nullptr; ++row) {
        if (std::strcmp(row->group, lastGroup) == 0) {
            continue;
        }
        const char *group = row->group;
        const uint16_t groupMask = ToskelGetGroupSupportMask(group);
        if (!ToskelConfigMiddlewareOk(groupMask)) {
            continue;
        }
        if (pelmoOld && (std::strcmp(group, "cfgLDAP") == 0 || std::strcmp(group, "cfgLdapRoleGroup") == 0 ||
                         std::strcmp(group, "cfgSensorRedundancy") == 0)) {
            continue;
        }
        uint16_t count = 0;
        if (ToskelGetConfigGetKeyName(group) != nullptr) {
            count = (std::strcmp(group, "cfgIpmiPef") == 0 && pelmo) ? 9 : ToskelObjTableGetMaxGroupIndex(group);
        }
        if (std::strlen(group) >= sizeof(lastGroup)) {
            TRACE_ASSERT(kModule);
            result = 1;
            continue;
        }
        std::snprintf(lastGroup, sizeof(lastGroup), "%s", group);

        if (groupFilter != nullptr && !SameNoCase(groupFilter, group)) {
            continue;
        }
        if (ctx->interfaceMask == TOSKEL_INTERFACE_LOCAL && !ToskelConfigGroupSupported(ctx, groupMask)) {
            continue;
        }
        for (unsigned j = 0; j <= count; ++j) {
            if (j == 0 && count != 0) {
                continue;
            }
            if (ctx->interfaceMask == TOSKEL_INTERFACE_LOCAL) {
                ToskelCfgClearLine();
                ToskelPrintNoNewline("[%s]", group);
            }
            file_flag_getconfig = 1;
            uint32_t failed = 0;
            int used = ToskelCfgSlotUsed(ctx, group, static_cast<uint16_t>(j), &failed);
            if (used < 0) {
                ToskelCfgClearLine();
                ToskelError("Failed to get object value.");
                TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: probe of %s index %u failed: %u\n", kModule, __LINE__,
                                group, j, failed);
                result = 1;
                break;
            }
            if (used == 0) {
                continue;
            }
            if (std::fprintf(fp, "[%s]\n", group) < 0) {
                writeFailed = true;
                break;
            }
            result = ToskelGetConfigDisplayGroup(ctx, group, static_cast<uint16_t>(j), 0);
            if (std::fputc('\n', fp) == EOF || std::ferror(fp) != 0) {
                writeFailed = true;
                break;
            }
            if (result != 0 && result != 11) {
                break;
            }
        }
        if (writeFailed || (result != 0 && result != 11)) {
            break;
        }
    }
    if (writeFailed || (result != 0 && result != 11)) {
        SafeWriteAbort(out); // the old file stays as it was
    } else if (SafeWriteCommit(out) != 0) {
        writeFailed = true;
    }
    ctx->outputFile = 0;
    if (writeFailed) {
        ToskelCfgClearLine();
        ToskelError("Unable to write file %s", path);
        result = 1;
    }
    if (result == 0) {
        ToskelCfgClearLine();
        ToskelPrint("QEL configuration saved to file successfully");
    }
    file_flag_getconfig = 0;
    return result;
}
