// The settings and sync sheet on a real store, syncing with the reference desktop peer.
#include "BuildSettings.h"
#include "DesktopPeerServer.h"
#include "PeerHistoryFile.h"
#include "SheetFixture.h"
#include "platform/VaultFile.h"
#include "support/DiskFull.h"
#include "vault/BackupSelection.h"
#include "vault/VaultCrypto.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QToolButton>

namespace pellmora::testing {
namespace {

// A second device syncing with the same desktop: its own store on its own platform.
struct OtherDevice : MemoryPlatform {
    // The second device's store sits on its own MemoryPlatform, apart from the fixture's store, so
    // the two vaults can change separately and meet only through the desktop peer.
    VaultStore store{storePlatform()};
};

// Adds a listening desktop peer server and a second device to the sheet fixture, so each test here
// can pair and sync against a real peer.
class SettingsSheet : public SheetTest {
protected:
    void SetUp() override {
        // The peer's history lives in a file in the fixture's temporary folder, opened with a
        // passphrase of its own that is separate from the vault passphrase.
        history = std::make_unique<peer::PeerHistoryFile>(files.filePath("peer.json").toStdString(),
                                                          "the peer's own passphrase");
        server =
            std::make_unique<peer::DesktopPeerServer>(*history, peer::DesktopPeerServer::Options{});
        QString error;
        // If the server cannot listen, the test stops here with the server's error text instead of
        // failing later on a sync that never ends.
        ASSERT_TRUE(server->listen(error)) << error.toStdString();
    }

    // Pumps events until the given store reports no sync in progress; the result is false on
    // waitUntil's timeout, which callers turn into assertion failures.
    bool syncIdle(VaultStore& on) {
        return waitUntil([&on] { return !on.syncBusy(); });
    }
    // Syncs the main store the way a user would, through the sheet's button, then blocks until
    // that store is idle.
    void syncThroughScreen() {
        click("Sync now", settings());
        ASSERT_TRUE(syncIdle(store()));
    }
    // The second device has no window, so it syncs by calling its store directly.
    void syncOther() {
        other.store.syncNow();
        ASSERT_TRUE(syncIdle(other.store));
    }
    // The conflict group headers are the visible, checkable tool buttons in the sheet. Finding
    // them by state rather than by text lets the test read their labels.
    QList<QToolButton*> conflictGroups() {
        QList<QToolButton*> groups;
        for (QToolButton* header : settings()->findChildren<QToolButton*>()) {
            if (header->isVisible() && header->isCheckable()) {
                groups << header;
            }
        }
        return groups;
    }

