/*
 * Tests opening encrypted backups and reading backup files. openBackup is tried on the app's own
 * sealed vault and on desktop backups with personal and company labels, together with its messages
 * for a wrong key, a mismatched label or format, and damage. BackupFiles writes files into a
 * folder for each test and checks what BackupSelection::read accepts and refuses: addresses,
 * folders, oversized files and malformed JSON. It also checks company recognition and that a
 * selection keeps its decoded envelope. The ImportPlan test checks which imported logins count as
 * duplicates.
 */
#include "files/FileError.h"
#include "records/Json.h"
#include "support/TinyValues.h"
#include "vault/BackupSelection.h"
#include "vault/ImportPlan.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultFixtures.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <system_error>
#include <unistd.h>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

// The one message a wrong key gives for all three kinds. A company label in a personal envelope
// gives it too.
const std::string wrongPassphrase =
    "The passphrase is incorrect or the vault has been changed or damaged.";

// Seals with the fixed test key and salt under desktop labels. A non-empty `kind` overrides the
// label's kind, so that a label and an envelope that disagree can be built.
EncryptedVault desktopBackup(const std::vector<PasswordEntry>& logins, bool company,
                             std::string_view kind = "") {
    const VaultCrypto::SealLabels labels = VaultCrypto::desktopBackupLabels(company);
    VaultCrypto::SealLabels chosen = labels;
    if (!kind.empty()) {
        chosen.kind = kind;
    }
    return VaultCrypto::sealWith(logins, nullptr, testKey(), testSalt(), chosen);
}

TEST(OpenBackup, OpensEachOfTheThreeKinds) {
    const std::vector<PasswordEntry> logins = someLogins(3);
    // The app's own format, sealed with no desktop labels, is the third kind.
    const EncryptedVault ours = VaultCrypto::seal(logins, testKey(), testSalt(), std::nullopt);
    EXPECT_EQ(VaultCrypto::openBackup(ours, testKey()), logins);
    EXPECT_EQ(VaultCrypto::openBackup(desktopBackup(logins, false), testKey()), logins);
    EXPECT_EQ(VaultCrypto::openBackup(desktopBackup(logins, true), testKey()), logins);
}

TEST(OpenBackup, ReportsTheDesktopAttemptsFailure) {
    const std::vector<PasswordEntry> logins = someLogins(1);
    for (const EncryptedVault& backup :
         {desktopBackup(logins, false), desktopBackup(logins, true),
          VaultCrypto::seal(logins, testKey(), testSalt(), std::nullopt)}) {
        // A different key fails alike for every kind.
        EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::openBackup(backup, testKey(0x01)); }),
                  wrongPassphrase);
    }
    // Personal desktop labels carrying the company kind give a contents error, not the
    // wrong-passphrase message.
    EXPECT_EQ(vaultFailureOf([&] {
                  VaultCrypto::openBackup(desktopBackup(logins, false, VaultCrypto::companyKind),
                                          testKey());
              }),
              "Unsupported vault contents.");

    // A company label inside a personal envelope is no company backup.
    EncryptedVault mislabelled = desktopBackup(logins, true);
    // The labels stay the company ones while the format says personal.
    mislabelled.format = personalBackupFormat;
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::openBackup(mislabelled, testKey()); }),
              wrongPassphrase);

    EncryptedVault damaged = desktopBackup(logins, false);
    // An IV one byte short is reported as damage, not as a wrong passphrase.
    damaged.iv.pop_back();
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::openBackup(damaged, testKey()); }),
              "Unsupported or damaged encrypted vault.");
}

class BackupFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs and tests out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("pellmora-backup-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    // Removes the folder with everything the test wrote.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path write(const std::string& name, std::string_view contents) {
        const std::filesystem::path path = folder_ / name;
        // The temporary stream closes at the end of the statement, so the file is complete when
        // its path is returned. Binary mode keeps the bytes unchanged.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    std::filesystem::path folder_;
};

