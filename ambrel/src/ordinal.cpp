// Ordinal allocator of numbered list keys ("prefix.0xNN").
#include "valias.h"

#include <cstring>
#include <string>
#include <vector>

u8 gINIAliasOrdinalMap[VALIAS_MAX_ORDINALS];
static bool gInitFlag = false;

void PopAliasInit(void) {
    if (!gInitFlag) {
        std::memset(gINIAliasOrdinalMap, 0, sizeof gINIAliasOrdinalMap);
        gInitFlag = true;
    }
}

s32 FindNextOrdinal(CmdControl *control, const char *name, u32 flags, const char *path, const char *listSection) {
    if (control == nullptr || name == nullptr || path == nullptr || listSection == nullptr)
        return -1;
    PopAliasInit();
    // each allocation looks at this one list only
    std::memset(gINIAliasOrdinalMap, 0, sizeof gINIAliasOrdinalMap);
    std::vector<char> keys(VALIAS_KEYLIST_SIZE);
    u32 size = static_cast<u32>(keys.size());
    if (SMReadINIPathFileValue(listSection, nullptr, SM_INI_TYPE_TEXT, keys.data(), &size, nullptr, 0, path, 1) == 0) {
        std::vector<char> value(VALIAS_VALUE_SIZE);
        for (const char *k = keys.data(); *k != '\0'; k += std::strlen(k) + 1) {
            s32 ordinal = -1;
            const char *dot = std::strrchr(k, '.');
            if (dot != nullptr) {
                const char *num = dot + 1;
                u8 v = 0;
                u32 vs = sizeof v;
                bool hex = num[0] == '0' && (num[1] == 'x' || num[1] == 'X');
                if (SMXLTUTF8ToTypeValue(num, &v, &vs, hex ? (SM_VT_U8 | SM_VT_MOD_HEX) : SM_VT_U8) == 0) {
                    if (v >= VALIAS_MAX_ORDINALS) {
                        VnCmdErrf(control, "Alias ordinal read: %u is out of bounds, max: %u\n", v,
                                  VALIAS_MAX_ORDINALS);
                        return -1;
                    }
                    gINIAliasOrdinalMap[v] = 1;
                    ordinal = v;
                }
            }
            u32 vsz = static_cast<u32>(value.size());
            if (SMReadINIPathFileValue(listSection, k, SM_INI_TYPE_TEXT, value.data(), &vsz, nullptr, 0, path, 1) ==
                    0 &&
                std::strcmp(value.data(), name) == 0) {
                if ((flags & VALIAS_FLAG_UPDATE) && ordinal >= 0)
                    return ordinal;
                if (!(flags & VALIAS_FLAG_UPDATE)) {
                    VnCmdErrf(control, "Error! Duplicate alias name (%s) found\n", name);
                    return -2;
                }
            }
        }
    }
    for (s32 i = 0; i < VALIAS_MAX_ORDINALS; ++i)
        if (!gINIAliasOrdinalMap[i])
            return i;
    return -1;
}
