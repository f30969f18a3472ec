// datamgr-emulator: loads, shows and switches the emulated data manager of DATAMGR_EMULATOR_STATE.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "datamgr_store.h"

namespace {

int usage() {
    std::fprintf(
        stderr,
        "usage: datamgr-emulator load FIXTURE | show | ready on|off | journal | reset | fault NAME on|off [OID]\n"
        "       | event TYPE [BODYHEX] | event oidlist TYPE OID... | event statuschange OID PREV PREVRED\n");
    return 2;
}

bool number(const char *text, unsigned long max, unsigned long *value) {
    char *end = nullptr;
    *value = std::strtoul(text, &end, 0);
    return end != text && *end == '\0' && *value <= max && text[0] != '-';
}

void put32(std::vector<uint8_t> &b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// "TYPE [BODYHEX]", "oidlist TYPE OID..." (a body {u32 count, OIDs}) or "statuschange OID PREV PREVRED" (type 4:
// the previous object and redundancy status at 0 and 1, the OID at 8).
int queueEvent(const std::string &dir, int argc, char **argv) {
    datamgr::Event e;
    e.time = static_cast<uint64_t>(std::time(nullptr));
    unsigned long v = 0;
    std::string word = argv[0];
    if (word == "oidlist" && argc >= 2 && number(argv[1], 0xFFFF, &v)) {
        e.type = static_cast<uint16_t>(v);
        put32(e.body, static_cast<uint32_t>(argc - 2));
        for (int i = 2; i < argc; ++i) {
            if (!number(argv[i], 0xFFFFFFFFul, &v))
                return usage();
            put32(e.body, static_cast<uint32_t>(v));
        }
    } else if (word == "statuschange" && argc == 4) {
        unsigned long oid = 0, prev = 0, red = 0;
        if (!number(argv[1], 0xFFFFFFFFul, &oid) || !number(argv[2], 0xFF, &prev) || !number(argv[3], 0xFF, &red))
            return usage();
        e.type = 4;
        e.body = {static_cast<uint8_t>(prev), static_cast<uint8_t>(red), 0, 0, 0, 0, 0, 0};
        put32(e.body, static_cast<uint32_t>(oid));
    } else if (number(argv[0], 0xFFFF, &v) && argc <= 2) {
        e.type = static_cast<uint16_t>(v);
        std::string hex = argc == 2 ? argv[1] : "";
        std::string error;
        std::vector<datamgr::Object> parsed;
        // the body is checked as a fixture body would be
        if (!hex.empty() && !datamgr::ParseTree("obj 1 0 0 2 " + hex + "\n", parsed, error))
            return usage();
        if (!hex.empty())
            e.body = parsed[0].body;
    } else {
        return usage();
    }
    return datamgr::QueueEvent(dir, e) ? 0 : 1;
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
    if (cmd == "event" && argc >= 3)
        return queueEvent(dir, argc - 2, argv + 2);
    if (cmd == "reset" && argc == 2)
        return datamgr::Reset(dir) ? 0 : 1;
    return usage();
}