TEST_F(BackupFiles, ReadsLocalPathsAndFileUrls) {
    const std::string text = VaultCrypto::encode(desktopBackup(someLogins(2), false));
    const std::filesystem::path path = write("My Backup.pellmoravault", text);
    const std::string url = "file://" + (folder_ / "My%20Backup.pellmoravault").string();
    // Three addresses for the same file: a plain path, a file URL with the space written %20, and
    // a file URL whose host is localhost. Each yields the same bytes and the decoded filename.
    for (const std::string& address :
         {path.string(), url,
          "file://localhost" + path.parent_path().string() + "/My%20Backup.pellmoravault"}) {
        const BackupSelection selection = BackupSelection::read(address);
        EXPECT_EQ(asText(selection.data), text) << address;
        EXPECT_EQ(selection.filename, "My Backup.pellmoravault") << address;
        EXPECT_FALSE(selection.isCompany());
    }
    // Each read gets a new id, even for the same path.
    EXPECT_NE(BackupSelection::read(path.string()).id, BackupSelection::read(path.string()).id);
}

TEST_F(BackupFiles, RefusesWhatIsNoLocalBackupFile) {
    const std::string remote = "Choose a backup file on this computer.";
    // Empty, remote schemes, a file URL with another host, a relative file: form, a path-only URI
    // and a bad percent escape all give the one message.
    for (const char* address :
         {"", "https://example.com/backup.pellmoravault", "smb://server/share/backup",
          "file://server/backup", "file:relative", "sftp:host/file", "file:///tmp/%zz"}) {
        EXPECT_EQ(vaultFailureOf([&] { BackupSelection::read(address); }), remote) << address;
    }
    // A folder named like a backup gets its own message.
    std::filesystem::create_directory(folder_ / "Export.pellmoravault");
    EXPECT_EQ(
        vaultFailureOf([&] { BackupSelection::read((folder_ / "Export.pellmoravault").string()); }),
        "Choose the exported backup file inside the folder.");
    // A missing file throws FileError, text that is not JSON throws some std::exception, and "{}"
    // parses but is no backup, so it throws JsonError.
    EXPECT_THROW(BackupSelection::read((folder_ / "missing").string()), files::FileError);
    EXPECT_THROW(BackupSelection::read(write("notes.txt", "hello").string()), std::exception);
    EXPECT_THROW(BackupSelection::read(write("empty", "{}").string()), json::JsonError);
}

TEST_F(BackupFiles, RefusesAnOversizedFileBeforeReadingIt) {
    const std::filesystem::path path = folder_ / "huge.pellmoravault";
    std::ofstream(path).close();
    std::filesystem::resize_file(path, VaultCrypto::inputLimit + 1);  // sparse: nothing to read
    std::filesystem::permissions(path, std::filesystem::perms::none); // reading would fail
    // A size message rather than a read failure shows that the size comes from the file's metadata
    // before any reading.
    EXPECT_EQ(vaultFailureOf([&] { BackupSelection::read(path.string()); }),
              "Backup exceeds the supported size.");
}

// The JsonError message of `action`, or "" when it throws none.
template <class Action> std::string jsonFailureOf(Action&& action) {
    try {
        action();
    } catch (const json::JsonError& error) {
        return error.what();
    }
    return "";
}

