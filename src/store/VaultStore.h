#pragma once

#include "background/Background.h"
#include "history/SyncDocument.h"
#include "imports/ImportedLogins.h"
#include "imports/PlainTextExport.h"
#include "platform/BiometricAuthenticator.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/FileWatch.h"
#include "platform/Keychain.h"
#include "platform/LaunchOptions.h"
#include "platform/UserDefaults.h"
#include "records/PasswordEntry.h"
#include "store/ClipboardGuard.h"
#include "store/OpenVault.h"
#include "store/PendingBackup.h"
#include "store/SyncSession.h"
#include "store/UnlockThrottle.h"
#include "sync/PersonalSyncClient.h"
#include "sync/SyncPeer.h"
#include "vault/BackupSelection.h"
#include "vault/EncryptedVault.h"
#include "vault/ImportPlan.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultPayload.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

Q_DECLARE_METATYPE(std::vector<pellmora::PasswordEntry>)
Q_DECLARE_METATYPE(std::optional<pellmora::BackupSelection>)

namespace pellmora {

// The facilities the store works with; the application passes the real ones, tests the
// in-memory ones.
struct StorePlatform {
    UserDefaults& defaults;
    Keychain& keychain;
    BiometricAuthenticator& authenticator;
    Clipboard& clipboard;
    Clock& clock;
    PlatformPaths paths;
    LaunchOptions launch;
};

// A save or deletion refused because the history holds as many operations as it may.
inline constexpr const char* fullHistoryMessage = QT_TRANSLATE_NOOP(
    "pellmora::core",
    "The vault's history is full (20,000 changes), so this change can't be saved. To keep "
    "editing, export a backup in Settings and sync, move the vault file aside, create a new "
    "vault and import the backup into it: a new vault starts a new history.");

// What merging the conflict copies did: the copies merged and moved into the kept folder,
// and one sentence for each copy left where it was (one the key cannot open, say).
struct ConflictCopyMerge {
    QStringList merged; // file names
    QStringList left;   // sentences
};

// The application's single state object. It lives on the main thread; screens read its
// published properties and call its operations. Slow work runs in background tasks on
// copies of its inputs, and a result is applied only if no lock happened meanwhile (the
// `session` guard).
class VaultStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<pellmora::PasswordEntry> entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(bool unlocked READ unlocked NOTIFY unlockedChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY existsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(bool offerBiometrics READ offerBiometrics NOTIFY offerBiometricsChanged)
    Q_PROPERTY(bool showImport READ showImport WRITE setShowImport NOTIFY showImportChanged)
    Q_PROPERTY(std::optional<pellmora::BackupSelection> pendingBackup READ pendingBackup NOTIFY
                   pendingBackupChanged)
    Q_PROPERTY(bool biometrics READ biometrics NOTIFY biometricsChanged)
    Q_PROPERTY(bool biometricReader READ biometricReader NOTIFY biometricReaderChanged)
    Q_PROPERTY(bool syncBusy READ syncBusy NOTIFY syncBusyChanged)
    Q_PROPERTY(QString syncStatus READ syncStatus NOTIFY syncStatusChanged)
    Q_PROPERTY(QString syncDesktop READ syncDesktop NOTIFY syncDesktopChanged)
    Q_PROPERTY(int syncConflicts READ syncConflicts NOTIFY syncConflictsChanged)
    Q_PROPERTY(int conflictCopies READ conflictCopies NOTIFY conflictCopiesChanged)

public:
    static constexpr std::chrono::seconds idleLimit{300};
    static constexpr std::chrono::seconds clipboardLifetime{30};

    explicit VaultStore(StorePlatform platform, QObject* parent = nullptr);
    ~VaultStore() override;

    // Published fields. `message` and `syncDesktop` are null when absent.
    const std::vector<PasswordEntry>& entries() const;
    bool unlocked() const { return unlocked_; }
    bool exists() const { return exists_; }
    bool busy() const { return busy_; }
    QString message() const { return message_; }
    bool offerBiometrics() const { return offerBiometrics_; }
    bool showImport() const { return showImport_; }
    const std::optional<BackupSelection>& pendingBackup() const {
        return pendingBackup_.selection();
    }
    bool biometrics() const { return biometrics_; }
    // A fingerprint reader with an enrolled finger was found at the last check: without one
    // the unlock screen offers no fingerprint unlock and the home no offer.
    bool biometricReader() const { return biometricReader_; }
    bool syncBusy() const { return sync_.busy(); }
    QString syncStatus() const { return sync_.status(); }
    QString syncDesktop() const { return sync_.desktop(); }
    int syncConflicts() const { return sync_.conflicts(); }
    // How many conflict copies of the vault a file-sync tool left beside it; counted at
    // unlock and whenever the vault's folder changes, 0 while locked.
    int conflictCopies() const { return conflictCopies_; }

    // Screens report here what failed in a call they made themselves (a deletion, an
    // import); null clears it.
    void setMessage(const QString& text) { publish(message_, text, &VaultStore::messageChanged); }

    // The import screen closes itself and drops the backup it imported.
    void setShowImport(bool shown);
    void clearPendingBackup();

    // Creating, unlocking and locking.
    QCoro::Task<> unlock(QString passphrase, bool create);
    // How long an unlock is still refused after failed attempts, in whole seconds rounded
    // up; zero when an attempt is taken now.
    std::chrono::seconds unlockWait() const;
    void lock();
    void touch();
    void checkIdle();

    // Edits. Each is saved in the background after every edit asked for before it, and
    // the task ends when it is written; failures are thrown for the calling screen to show.
    // (`delete` is a keyword.)
    QCoro::Task<> save(PasswordEntry entry);
    QCoro::Task<> deleteEntry(PasswordEntry entry);
    void copy(const QString& text);
    void clearClipboard();

    // Conflict review.
    std::vector<PasswordEntry> conflictingEntries() const;
    QCoro::Task<> keepSyncVersion(PasswordEntry version);

    // Opens every conflict copy beside the vault with the vault's key, merges the histories
    // of those it opens into the vault (concurrent edits become conflicting versions), saves
    // once, and then moves each merged copy into the "Merged copies" folder beside the
    // vault. Nothing is deleted; a copy that cannot be opened or merged stays where it is
    // and is named in the result. A failure of the save is thrown and moves nothing.
    QCoro::Task<ConflictCopyMerge> mergeConflictCopies();

    // Backups. A file handed to the application is read off the main thread; a readable
    // one becomes the pending backup, a failure goes to `message`.
    QCoro::Task<> receiveBackup(QString address);
    // The same for the import screen's chooser: a failure is given back instead, and the
    // pending backup stays as it was. Empty when the file became the pending backup.
    QCoro::Task<QString> chooseBackup(QString address);
    QCoro::Task<std::optional<std::vector<PasswordEntry>>> previewBackup(Bytes data,
                                                                         QString passphrase);
    // The same for a selection already read: its envelope, decoded when it was read, is
    // shared with the background task, neither copied nor decoded again.
    QCoro::Task<std::optional<std::vector<PasswordEntry>>>
    previewBackup(const BackupSelection& selection, QString passphrase);
    QCoro::Task<ImportPlan> applyImport(std::vector<PasswordEntry> incoming);
    QCoro::Task<std::optional<Bytes>> exportBackup(QString passphrase);

    // Other apps' plain-text exports.
    //
    // Imports the logins read from another app's export, on the backup import's path: fresh
    // ids, exact duplicates of the vault's logins skipped when the import's turn comes, the
    // vault's 5,000-login limit (refused whole), the normal save and so the history. Gives
    // what the screen says afterwards: the logins added, the exact duplicates, the rows
    // still only in the export (`onlyInExport`: the deletion offer keeps the file when there
    // are any) and what the added logins keep in their notes, by kind. Failures are thrown
    // for the screen to show; nothing is added then.
    QCoro::Task<imports::ImportSummary>
    importExport(std::shared_ptr<const imports::ImportedLogins> read);
    // Writes every login to `path` as a plain-text file in `format`, once `passphrase` has
    // been checked against the open vault's key (derived again on the pool; nothing is
    // written when it is wrong or when the vault locks meanwhile). The file is replaced
    // through the one atomic writer, 0600. True when it is written; a failure goes to
    // `message` ("The vault passphrase is incorrect.", the passphrase length rule, the file
    // system's sentence); nothing while locked or busy.
    QCoro::Task<bool> exportPlainText(imports::PlainTextFormat format, QString path,
                                      QString passphrase);

    // Desktop sync. Each starts one flow and returns at once; progress and results arrive
    // in `syncBusy`, `syncStatus`, `syncDesktop` and `syncConflicts`.
    void pairDesktop(const QString& code);
    void syncNow();
    void disconnectDesktop();

    // Biometric unlock.
    QCoro::Task<> setBiometrics(bool enabled);
    QCoro::Task<> unlockBiometrically();
    void offerBiometricsIfNeeded();
    void setBiometricOfferBinding(bool offered);
    // Asks the sensor again, off the main thread, and publishes the answer in
    // `biometricReader`; done at start and at every lock.
    QCoro::Task<bool> checkBiometricReader();

    QString location() const { return location_; }
    // The user's preferences, for the screens' own (the generator's options).
    UserDefaults& defaults() { return platform_.defaults; }
    bool isolatedTesting() const { return isolatedTesting_; }
    // The open vault's history as last written, when it has one; the screens hold it while
    // they read it, since a later save replaces it.
    std::shared_ptr<const NormalizedHistory> history() const;
    // A copy of it, for tests and tools.
    std::optional<NormalizedHistory> syncDocument() const;
    PersonalSyncClient& syncClient() { return sync_.client(); }
    // The fixed buffer that holds the key while unlocked; tests check that lock zeroes it.
    ByteView keyStorageForTesting() const { return {keyStorage_.data(), keyLength}; }

signals:
    void entriesChanged();
    void unlockedChanged();
    void existsChanged();
    void busyChanged();
    void messageChanged();
    void offerBiometricsChanged();
    void showImportChanged();
    void pendingBackupChanged();
    void biometricsChanged();
    void biometricReaderChanged();
    void syncBusyChanged();
    void syncStatusChanged();
    void syncDesktopChanged();
    void syncConflictsChanged();
    void conflictCopiesChanged();

private:
    class SessionGuard;
    struct Opened;

    template <class T> void publish(T& field, T value, void (VaultStore::*changed)());

    QCoro::Task<OpenVault::State> commitChange(OpenVault::Change change,
                                               OpenVault::Turn turn = OpenVault::Turn::edit,
                                               OpenVault::Landed landed = {});
    void publishLanded(const OpenVault::State& landed);
    static void createVault(const QString& location, Keychain& keychain, ByteView salt,
                            Opened& into);
    void refuseExistingVault();
    [[noreturn]] void vaultAppeared();
    static void readEnvelope(const QString& location, Opened& into);
    void applyOpened(Opened opened);
    void watchVault();
    void stopWatchingVault();
    QCoro::Task<> mergeChangedFile();
    QCoro::Task<> countConflictCopies();
    void recordFailure(const QString& description);
    void setKey(ByteView key);
    void wipeKey();
    ByteView key() const;
    // A copy of the key for work on the pool, which may outlive a lock.
    crypto::SecretBytes keyCopy() const;
    bool isOpen() const;

    QCoro::Task<std::optional<std::vector<PasswordEntry>>>
    previewEnvelope(std::function<std::shared_ptr<const EncryptedVault>()> envelope,
                    QString passphrase);
    template <class T>
    std::optional<T> deliverBackupResult(Outcome<T>& outcome, const SessionGuard& guard);
    // Adds the logins (their ids already fresh) that are not exact duplicates, planned at the
    // import's turn; an import that would pass the vault's limit fails whole as it is saved.
    QCoro::Task<ImportPlan> commitImport(std::vector<PasswordEntry> incoming);
    void startSyncFlow(bool refuseWhileBusy, const QString& status,
                       const std::function<QCoro::Task<>()>& flow);
    QCoro::Task<> offerWhenReaderFound();
    void readBiometricSettings();
    void startBiometricsAfresh();
    QCoro::Task<> runSyncFlow(QCoro::Task<> flow);
    QCoro::Task<> pairFlow(QString code);
    QCoro::Task<> syncFlow();
    QCoro::Task<> disconnectFlow();
    QCoro::Task<> loadSyncPairing();

    // Isolated test mode's keychain namespace over the platform's keychain; platform_ holds
    // it in place of the real one, so every keychain call of the store goes through it.
    std::unique_ptr<Keychain> isolatedKeychain_;
    StorePlatform platform_;

    // The open vault's logins as last published: shared with its state, never copied.
    std::shared_ptr<const std::vector<PasswordEntry>> entries_;
    bool unlocked_ = false;
    bool exists_ = false;
    bool busy_ = false;
    int busyOperations_ = 0;
    QString message_;
    bool offerBiometrics_ = false;
    bool biometricOfferShown_ = false;
    bool showImport_ = false;
    PendingBackup pendingBackup_;
    bool biometrics_ = false;
    bool biometricReader_ = false;
    int conflictCopies_ = 0;
    SyncSession sync_;
    // The key lives in one fixed buffer for the life of the store, so locking can zero the
    // very bytes that held it.
    static constexpr std::size_t keyLength = 32;
    crypto::LockedKeyBuffer keyStorage_;
    bool hasKey_ = false;
    // Shared with the edits still being written, which keep it alive past a lock.
    std::shared_ptr<OpenVault> vault_;
    // Watches the vault's file while it is open; other programs' changes are merged.
    QPointer<FileWatch> watch_;
    QUuid session_ = QUuid::createUuid();
    // Boot-time readings of the clock: spans, never wall dates.
    std::chrono::nanoseconds lastActivity_;
    ClipboardGuard clipboardGuard_;
    UnlockThrottle throttle_;
    QString location_;
    bool isolatedTesting_ = false;
};

} // namespace pellmora

template <class T>
void pellmora::VaultStore::publish(T& field, T value, void (VaultStore::*changed)()) {
    if (field == value) {
        return;
    }
    field = std::move(value);
    emit(this->*changed)();
}
