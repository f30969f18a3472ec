#include "fixture.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "qzsgen.h"

namespace qzinstr {

Fixture loadFixture() {
    Fixture fx;
    const char *path = std::getenv(QZINSTR_FIXTURE_ENV);
    if (path == nullptr)
        return fx;
    FILE *f = std::fopen(path, "r");
    if (f == nullptr)
        return fx;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f) != nullptr) {
        std::istringstream in(buf);
        std::string word;
        in >> word;
        if (word == "ready") {
            int r = 1;
            in >> r;
            fx.ready = r != 0;
        } else if (word == "obj") {
            Object o;
            in >> o.oid >> o.type >> o.parent;
            std::string name;
            if (in >> name && name != "-")
                o.name = name;
            in >> o.failMode;
            fx.objects.push_back(o);
        } else if (word == "clearstatus") {
            uint32_t oid = 0;
            int32_t st = 0;
            in >> oid >> st;
            fx.clearStatus[oid] = st;
        }
    }
    std::fclose(f);
    return fx;
}

void record(const std::string &line) {
    const char *path = std::getenv(QZINSTR_LOG_ENV);
    if (path == nullptr)
        return;
    FILE *f = std::fopen(path, "a");
    if (f == nullptr)
        return;
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
}

} // namespace qzinstr