    // Both are created in SetUp. The server is declared after the history it is built on, so it is
    // destroyed first.
    std::unique_ptr<peer::PeerHistoryFile> history;
    std::unique_ptr<peer::DesktopPeerServer> server;
    OtherDevice other;
};

// Pairing first: an empty code disables the button, and a real code from the server clears the
// field and shows progress while the desktop approves. Once idle, the sheet names the paired
// desktop and hides the code field.
TEST_F(SettingsSheet, PairSyncReviewAndKeepAConflictingVersion) {
    start();
    createThroughScreen();
    openSettings();
    EXPECT_EQ(settings()->size(), pellmora::SettingsSheet::sheetSize);
    EXPECT_TRUE(settings()->isModal());
    EXPECT_FALSE(shows("Conflicting versions", settings()));
    // With an empty code the button is disabled, but any non-empty text, even blanks, enables it.
    EXPECT_FALSE(button("Pair desktop", settings())->isEnabled());
    control<QLineEdit>("Desktop pairing code", settings())->setText("   ");
    EXPECT_TRUE(button("Pair desktop", settings())->isEnabled()); // the store judges it

    control<QLineEdit>("Desktop pairing code", settings())->setText(server->offerPairing());
    click("Pair desktop", settings());
    EXPECT_TRUE(control<QLineEdit>("Desktop pairing code", settings())->text().isEmpty());
    EXPECT_TRUE(shows("Approve this device in your desktop app…", settings()));
    EXPECT_TRUE(settings()->findChild<QProgressBar*>()->isVisible());
    ASSERT_TRUE(syncIdle(store()));
    EXPECT_TRUE(shows("Paired. Choose Sync now to merge the vaults.", settings()));
    EXPECT_TRUE(shows(store().syncDesktop(), settings()));
    EXPECT_FALSE(settings()->findChild<QProgressBar*>()->isVisible());
    EXPECT_FALSE(shows("Desktop pairing code", settings()));

    // Both devices change one login at once: the sync keeps both versions for review.
    QCoro::waitFor(other.store.unlock(passphrase, true));
    other.store.pairDesktop(server->offerPairing());
    ASSERT_TRUE(syncIdle(other.store));
    // Both devices first share one login: it is saved here, pushed through the screen, then pulled
    // by the other device.
    waitOrThrow(store().save(login("Mail")));
    syncThroughScreen();
    syncOther();
    // Each device then gives the same entry a different user name. The other device syncs first,
    // so the desktop already holds "there" when this device syncs and meets a conflict.
    PasswordEntry here = store().entries().front();
    here.username = "here";
    waitOrThrow(store().save(here));
    PasswordEntry there = other.store.entries().front();
    there.username = "there";
    waitOrThrow(other.store.save(there));
    syncOther();
    click("Sync now", settings());
    // While the flow runs, both buttons in the desktop row stay disabled until the store is idle.
    EXPECT_FALSE(button("Sync now", settings())->isEnabled()); // the row waits for the flow
    EXPECT_FALSE(button("Disconnect desktop", settings())->isEnabled());
    ASSERT_TRUE(syncIdle(store()));
    EXPECT_TRUE(
        shows("Sync complete. Review conflicting versions below; both have been kept.", settings()))
        << store().syncStatus().toStdString();
    ASSERT_TRUE(shows("Conflicting versions", settings()));

    // Exactly two groups, one per kept version. The labels are sorted so the checks do not depend
    // on widget order.
    QList<QToolButton*> groups = conflictGroups();
    ASSERT_EQ(groups.size(), 2);
    QStringList labels{groups[0]->text(), groups[1]->text()};
    labels.sort();
    // Each label says when its version was saved and what sets it apart.
    const QRegularExpression label(
        "^Mail — (here|there), saved \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "
        "\\(differs in user name\\)$");
    for (const QString& each : labels) {
        EXPECT_TRUE(label.match(each).hasMatch()) << each.toStdString();
    }
    EXPECT_NE(labels[0], labels[1]);
    // Each header's accessible name equals its visible label.
    EXPECT_EQ(groups[0]->accessibleName(), groups[0]->text());
    EXPECT_FALSE(shows("Keep this version", settings())); // collapsed at first
    // Picks the other device's version whatever its position. Expanding it offers copying but no
    // editing.
    QToolButton* theirs = groups[0]->text().startsWith("Mail — there") ? groups[0] : groups[1];
    theirs->click();
    EXPECT_FALSE(shows("Edit login", settings()));
    EXPECT_TRUE(shows("Copy password", settings()));

    // Cancelling keeps every version and forgets the choice.
    click("Keep this version", settings());
    ASSERT_NE(settings()->keepConfirmation(), nullptr);
    EXPECT_EQ(settings()->keepConfirmation()->windowTitle(),
              "Keep this version and discard its conflicting versions?");
    EXPECT_EQ(settings()->chosen()->username, "there");
    settings()->keepConfirmation()->button(QMessageBox::Cancel)->click();
    ASSERT_TRUE(waitUntil([this] { return settings()->keepConfirmation() == nullptr; }));
    EXPECT_FALSE(settings()->chosen().has_value());
    EXPECT_EQ(store().syncConflicts(), 1);

    // Second attempt, confirmed with the dialog's own button: the conflict section goes away,
    // leaving a single entry with the other device's user name.
    click("Keep this version", settings());
    ASSERT_NE(settings()->keepConfirmation(), nullptr);
    click("Keep this version", settings()->keepConfirmation());
    ASSERT_TRUE(waitUntil([this] { return !shows("Conflicting versions", settings()); }));
    EXPECT_EQ(store().syncConflicts(), 0);
    ASSERT_EQ(store().entries().size(), 1u);
    EXPECT_EQ(store().entries().front().username, "there");
    EXPECT_FALSE(settings()->chosen().has_value());
    // Nothing is left to review, so the sync outcome no longer asks for it.
    EXPECT_TRUE(shows("Sync complete.", settings()));
    EXPECT_FALSE(shows("Sync complete. Review conflicting versions below; both have been kept.",
                       settings()));

    // Disconnecting runs as a busy flow too; afterwards the code field is back for a new pairing.
    click("Disconnect desktop", settings());
    ASSERT_TRUE(syncIdle(store()));
    EXPECT_TRUE(shows("Desktop pairing removed. Vault entries are unchanged.", settings()));
    EXPECT_TRUE(shows("Desktop pairing code", settings()));
}

// Export is enabled only for 16 or more characters typed twice alike.
TEST_F(SettingsSheet, ExportEnablingFollowsBothPassphraseFields) {
    start();
    createThroughScreen();
    openSettings();
    // Each case fills both fields, then checks the export button. The last case differs only in
    // the case of its first letter, so the comparison is case-sensitive.
    const struct {
        QString passphrase;
        QString confirmation;
        bool enabled;
    } cases[] = {
        {"", "", false},
        {"fifteen chars!!", "fifteen chars!!", false},
        {"sixteen chars!!!", "sixteen chars!!?", false},
        {"sixteen chars!!!", "sixteen chars!!!", true},
        {"sixteen chars!!!", "Sixteen chars!!!", false},
    };
    for (const auto& c : cases) {
        control<QLineEdit>("New backup passphrase (16+ characters)", settings())
            ->setText(c.passphrase);
        control<QLineEdit>("Confirm backup passphrase", settings())->setText(c.confirmation);
        EXPECT_EQ(button("Export encrypted backup…", settings())->isEnabled(), c.enabled)
            << c.passphrase.toStdString() << " / " << c.confirmation.toStdString();
    }
}

TEST_F(SettingsSheet, ExportWritesABackupThatOpensWithItsPassphrase) {
    start();
    createThroughScreen();
    // Two logins, so the read-back comparison covers more than one entry.
    waitOrThrow(store().save(login("Mail", "first secret")));
    waitOrThrow(store().save(login("Bank", "second secret")));
    openSettings();
    const QString words = QStringLiteral("a backup passphrase of mine");

    // The fields must already be cleared right after the click. The wait then needs a further call
    // of the save panel and an idle store, since the write is asynchronous.
    const auto exportOnce = [&] {
        control<QLineEdit>("New backup passphrase (16+ characters)", settings())->setText(words);
        control<QLineEdit>("Confirm backup passphrase", settings())->setText(words);
        const int panelsBefore = savePanels;
        click("Export encrypted backup…", settings());
        EXPECT_TRUE(control<QLineEdit>("New backup passphrase (16+ characters)", settings())
                        ->text()
                        .isEmpty());
        EXPECT_TRUE(control<QLineEdit>("Confirm backup passphrase", settings())->text().isEmpty());
        ASSERT_TRUE(waitUntil([&] { return savePanels > panelsBefore && !store().busy(); }));
        settle();
    };
    // The save panel answers with this path; the name the sheet suggested is checked next.
    savePath = files.filePath("chosen/Pellmora-Personal.pellmoravault");
    exportOnce();
    EXPECT_EQ(suggestedName, "Pellmora-Personal.pellmoravault");
    EXPECT_TRUE(shows("Encrypted backup saved. Keep its passphrase separately.", settings()));
    // The written file is read back, decoded and opened with a key derived from the passphrase and
    // the backup's own salt. Its logins must equal the store's.
    const BackupSelection saved = BackupSelection::read(savePath.toStdString());
    const EncryptedVault backup = VaultCrypto::decode(saved.data, true);
    const std::vector<PasswordEntry> logins =
        VaultCrypto::openBackup(backup, VaultCrypto::derive(words.toStdString(), backup.salt));
    EXPECT_EQ(logins, store().entries());

    // Cancelling the save panel writes nothing and leaves the status as it was.
    QFile::remove(savePath);
    const QString cancelled = savePath;
    savePath.clear();
    exportOnce();
    EXPECT_TRUE(shows("Encrypted backup saved. Keep its passphrase separately.", settings()));
    EXPECT_FALSE(QFile::exists(cancelled));

    // A folder where the file should go: the write fails and says why.
    savePath = files.path();
    exportOnce();
    EXPECT_FALSE(shows("Encrypted backup saved. Keep its passphrase separately.", settings()));

    // A full disk: the earlier backup at that path stays as it was, and the sheet says why.
    savePath = files.filePath("chosen/Pellmora-Personal.pellmoravault");
    exportOnce();
    const QByteArray earlier = [&] {
        QFile file(savePath);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    ASSERT_FALSE(earlier.isEmpty());
    {
        // DiskFull is scoped so it holds only for this one export.
        DiskFull full;
        exportOnce();
    }
    EXPECT_TRUE(
        shows("Could not save \u201CPellmora-Personal.pellmoravault\u201D: the disk is full.",
              settings()));
    QFile kept(savePath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), earlier);
    // Listing hidden files as well shows that the failed write left no other file beside the
    // earlier backup.
    EXPECT_EQ(QDir(files.filePath("chosen")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Pellmora-Personal.pellmoravault"});
}

TEST_F(SettingsSheet, BiometricSwitchShowsTheStoreAndItsFailure) {
    start();
    createThroughScreen();
    openSettings();
    auto* toggle = control<QCheckBox>("Fingerprint unlock", settings());
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    // With the authenticator unavailable, turning the switch on fails. The switch stays off, and
    // the sheet shows the store's message once the store has set one.
    authenticator.setAvailable(false);
    toggle->click();
    ASSERT_TRUE(waitUntil([this] { return !store().busy() && !store().message().isNull(); }));
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(shows(store().message(), settings()));
}

TEST_F(SettingsSheet, ImportButtonClosesSettingsAndOpensTheImportSheet) {
    start();
    createThroughScreen();
    openSettings();
    // The sheet shows the product line with the build version, plus the privacy and support links.
    EXPECT_TRUE(
        shows(QStringLiteral("Pellmora personal for Linux \u2022 ") + build::version, settings()));
    EXPECT_TRUE(shows("Privacy policy", settings()));
    EXPECT_TRUE(shows("Support", settings()));
    // Import opens the import sheet and closes settings. Both waits poll, since the two changes
    // land on later events.
    click("Import desktop backup…", settings());
    ASSERT_TRUE(waitUntil([this] { return importSheet() && importSheet()->isVisible(); }));
    EXPECT_TRUE(waitUntil([this] { return settings() == nullptr; }));
    EXPECT_EQ(importSheet()->size(), ImportSheet::sheetSize);
}

} // namespace
} // namespace pellmora::testing
