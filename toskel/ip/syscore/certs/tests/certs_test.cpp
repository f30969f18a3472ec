// The certificate subject getters: answered from the sample cells, bounded
// by them, for the two certificate types only, and never through the
// controller (the table double holds no operation, so a request would fail).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "syscore_accessor.h"
#include "syscore_certs.h"
#include "syscore_test_table.h"

namespace {

// Runs the eight certificate subject getters through one case table, sizing the buffers from the
// length of each sample. Certificate types 1 and 2 are tried with exactly enough room and then
// with one byte less; other types and a null buffer must be refused. The Buffer helper shows how
// far a call wrote, so a refusal is also checked for leaving the caller's bytes alone.
class CertSubjectTest : public AccessorTableTest {};

TEST_F(CertSubjectTest, GettersAnswerFromTheSampleCells) {
    using Getter = SyscoreStatus (*)(uint8_t, char *, uint16_t);
    const SyscoreSampleValues &S = syscoreSampleValues;
    const struct {
        const char *name;
        Getter get;
        const char *sample;
        // False for the key size alone: that getter reports success and still applies the length
        // check, but leaves the buffer as it was.
        bool copies;
    } cases[] = {
        {"key size", CertGetKeySize, S.szCertKeySize, false},
        {"common name", CertGetCommonName, S.szCertCommonName, true},
        {"organisation", CertGetOrgName, S.szCertOrgName, true},
        {"unit", CertGetOrgUnit, S.szCertOrgUnit, true},
        {"locality", CertGetLocality, S.szCertLocality, true},
        {"state", CertGetStateName, S.szCertState, true},
        {"country", CertGetCountryCode, S.szCertCountryCode, true},
        {"e-mail", CertGetEmailAddress, S.szCertEmailAddress, true},
    };
    for (const auto &c : cases) {
        const size_t n = std::strlen(c.sample);
        // An empty sample would make the short buffer below zero bytes long and the comparison
        // meaningless.
        ASSERT_GT(n, 0u) << c.name;
        for (uint8_t type : {1, 2}) {
            Buffer fits(n + 1);
            EXPECT_EQ(c.get(type, fits.data(), static_cast<uint16_t>(n + 1)), SYSCORE_SUCCESS) << c.name;
            if (c.copies) {
                EXPECT_EQ(fits.text(), std::string(c.sample, n)) << c.name;
                EXPECT_TRUE(fits.untouchedFrom(n + 1)) << c.name;
            } else {
                EXPECT_TRUE(fits.untouchedFrom(0)) << c.name << ": writes nothing";
            }
            // Room for the characters but not for the terminator, so nothing may be written, not
            // even a cut text.
            Buffer tooShort(n);
            EXPECT_EQ(c.get(type, tooShort.data(), static_cast<uint16_t>(n)), SYSCORE_BAD_ARGUMENT) << c.name;
            EXPECT_TRUE(tooShort.untouchedFrom(0)) << c.name;
        }
        // 0 and 3 are the neighbours of the valid pair, and 255 is the largest value the type byte
        // can hold.
        for (uint8_t type : {0, 3, 255}) {
            Buffer b(64);
            EXPECT_EQ(c.get(type, b.data(), 64), SYSCORE_BAD_ARGUMENT) << c.name << " type " << int(type);
            EXPECT_TRUE(b.untouchedFrom(0)) << c.name;
        }
        EXPECT_EQ(c.get(1, nullptr, 64), SYSCORE_BAD_ARGUMENT) << c.name;
    }
    // The sample e-mail address asks for a buffer of 14.
    char mail[14];
    // A sample of 13 characters plus its terminator needs 14, so 13 is the largest refused length.
    EXPECT_EQ(CertGetEmailAddress(2, mail, 13), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(CertGetEmailAddress(2, mail, 14), SYSCORE_SUCCESS);
    EXPECT_NE(std::strchr(mail, '@'), nullptr);
}

} // namespace
