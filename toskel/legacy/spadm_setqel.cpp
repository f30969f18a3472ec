// The setqel command: the host's time, name, OS name and OS type, read from
// the host and written to the controller (or only shown with -d). It runs
// only on the local road; a line with -r is refused.
#include "spadm.h"
#include "spadm_cmdtable.h"
#include "w3getopt.h"

#include <cstring>
#include <string>

namespace {

// Room for any host fact the transport library reads.
const size_t kFactBuffer = 1024;

} // namespace

int spadm_cmd_setqel(int argc, char **argv) {
    if (g_bRemote) {
        spadm_msg(SPADM_MSG_ERROR, "%s:ERROR: The setqel command is not available for remote QEL administration.\n",
                  SPADM_PROGRAM);
        return 255;
    }
    bool time = false, host = false, osName = false, osType = false, readOnly = false;
    w3::optind = 1;
    int c;
    while ((c = w3getopt(argc, argv, "thoTd")) != -1) {
        switch (c) {
        case 't':
            time = true;
            break;
        case 'h':
            host = true;
            break;
        case 'o':
            osName = true;
            break;
        case 'T':
            osType = true;
            break;
        case 'd':
            readOnly = true;
            break;
        default:
            return 255;
        }
    }
    if (!time && !host && !osName && !osType) {
        time = card_type != CARD_TIRN4;
        host = osName = osType = true;
    } else if (time && card_type == CARD_TIRN4) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: -t is not a valid option for the target QEL\n", g_hdr);
        return 255;
    }
    std::string lines;
    char text[kFactBuffer];
    int code = 0;
    if (time) {
        uint32_t utc = 0;
        int32_t offset = 0;
        if ((code = pLibqel->tirnGetOsTime(&utc, &offset)) != 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: getting time from OS RC=%d\n", g_hdr, code);
            return 255;
        }
        std::snprintf(text, sizeof(text), "OS utc time=0x%X offset=0x%X\n", utc, static_cast<unsigned>(offset));
        lines += text;
        if (!readOnly && (code = pLibqel->tirnSetTimeOnQel(g_kvoType, utc, offset)) != 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: setting time to QEL RC=%d\n", g_hdr, code);
            return 255;
        }
    }
    if (host) {
        char name[kFactBuffer] = "";
        if ((code = pLibqel->tirnGetOsHostname(name)) != 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: getting hostname from OS RC=%d\n", g_hdr, code);
            return 255;
        }
        lines += "Host Name=" + std::string(name) + "\n";
        if (!readOnly && (code = pLibqel->tirnSetHostnameOnQel(g_kvoType, name)) != 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: setting hostname to QEL RC=%d\n", g_hdr, code);
            return 255;
        }
    }
    if (osName) {
        char name[kFactBuffer] = "";
        if ((code = pLibqel->tirnGetOsName(name)) != 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: getting OS name from OS RC=%d\n", g_hdr, code);
            return 255;
        }
        lines += "OS Name=" + std::string(name) + "\n";
        if (!readOnly && (code = pLibqel->tirnSetOsNameOnQel(g_kvoType, name)) != 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: setting OS name to QEL RC=%d\n", g_hdr, code);
            return 255;
        }
    }
    if (osType) {
        int32_t type = 0;
        if ((code = pLibqel->tirnGetOsType(&type)) != 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: getting OS type from OS RC=%d\n", g_hdr, code);
            return 255;
        }
        std::snprintf(text, sizeof(text), "OS Type=0x%X\n", static_cast<unsigned>(type));
        lines += text;
        if (!readOnly && (code = pLibqel->tirnSetOsTypeOnQel(g_kvoType, type)) != 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: setting OS type to QEL RC=%d\n", g_hdr, code);
            return 255;
        }
    }
    spadm_msg(SPADM_MSG_OUTPUT, "%s",
              readOnly ? "\nReading Host parameters only:\n" : "\nHost parameters written to QEL:\n");
    spadm_msg(SPADM_MSG_OUTPUT, "%s", lines.c_str());
    return 0;
}
