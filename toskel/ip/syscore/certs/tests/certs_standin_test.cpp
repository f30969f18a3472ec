// Certificate, key, keytab and SSH-key accessors over the controller-access
// layer against the emulated controller: what travels (as the controller's
// request journal shows it) and what the accessors refuse before sending.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "qeltest/files.h"
#include "syscore_certs.h"
#include "syscore_standin_fixture.h"

namespace fs = std::filesystem;

namespace {

class CertsStandInTest : public SyscoreStandInTest {
protected:
    CertsStandInTest() : SyscoreStandInTest("certs-standin") {}

    std::string Dir() const { return std::getenv("QEL_EMULATOR_STATE"); }
    std::vector<std::string> Journal() const {
        std::vector<std::string> lines;
        std::string all = qeltest::ReadFile(Dir() + "/journal");
        size_t start = 0;
        for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(all.substr(start, end - start));
        }
        return lines;
    }
    void ClearJournal() const { qeltest::WriteFile(Dir() + "/journal", ""); }
    size_t Count(const std::string &text) const {
        size_t n = 0;
        for (const std::string &line : Journal()) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    std::string File(const std::string &name, const std::string &bytes) const {
        const std::string path = Dir() + "/../" + name;
        EXPECT_TRUE(qeltest::WriteFile(path, bytes));
        return path;
    }
};

TEST_F(CertsStandInTest, ACertificateTravelsInSixteenByteChunks) {
    const std::string cert(1000, 'c');
    ASSERT_EQ(CertUpload(2, File("ca.pem", cert).c_str()), 0u);
    ClearJournal();
    const std::string back = Dir() + "/../back.pem";
    ASSERT_EQ(CertDownload(2, back.c_str()), 0u);
    EXPECT_EQ(qeltest::ReadFile(back), cert);
    struct stat st {};
    ASSERT_EQ(stat(back.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Count("token=22 index=2 offset=0 count=5"), 1u);
    EXPECT_EQ(Count("count=16 "), 62u);
    EXPECT_EQ(Count("token=22 index=2 offset=997 count=8"), 1u);
}

TEST_F(CertsStandInTest, UploadsRefuseWhatCannotTravel) {
    fs::create_directories(Dir() + "/../folder");
    const struct {
        const char *what;
        std::string path;
        SyscoreStatus status;
    } cases[] = {
        {"empty file", File("empty.pem", ""), SYSCORE_FILE_READ},
        {"directory", Dir() + "/../folder", SYSCORE_FILE_UNUSABLE},
        {"missing file", Dir() + "/../missing.pem", SYSCORE_FILE_UNUSABLE},
        {"over one write", File("big.pem", std::string(65531, 'b')), SYSCORE_FILE_UNUSABLE},
    };
    for (const auto &c : cases) {
        ClearJournal();
        EXPECT_EQ(CertUpload(1, c.path.c_str()), c.status) << c.what;
        EXPECT_EQ(Count("SetQELExtendedConfigParameter"), 0u) << c.what;
    }
    ClearJournal();
    EXPECT_EQ(UserCertUpload(1, File("u.pem", "u").c_str(), 17), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(CertUpload(3, File("u.pem", "u").c_str()), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(Count("SetQELExtendedConfigParameter"), 0u);
    // The largest file that fits one write goes whole.
    EXPECT_EQ(KrbKeytabUpload(File("max.keytab", std::string(65530, '\0')).c_str()), 0u);
    EXPECT_EQ(Count("token=22 index=9 offset=0 total=65535 "), 1u);
}

TEST_F(CertsStandInTest, ViewsOfMissingCertificatesAndShortBuffers) {
    std::vector<char> view(65536);
    EXPECT_EQ(CertView(view.data(), 65536, 1), SYSCORE_OBJECT_ABSENT);
    EXPECT_EQ(CertView(view.data(), 65534, 1), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(CertView(view.data(), 65536, 3), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(UserCertView(view.data(), 65536, 1, 0), SYSCORE_BAD_ARGUMENT);
}

TEST_F(CertsStandInTest, SshKeyImagesAndTheCache) {
    int32_t code = -1;
    ClearJournal();
    EXPECT_EQ(PKSSHKeyDelete(1, 2, &code), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(PKSSHKeyDelete(17, 2, &code), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(PKSSHKeyTextUpload(2, 3, std::string(1025, 'k').c_str(), &code), SYSCORE_TEXT_TOO_LONG);
    EXPECT_EQ(Count("token=43"), 0u);

    // Key 3: lead 0, two zero lengths, the key, a zero length: 109 bytes behind the header.
    const std::string key = "ssh-ed25519 " + std::string(78, 'A') + " user@host";
    ASSERT_EQ(PKSSHKeyTextUpload(2, 3, key.c_str(), &code), 0u);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Count("token=43 index=2 offset=0 total=114 "), 1u);
    EXPECT_NE(Journal().back().find("image=7200010800"), std::string::npos) << Journal().back();

    std::vector<char> text(1025);
    ClearJournal();
    ASSERT_EQ(PKSSHKeyView(text.data(), 1025, 2, 3, &code), 0u);
    EXPECT_EQ(std::string(text.data()), key);
    const size_t reads = Count("token=43");
    EXPECT_GT(reads, 0u);
    ASSERT_EQ(PKSSHKeyView(text.data(), 1025, 2, 3, &code), 0u);
    EXPECT_EQ(Count("token=43"), reads) << "the second read comes from the cache";

    // Delete key 3: a 9-byte image with the lead byte 3 and mask 0x01.
    ClearJournal();
    ASSERT_EQ(PKSSHKeyDelete(2, 3, &code), 0u);
    EXPECT_NE(Journal().back().find("total=14 rsv image=0e00010100030000000000000000"), std::string::npos)
        << Journal().back();
    ASSERT_EQ(PKSSHKeyView(text.data(), 1025, 2, 3, &code), 0u);
    EXPECT_EQ(std::string(text.data()), "");
    EXPECT_GT(Count("GetQELExtendedConfigParameter"), 0u) << "a write makes the next read ask again";

    // The controller's own refusal reaches the code word.
    EXPECT_EQ(PKSSHKeyTextUpload(2, 1, "no key", &code), 0u);
    EXPECT_EQ(code, 0x84);
}

} // namespace
