// The self-describing bodies of the data-manager client and the accessor's SDO conversions, over a state folder
// of the emulated data manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "datamgr_store.h"
#include "qeltest/files.h"
#include "qzeda.h"
#include "qzsmil.h"

namespace {

class SelfDescribingBodies : public testing::Test {
protected:
    qeltest::TempDir dir;
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(datamgr::Load(dir.Sub("dm"),
                                  "obj 1 1 0 2 - ns=Root\n"
                                  "obj 2 23 1 2 - ns=Fan sdo=1:u32:4200,2:s32:-5,3:str:Fan1\n"
                                  "obj 3 34 1 2 FE00AB05 ns=Props fields=machineID:u16,systemIDExt:u16\n"
                                  "obj 4 35 1 2 0102 ns=Raw\n",
                                  error))
            << error;
        setenv(DATAMGR_STATE_ENV, dir.Sub("dm").c_str(), 1);
    }
    void TearDown() override { unsetenv(DATAMGR_STATE_ENV); }

    static std::vector<u8> object(u32 oid) {
        ObjID id = {oid};
        void *o = SMILGetObjByOID(&id);
        std::vector<u8> bytes;
        if (o != nullptr) {
            const u8 *b = static_cast<const u8 *>(o);
            bytes.assign(b, b + (b[0] | b[1] << 8));
            SMILFreeGeneric(o);
        }
        return bytes;
    }
    static std::string xmlOf(const std::vector<u8> &sdo) {
        SMXGBuf *content = SMXGBufAlloc(256, 0);
        s32 st = NDXchangeSDOToXML(sdo.data(), static_cast<u32>(sdo.size()), nullptr, 0, content, nullptr);
        std::string text = st == 0 ? content->pStr : "status " + std::to_string(st);
        SMXGBufFree(content);
        return text;
    }
};

const std::string kFanXml = "<field fid=\"1\" type=\"8\">4200</field><field fid=\"2\" type=\"4\">-5</field>"
                            "<field fid=\"3\" type=\"10\">Fan1</field>";

} // namespace

TEST_F(SelfDescribingBodies, BodyIsGivenOnlyWhenItIsWholeAndInsideTheObject) {
    std::vector<u8> fan = object(2);
    ASSERT_GT(fan.size(), 24u);
    const void *body = SMILDOGetObjBody(fan.data());
    EXPECT_EQ(fan.data() + 16, body);
    EXPECT_EQ(fan.size() - 16, SMSDOBinaryGetSize(body, 0));
    std::vector<u8> raw = object(4);
    EXPECT_EQ(0u, SMSDOBinaryGetSize(SMILDOGetObjBody(raw.data()), 0));
    EXPECT_EQ(0u, SMSDOBinaryGetSize(SMILDOGetObjBody(nullptr), 0));

    struct Case {
        const char *what;
        size_t at;
        u8 value;
    } cases[] = {
        {"object shorter than its body", 0, static_cast<u8>(fan.size() - 1)},
        {"declared size past the object", 16 + 4, static_cast<u8>(fan.size())},
        {"entry count past the table", 16 + 2, 40},
        {"value past the data", 16 + 8 + 8, 200},
        {"not an SDO", 16, 'X'},
    };
    for (const Case &c : cases) {
        std::vector<u8> bad = fan;
        bad[c.at] = c.value;
        EXPECT_EQ(0u, SMSDOBinaryGetSize(SMILDOGetObjBody(bad.data()), 0)) << c.what;
    }
}

TEST_F(SelfDescribingBodies, ConvertersTurnBodiesIntoSdoAndSdoIntoXml) {
    std::vector<u8> fan = object(2), props = object(3), raw = object(4);
    u32 size = static_cast<u32>(fan.size());
    std::vector<u8> out(256);
    u32 length = 4;
    EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, NDXchangeCObjToSDO(fan.data(), size, "Fan", nullptr, out.data(), &length));
    EXPECT_EQ(size - 16, length);
    length = static_cast<u32>(out.size());
    ASSERT_EQ(0, NDXchangeDOHToSDO(fan.data(), size, nullptr, 0, out.data(), &length));
    EXPECT_EQ(std::vector<u8>(fan.begin() + 16, fan.end()), std::vector<u8>(out.begin(), out.begin() + length));
    EXPECT_EQ(kFanXml, xmlOf(std::vector<u8>(out.begin(), out.begin() + length)));

    length = static_cast<u32>(out.size());
    ASSERT_EQ(0,
              NDXchangeCObjTypedToSDO(props.data(), static_cast<u32>(props.size()), 34, nullptr, out.data(), &length));
    EXPECT_EQ("<field fid=\"1\" type=\"7\">254</field><field fid=\"2\" type=\"7\">1451</field>",
              xmlOf(std::vector<u8>(out.begin(), out.begin() + length)));
    length = static_cast<u32>(out.size());
    ASSERT_EQ(0, NDXchangeCObjToSDO(raw.data(), static_cast<u32>(raw.size()), "Raw", nullptr, out.data(), &length));
    EXPECT_EQ("<field fid=\"1\" type=\"22\">0102</field>", xmlOf(std::vector<u8>(out.begin(), out.begin() + length)));

    // the object's own size must agree; a bare SDO is read within the size given
    length = static_cast<u32>(out.size());
    EXPECT_NE(0, NDXchangeCObjToSDO(fan.data(), size - 1, "Fan", nullptr, out.data(), &length));
    std::vector<u8> sdo(fan.begin() + 16, fan.end());
    EXPECT_EQ("status 271", xmlOf(std::vector<u8>(sdo.begin(), sdo.end() - 1)));
    SMXGBuf *content = SMXGBufAlloc(256, 0);
    ASSERT_EQ(0, NDXchangeDOHToXML(fan.data(), size, nullptr, 0, content, nullptr));
    EXPECT_EQ(kFanXml, std::string(content->pStr));
    SMXGBufFree(content);
}

TEST_F(SelfDescribingBodies, NestedBinariesAndArraysAreRenderedAndCheckedInside) {
    // an array of one binary, held in a binary as field 9
    std::vector<u8> inner = {'S', 'B', 1, 0, 22, 0, 0, 0, 5, 0, 6, 0, 0, 0, 0, 0, 2, 0, 0, 0, 7, 8};
    std::vector<u8> array = {'S', 'A', 1, 0, 30, 0, 0, 0};
    array.insert(array.end(), inner.begin(), inner.end());
    std::vector<u8> outer = {'S', 'B', 1, 0, 50, 0, 0, 0, 9, 0, 12 | 0x10, 0, 0, 0, 0, 0, 30, 0, 0, 0};
    outer.insert(outer.end(), array.begin(), array.end());
    EXPECT_EQ("<field fid=\"9\" type=\"28\"><member><field fid=\"5\" type=\"6\">0708</field></member></field>",
              xmlOf(outer));
    std::vector<u8> bad = outer;
    bad[20 + 8 + 4] = 60; // the member claims more than its array holds
    EXPECT_EQ("status 271", xmlOf(bad));
}
