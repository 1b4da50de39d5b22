/*
 * Tests how the store takes in backup files, previews them with a passphrase, imports them and
 * exports its own. writeDesktopBackup seals a login list under a key derived from
 * backupPassphrase, with a fresh random salt and labels picked by the company flag. It writes the
 * result as a vault file that receiveBackup can be given. receiveBackup sets pendingBackup,
 * previewBackup opens the raw bytes or the selection and reports failure through the store's
 * message, and applyImport adds only logins not already present. Locking, unlocking and a lock in
 * the middle of an export are checked for what they leave of the pending backup and the message.
 */
#include "crypto/SecureRandom.h"
#include "platform/VaultFile.h"
#include "store/StoreFixture.h"
#include "vault/VaultCrypto.h"

#include <QDir>
#include <QFile>

using namespace pellmora;
using namespace pellmora::testing;
using namespace std::chrono_literals;

namespace {

// Longer than 16 characters, so it passes the length rule the preview test checks; it seals the
// desktop backups and the exports alike.
const QString backupPassphrase = QStringLiteral("the backup passphrase");

// A desktop backup file of the given logins, written with the backup passphrase.
QString writeDesktopBackup(const QString& path, const std::vector<PasswordEntry>& logins,
                           bool company) {
    // A new salt on every call, so two backups of the same logins differ; the salt goes into the
    // sealed envelope so a reader can derive the same key.
    const Bytes salt = crypto::randomBytes(VaultCrypto::saltLength);
    const auto key = VaultCrypto::derive(backupPassphrase.toStdString(), salt);
    // The company flag only picks the labels; the preview test relies on isCompany reading it back
    // from the received selection.
    const VaultCrypto::SealLabels labels = VaultCrypto::desktopBackupLabels(company);
    const std::string text =
        VaultCrypto::encode(VaultCrypto::sealWith(logins, nullptr, key, salt, labels));
    VaultFile::writeAtomically(path, asBytes(text));
    return path;
}

// D-3 equals D-1 in every field but its identifier, so an import must treat it as a duplicate of a
// login in the same backup.
std::vector<PasswordEntry> desktopLogins() {
    return {PasswordEntry("D-1", "Mail", "me", "one", "", "", ""),
            PasswordEntry("D-2", "Bank", "me", "two", "", "", ""),
            PasswordEntry("D-3", "Mail", "me", "one", "", "", "")}; // a duplicate inside
}

TEST_F(StoreTest, ImportsABackupOnceAndSkipsItTheSecondTime) {
    auto store = createdStore();
    waitOrThrow(
        store->save(PasswordEntry("X", "Bank", "me", "two", "", "", ""))); // already in the vault
    const QString file =
        writeDesktopBackup(folder.filePath("desktop.pellmoravault"), desktopLogins(), false);
    waitOrThrow(store->receiveBackup(file));
    ASSERT_TRUE(store->pendingBackup());
    EXPECT_TRUE(store->showImport());

    const auto previewed =
        QCoro::waitFor(store->previewBackup(store->pendingBackup()->data, backupPassphrase));
    ASSERT_TRUE(previewed) << messageOf(*store);
    EXPECT_EQ(*previewed, desktopLogins());

    // Traced: D-1 is added, D-2 is skipped as equal to X, and D-3 is skipped as equal to the
    // just-added D-1, giving 1 addition, 2 skipped and 2 entries.
    const ImportPlan first = waitOrThrow(store->applyImport(*previewed));
    EXPECT_EQ(first.additions.size(), 1u);
    EXPECT_EQ(first.skipped, 2u);
    EXPECT_EQ(store->entries().size(), 2u);
    for (const PasswordEntry& entry : store->entries()) {
        // Imported logins get new identifiers, so none keeps the backup's "D-" prefix.
        EXPECT_NE(entry.id.substr(0, 2), "D-"); // backup identifiers are never kept
    }

    const auto before = store->entries();
    // Every login now matches an entry, so a repeat import adds nothing, skips all 3 and leaves
    // the entries as they were.
    const ImportPlan second = waitOrThrow(store->applyImport(*previewed));
    EXPECT_TRUE(second.additions.empty());
    EXPECT_EQ(second.skipped, 3u);
    EXPECT_EQ(store->entries(), before);
}

TEST_F(StoreTest, PreviewReportsWrongPassphrasesAndOpensCompanyBackups) {
    auto store = createdStore();
    const QString company =
        writeDesktopBackup(folder.filePath("company.pellmoravault"), desktopLogins(), true);
    waitOrThrow(store->receiveBackup(company));
    ASSERT_TRUE(store->pendingBackup());
    EXPECT_TRUE(store->pendingBackup()->isCompany());
    const Bytes data = store->pendingBackup()->data;

    // A wrong passphrase of valid length gives the message for a failed opening, which does not
    // tell a wrong passphrase from damaged data.
    EXPECT_FALSE(QCoro::waitFor(store->previewBackup(data, QStringLiteral("not the passphrase!"))));
    EXPECT_EQ(messageOf(*store),
              "The passphrase is incorrect or the vault has been changed or damaged.");
    // Five characters breaks the 16 to 1,024 length rule, which has a message of its own.
    EXPECT_FALSE(QCoro::waitFor(store->previewBackup(data, QStringLiteral("short"))));
    EXPECT_EQ(messageOf(*store), "Use a passphrase of 16–1,024 characters.");
    const auto logins = QCoro::waitFor(store->previewBackup(data, backupPassphrase));
    ASSERT_TRUE(logins);
    EXPECT_EQ(logins->size(), 3u);
    // A successful preview leaves the message null, not just empty.
    EXPECT_TRUE(store->message().isNull());

    // The selection itself, opened from the envelope it was decoded to, says the same.
    const BackupSelection selection = *store->pendingBackup();
    EXPECT_FALSE(
        QCoro::waitFor(store->previewBackup(selection, QStringLiteral("not the passphrase!"))));
    EXPECT_EQ(messageOf(*store),
              "The passphrase is incorrect or the vault has been changed or damaged.");
    const auto fromSelection = QCoro::waitFor(store->previewBackup(selection, backupPassphrase));
    ASSERT_TRUE(fromSelection);
    EXPECT_EQ(*fromSelection, *logins);
    // Bytes that are no backup give the envelope's own error, as from the bytes alone.
    const BackupSelection notABackup(Bytes{'{'}, "x");
    EXPECT_FALSE(QCoro::waitFor(store->previewBackup(notABackup, backupPassphrase)));
    EXPECT_TRUE(messageOf(*store).starts_with("The data couldn't be read")) << messageOf(*store);
}

TEST_F(StoreTest, AFileOpenedWhileLockedWaitsForTheUnlock) {
    auto store = createdStore();
    // Locked first: the backup is taken in, but the import is not shown until the unlock.
    store->lock();
    waitOrThrow(store->receiveBackup(
        writeDesktopBackup(folder.filePath("b.pellmoravault"), desktopLogins(), false)));
    EXPECT_FALSE(store->showImport());
    unlock(*store);
    EXPECT_TRUE(store->showImport());

    // A folder with a backup's name is refused with a message rather than a throw, and the earlier
    // selection is kept.
    QDir().mkpath(folder.filePath("Export.pellmoravault"));
    waitOrThrow(store->receiveBackup(folder.filePath("Export.pellmoravault")));
    EXPECT_EQ(messageOf(*store),
              "Could not open the encrypted backup. Choose the exported backup file "
              "inside the folder.");
    EXPECT_TRUE(store->pendingBackup()); // the earlier selection stays
}

TEST_F(StoreTest, LockKeepsTheMessageAndThePendingBackup) {
    auto store = createdStore();
    waitOrThrow(store->receiveBackup(
        writeDesktopBackup(folder.filePath("b.pellmoravault"), desktopLogins(), false)));
    ASSERT_TRUE(store->pendingBackup());
    const Bytes pending = store->pendingBackup()->data;
    store->lock();
    // The wrong passphrase sets a message and starts the wait that the later clock.advance gets
    // past.
    unlock(*store, otherPassphrase);
    const QString message = store->message();
    ASSERT_FALSE(message.isEmpty());

    store->lock();
    EXPECT_EQ(store->message(), message);
    ASSERT_TRUE(store->pendingBackup());
    EXPECT_EQ(store->pendingBackup()->data, pending);
    EXPECT_FALSE(store->showImport());

    clock.advance(30s); // past the wait after the failed attempt
    unlock(*store);
    ASSERT_TRUE(store->unlocked()) << messageOf(*store);
    EXPECT_TRUE(store->showImport()); // the backup still waits to be imported
}

TEST_F(StoreTest, ExportedBackupsOpenWithTheirOwnPassphrase) {
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    waitOrThrow(store->save(login("Bank")));
    const auto bytes = QCoro::waitFor(store->exportBackup(backupPassphrase));
    ASSERT_TRUE(bytes) << messageOf(*store);
    const auto logins = QCoro::waitFor(store->previewBackup(*bytes, backupPassphrase));
    ASSERT_TRUE(logins);
    EXPECT_EQ(*logins, store->entries());
    // An export is sealed with its own salt, never the vault file's.
    EXPECT_FALSE(
        VaultCrypto::decode(*bytes).salt ==
        VaultCrypto::decode(VaultFile::read(store->location(), VaultCrypto::inputLimit)).salt);

    // "too short" has 9 characters, below the 16 the length rule needs.
    EXPECT_FALSE(QCoro::waitFor(store->exportBackup(QStringLiteral("too short"))));
    EXPECT_EQ(messageOf(*store), "Use a passphrase of 16–1,024 characters.");
}

TEST_F(StoreTest, LockingDuringAnExportGivesNothingAndSaysNothing) {
    auto store = createdStore();
    // The task is started but not awaited before the lock, so the lock falls inside the export.
    QCoro::Task<std::optional<Bytes>> running = store->exportBackup(backupPassphrase);
    store->lock();
    EXPECT_FALSE(QCoro::waitFor(running));
    EXPECT_TRUE(store->message().isNull());
    EXPECT_FALSE(store->busy());
    EXPECT_FALSE(QCoro::waitFor(store->exportBackup(backupPassphrase))); // locked: nothing
}

} // namespace
