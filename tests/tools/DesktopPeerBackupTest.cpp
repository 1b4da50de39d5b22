// The desktop peer's backup command, run as a program, writes backups this application
// opens with the same passphrase.
#include "records/Json.h"
#include "records/VaultError.h"
#include "vault/BackupSelection.h"
#include "vault/VaultCrypto.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pellmora;

namespace {

// Each test gets a temporary folder holding a logins file and a private passphrase file; TearDown
// removes the folder, so the next test starts from a fresh one.
class DesktopPeerBackup : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test runs on one machine from sharing the folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("pellmora-peer-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        // The first login has no id; the second has the id X-1 and a note with an escaped newline.
        std::ofstream(folder_ / "logins.json")
            << R"([{"title":"Mail","username":"me","password":"secret one"},)"
               R"({"id":"X-1","title":"Bank","password":"secret two","notes":"a\nb"}])";
        writePrivate(folder_ / "passphrase", std::string(passphrase) + "\n");
    }
    // The tool refuses a passphrase file that others may read.
    static void writePrivate(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path) << text;
        // This leaves exactly owner read and write, mode 0600.
        std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_write);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Returns std::system's status, which is nonzero when the tool fails; the tool's standard
    // error is discarded.
    int run(const std::string& arguments) {
        return std::system(
            (std::string(DESKTOP_PEER_PATH) + " " + arguments + " 2>/dev/null").c_str());
    }

    std::vector<PasswordEntry> openWithPassphrase(const std::filesystem::path& file) {
        const BackupSelection selection = BackupSelection::read(file.string());
        const EncryptedVault backup = VaultCrypto::decode(selection.data, true);
        return VaultCrypto::openBackup(backup, VaultCrypto::derive(passphrase, backup.salt));
    }

    static constexpr const char* passphrase = "a desktop passphrase";
    std::filesystem::path folder_;
};

TEST_F(DesktopPeerBackup, WritesPersonalBackupsFromAPassphraseFile) {
    const std::filesystem::path out = folder_ / "personal.pellmoravault";
    ASSERT_EQ(run("backup --logins " + (folder_ / "logins.json").string() + " --output " +
                  out.string() + " --passphrase-file " + (folder_ / "passphrase").string()),
              0);
    const std::vector<PasswordEntry> logins = openWithPassphrase(out);
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0].title, "Mail");
    // The id given in the file is kept, and missing fields read back as empty strings.
    EXPECT_EQ(logins[1], PasswordEntry("X-1", "Bank", "", "secret two", "", "a\nb", ""));
    EXPECT_FALSE(BackupSelection::read(out.string()).isCompany());
    // The written backup must be private to its owner, like the passphrase file.
    EXPECT_EQ(std::filesystem::status(out).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The desktop label, not ours: it opens only on the second attempt.
    const EncryptedVault backup = VaultCrypto::decode(BackupSelection::read(out.string()).data);
    EXPECT_THROW(VaultCrypto::open(backup, VaultCrypto::derive(passphrase, backup.salt)),
                 VaultError);
}

TEST_F(DesktopPeerBackup, WritesCompanyBackupsFromStandardInput) {
    const std::filesystem::path out = folder_ / "company.pellmoravault";
    // The passphrase comes through standard input, redirected from the same file.
    ASSERT_EQ(run("backup --kind company --logins " + (folder_ / "logins.json").string() +
                  " --output " + out.string() + " < " + (folder_ / "passphrase").string()),
              0);
    EXPECT_TRUE(BackupSelection::read(out.string()).isCompany());
    EXPECT_EQ(openWithPassphrase(out).size(), 2u);
}

TEST_F(DesktopPeerBackup, RefusesBadInputWithoutWritingAFile) {
    const std::filesystem::path out = folder_ / "never.pellmoravault";
    writePrivate(folder_ / "short", "too short\n");
    std::ofstream(folder_ / "bad.json") << R"([{"title":""}])";
    const std::string logins = " --logins " + (folder_ / "logins.json").string();
    const std::string output = " --output " + out.string();
    EXPECT_NE(
        run("backup" + logins + output + " --passphrase-file " + (folder_ / "short").string()), 0);
    // A login with an empty title.
    EXPECT_NE(run("backup --logins " + (folder_ / "bad.json").string() + output +
                  " --passphrase-file " + (folder_ / "passphrase").string()),
              0);
    // An unknown backup kind.
    EXPECT_NE(run("backup --kind team" + logins + output), 0);
    // No logins file is given.
    EXPECT_NE(run("backup" + output), 0);
    // None of the refused runs may leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
