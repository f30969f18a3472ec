/*
 * Fixture of the IPv6, service, security, IPsec/IKE and IPMI-over-LAN
 * provider tests: the settings doubles' object model plus whole-instance
 * helpers.
 */
#ifndef NETSEC_TEST_H
#define NETSEC_TEST_H

#include <string>
#include <vector>

#include "settings_doubles.h"

namespace netsec_test {

class NetSecTest : public settings_doubles::ProviderTest {
protected:
    /* The instance as "name=value;name=value;" (status in `status`). */
    std::string Instance(const char *path, const char *filter, CIM_STATUS *status) {
        std::vector<char> buffer(16384);
        InstanceBuffer *inst = om->ObjMgrInitInstance(buffer.data(), static_cast<uint32_t>(buffer.size()));
        *status = om->ObjMgrGetInstance(h, path, filter, inst);
        std::string out;
        for (uint32_t i = 0; *status == CIM_STATUS_SUCCESS && i < inst->count; ++i) {
            out += std::string(inst->entries[i]->name) + "=" + inst->entries[i]->value + ";";
        }
        return out;
    }
};

} // namespace netsec_test

#endif