// A real backup whose envelope carries one more member: 40 MiB of tiny values. It is
// refused as JSON, as any malformed backup is; a smaller padding shows the member itself
// is harmless.
TEST_F(BackupFiles, RefusesTinyValuesUpToTheInputLimit) {
    const std::string backup = VaultCrypto::encode(desktopBackup(someLogins(2), true));
    // The padding fills the backup to exactly inputLimit, so the size check passes and the refusal
    // comes from the JSON value count.
    const std::string padded = withTinyValues(backup, VaultCrypto::inputLimit);
    ASSERT_EQ(padded.size(), VaultCrypto::inputLimit);
    const std::string tooMany =
        "The data couldn't be read because it isn't valid JSON (too many values).";
    EXPECT_EQ(jsonFailureOf([&] { VaultCrypto::decode(asBytes(padded), true); }), tooMany);
    const std::filesystem::path path = write("padded.pellmoravault", padded);
    // Reading from disk gives the same JSON error as decoding in memory.
    EXPECT_EQ(jsonFailureOf([&] { BackupSelection::read(path.string()); }), tooMany);

    // With 1 MiB of padding, the extra member changes nothing in the decoded envelope and the file
    // is still seen as a company backup.
    const std::string small = withTinyValues(backup, 1 << 20);
    EXPECT_EQ(VaultCrypto::decode(asBytes(small), true),
              VaultCrypto::decode(asBytes(backup), true));
    EXPECT_TRUE(BackupSelection::read(write("small.pellmoravault", small).string()).isCompany());
}

TEST_F(BackupFiles, RecognisesCompanyBackups) {
    const std::filesystem::path company =
        write("company.pellmoravault", VaultCrypto::encode(desktopBackup(someLogins(1), true)));
    EXPECT_TRUE(BackupSelection::read(company.string()).isCompany());
    // Bytes that are not a backup, and empty bytes, are never company.
    EXPECT_FALSE(BackupSelection(Bytes{0x7B, 0x64}, "x").isCompany());
    EXPECT_FALSE(BackupSelection(Bytes(), "x").isCompany());
}

// A selection keeps the envelope it was decoded to, shared by its copies, so that opening it
// later decodes nothing again; bytes that are no backup have none.
TEST_F(BackupFiles, ASelectionKeepsTheEnvelopeItDecoded) {
    const EncryptedVault backup = desktopBackup(someLogins(2), false);
    const std::filesystem::path path = write("personal.pellmoravault", VaultCrypto::encode(backup));
    const BackupSelection read = BackupSelection::read(path.string());
    ASSERT_NE(read.envelope(), nullptr);
    EXPECT_EQ(*read.envelope(), backup);
    const BackupSelection copy = read;
    // A copy shares the same decoded envelope object rather than decoding again.
    EXPECT_EQ(copy.envelope().get(), read.envelope().get());
    // Constructing from the raw data decodes again and gives an equal envelope.
    EXPECT_EQ(*BackupSelection(read.data, "again").envelope(), backup);
    EXPECT_EQ(BackupSelection(Bytes{0x7B, 0x64}, "x").envelope(), nullptr);
}

TEST(ImportPlan, SkipsExactDuplicatesIncludingWithinTheBackup) {
    const PasswordEntry mail = login("A", "Mail");
    PasswordEntry sameMailOtherId = mail;
    sameMailOtherId.id = "B";
    PasswordEntry mailOtherCase = mail;
    mailOtherCase.title = "mail";
    PasswordEntry mailTrailingSpace = mail;
    mailTrailingSpace.notes = " ";
    const PasswordEntry bank = login("C", "Bank");

    // Of the five imports, sameMailOtherId duplicates mail apart from its id and is skipped, as is
    // the second bank. A title in another case and notes of one space count as different, so 2 are
    // skipped.
    const ImportPlan plan({mail}, {sameMailOtherId, mailOtherCase, bank, bank, mailTrailingSpace});
    EXPECT_EQ(plan.additions, (std::vector<PasswordEntry>{mailOtherCase, bank, mailTrailingSpace}));
    EXPECT_EQ(plan.skipped, 2u);

    // With nothing stored, a repeat within the backup itself is still skipped.
    const ImportPlan twice({}, {bank, bank});
    EXPECT_EQ(twice.additions.size(), 1u);
    EXPECT_EQ(twice.skipped, 1u);

    // Ids are never compared: a different login under an existing id is added.
    const ImportPlan sameId({mail}, {login("A", "Other")});
    EXPECT_EQ(sameId.additions.size(), 1u);
}

} // namespace
