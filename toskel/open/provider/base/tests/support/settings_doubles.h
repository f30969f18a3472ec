/*
 * Test doubles of the settings accessors and controller operations that the
 * feature providers bind, and a fixture that brings the object model up with
 * a registry of those providers' classes.
 *
 * A getter double writes the text stored under its accessor name (10 when it
 * does not fit the caller's buffer) and a setter double stores the value;
 * either answers the status set in `failing` instead.  Every call is recorded
 * as "Name" or "Name=value" (operations record their arguments likewise).
 */
#ifndef SETTINGS_DOUBLES_H
#define SETTINGS_DOUBLES_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fwcore.h"
#include "objmgr.h"
#include "objmgr_test_support.h"

namespace settings_doubles {

struct State {
    std::map<std::string, std::string> values; /* accessor name -> text its getter reports */
    std::map<std::string, uint32_t> failing;   /* accessor name -> status it answers */
    std::map<std::string, uint32_t> results;   /* operation name -> status it answers (default 0) */
    std::vector<std::string> calls;            /* in call order */
    int qelType = 0;                           /* what getQelType answers */
};
extern State state;

void Reset();
/* The calls recorded since the last Reset or ClearCalls. */
void ClearCalls();

/* Brings the object model up around each test, with every double reset. */
class ProviderTest : public objmgr_test::ObjectModelTest {
protected:
    void SetUp() override;
    void TearDown() override;
    ObjMgrClientInterface *om = nullptr;
    ObjMgrHandle *h = nullptr;

    /* Convenience: a property read through the client interface (status in `status`). */
    std::string Get(const char *path, const char *property, CIM_STATUS *status = nullptr, uint16_t len = 256);
    CIM_STATUS Set(const char *path, const char *property, const char *value);
    /* Whether the property carries the qualifier; its value in `value`. */
    static bool Qualifier(const char *cls, const char *property, const char *qualifier, std::string *value = nullptr);
    /* A property's type and qualifiers as "type|Name=value;Name=value" ("-" when the class lacks it). */
    static std::string Describe(const char *cls, const char *property);
    /* The property names of an instance, in order, joined by ",". */
    static std::string Names(const InstanceBuffer *inst);
};

} // namespace settings_doubles

#endif
