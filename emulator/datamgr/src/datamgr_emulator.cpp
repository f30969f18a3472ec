// datamgr-emulator: loads, shows and switches the emulated data manager of DATAMGR_EMULATOR_STATE.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "datamgr_store.h"

namespace {

int usage() {
    std::fprintf(
        stderr,
        "usage: datamgr-emulator load FIXTURE | show | ready on|off | journal | reset | fault NAME on|off [OID]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    std::string dir = datamgr::StateDir();
    if (dir.empty()) {
        std::fprintf(stderr, "datamgr-emulator: set %s to the state folder\n", DATAMGR_STATE_ENV);
        return 2;
    }
    if (argc < 2)
        return usage();
    std::string cmd = argv[1];
    if (cmd == "load" && argc == 3) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "datamgr-emulator: cannot read %s\n", argv[2]);
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!datamgr::Load(dir, text.str(), error)) {
            std::fprintf(stderr, "datamgr-emulator: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (cmd == "show" && argc == 2) {
        std::vector<datamgr::Object> objects;
        if (!datamgr::ReadObjects(dir, objects))
            return 1;
        std::printf("ready %d\n", datamgr::Ready(dir) ? 1 : 0);
        for (const datamgr::Object &o : objects)
            std::printf("obj %u type %u parent %u status %u body %zu\n", o.oid, o.type, o.parent, o.status,
                        o.body.size());
        return 0;
    }
    if (cmd == "ready" && argc == 3 && (std::strcmp(argv[2], "on") == 0 || std::strcmp(argv[2], "off") == 0))
        return datamgr::SetReady(dir, std::strcmp(argv[2], "on") == 0) ? 0 : 1;
    if (cmd == "journal" && argc == 2) {
        std::fputs(datamgr::ReadJournal(dir).c_str(), stdout);
        return 0;
    }
    if (cmd == "fault" && (argc == 4 || argc == 5) &&
        (std::strcmp(argv[3], "on") == 0 || std::strcmp(argv[3], "off") == 0)) {
        bool known = false;
        for (const char *name : datamgr::kFaultNames)
            known = known || std::strcmp(name, argv[2]) == 0;
        char *end = nullptr;
        unsigned long oid = argc == 5 ? std::strtoul(argv[4], &end, 0) : 0;
        if (!known || (argc == 5 && (end == argv[4] || *end != '\0' || oid > 0xFFFFFFFFul)))
            return usage();
        return datamgr::SetFault(dir, argv[2], static_cast<uint32_t>(oid), std::strcmp(argv[3], "on") == 0) ? 0 : 1;
    }
    if (cmd == "reset" && argc == 2)
        return datamgr::Reset(dir) ? 0 : 1;
    return usage();
}
