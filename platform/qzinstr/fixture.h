// Object-tree fixture of the instrumentation stand-ins.
#ifndef QZINSTR_FIXTURE_H
#define QZINSTR_FIXTURE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qzinstr {

struct Object {
    uint32_t oid = 0;
    uint16_t type = 0;
    uint32_t parent = 0;
    std::string name;
    uint32_t failMode = 0;
};

struct Fixture {
    bool ready = true;
    std::vector<Object> objects;
    std::map<uint32_t, int32_t> clearStatus;
};

Fixture loadFixture();
void record(const std::string &line);

} // namespace qzinstr

#endif
