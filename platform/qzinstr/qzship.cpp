// Stand-in of the instrumentation library: records each failure-mode clear and answers from the fixture.
#include "qzship.h"

#include <string>

#include "fixture.h"

extern "C" int32_t HIPSetObjMemDevFailModeClear(const ObjID *oid, uint32_t mask) {
    if (oid == nullptr)
        return -1;
    qzinstr::record("HIPSetObjMemDevFailModeClear oid=" + std::to_string(oid->ObjIDUnion) +
                    " mask=" + std::to_string(mask));
    qzinstr::Fixture fx = qzinstr::loadFixture();
    auto it = fx.clearStatus.find(oid->ObjIDUnion);
    return it == fx.clearStatus.end() ? 0 : it->second;
}
