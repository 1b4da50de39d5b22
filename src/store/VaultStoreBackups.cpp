// Backups: files opened with the application, previewing, importing and exporting.
#include "background/Background.h"
#include "crypto/SecureRandom.h"
#include "store/StoreSupport.h"
#include "vault/VaultCrypto.h"

namespace pellmora {

// A backup task's result back on the main thread: given only while the same unlock period
// lasts and the vault is open; a failure goes to `message`, a result after a lock nowhere.
template <class T>
std::optional<T> VaultStore::deliverBackupResult(Outcome<T>& outcome, const SessionGuard& guard) {
    if (!guard.alive()) {
        return std::nullopt;
    }
    if (!outcome.value) {
        setMessage(outcome.error);
        return std::nullopt;
    }
    if (!unlocked_) {
        return std::nullopt;
    }
    touch();
    return std::move(outcome.value);
}

QCoro::Task<QString> VaultStore::chooseBackup(QString address) {
    SessionGuard guard(this, SessionGuard::Busy::yes);
    Background<BackupSelection> reading = PendingBackup::read(address);
    Outcome<BackupSelection> selection = co_await reading;
    if (!guard.present()) {
        co_return QString();
    }
    if (!selection.value) {
        co_return selection.error;
    }
    pendingBackup_.set(std::move(*selection.value));
    publish(showImport_, unlocked_, &VaultStore::showImportChanged);
    co_return QString();
}

QCoro::Task<> VaultStore::receiveBackup(QString address) {
    const SessionGuard guard(this);
    QCoro::Task<QString> choosing = chooseBackup(std::move(address));
    const QString failure = co_await std::move(choosing);
    if (!guard.present()) {
        co_return;
    }
    setMessage(failure.isEmpty() ? QString()
                                 : tr("Could not open the encrypted backup. %1").arg(failure));
}

QCoro::Task<std::optional<std::vector<PasswordEntry>>>
VaultStore::previewBackup(Bytes data, QString passphrase) {
    return previewEnvelope(
        [data = std::move(data)] {
            return std::make_shared<const EncryptedVault>(VaultCrypto::decode(data, true));
        },
        std::move(passphrase));
}

QCoro::Task<std::optional<std::vector<PasswordEntry>>>
VaultStore::previewBackup(const BackupSelection& selection, QString passphrase) {
    if (!selection.envelope()) {
        return previewBackup(selection.data, std::move(passphrase)); // its own error, reported
    }
    return previewEnvelope([envelope = selection.envelope()] { return envelope; },
                           std::move(passphrase));
}

// `envelope` gives the backup's envelope on the pool (decoding it there when needed).
QCoro::Task<std::optional<std::vector<PasswordEntry>>>
VaultStore::previewEnvelope(std::function<std::shared_ptr<const EncryptedVault>()> envelope,
                            QString passphrase) {
    if (!unlocked_ || busy_) {
        co_return std::nullopt;
    }
    SessionGuard guard(this, SessionGuard::Busy::yes);
    setMessage(QString());
    std::string secret = passphrase.toStdString();
    Background<std::vector<PasswordEntry>> running =
        inBackground([envelope = std::move(envelope), secret]() mutable {
            const std::shared_ptr<const EncryptedVault> backup = envelope();
            const crypto::SecretBytes key = VaultCrypto::derive(secret, backup->salt);
            crypto::wipe(secret);
            return VaultCrypto::openBackup(*backup, key);
        });
    Outcome<std::vector<PasswordEntry>> logins = co_await running;
    crypto::wipe(secret);
    co_return deliverBackupResult(logins, guard);
}

QCoro::Task<ImportPlan> VaultStore::applyImport(std::vector<PasswordEntry> incoming) {
    // Backup identifiers are never reused, so imported logins cannot collide with ours.
    for (PasswordEntry& entry : incoming) {
        entry.id = crypto::randomUUID(crypto::LetterCase::upper);
    }
    return commitImport(std::move(incoming));
}

QCoro::Task<ImportPlan> VaultStore::commitImport(std::vector<PasswordEntry> incoming) {
    // The plan is made against the logins as they are when the import's turn comes.
    auto plan = std::make_shared<std::optional<ImportPlan>>();
    QCoro::Task<OpenVault::State> importing = commitChange(
        [incoming = std::move(incoming), plan](const NormalizedHistory& history,
                                               const std::vector<PasswordEntry>& shown) {
            ImportPlan made(shown, incoming);
            std::vector<PasswordEntry> list = shown;
            list.insert(list.end(), made.additions.begin(), made.additions.end());
            NormalizedHistory next = history.reconciling(list);
            *plan = std::move(made);
            return std::optional(std::move(next));
        });
    co_await std::move(importing);
    co_return std::move(**plan);
}

QCoro::Task<std::optional<Bytes>> VaultStore::exportBackup(QString passphrase) {
    if (!unlocked_ || busy_) {
        co_return std::nullopt;
    }
    SessionGuard guard(this, SessionGuard::Busy::yes);
    setMessage(QString());
    std::string secret = passphrase.toStdString();
    Background<Bytes> running = inBackground([logins = entries_, secret]() mutable {
        // Only an unlocked vault is exported, and an unlocked vault has its logins.
        const Bytes salt = crypto::randomBytes(VaultCrypto::saltLength);
        const crypto::SecretBytes key = VaultCrypto::derive(secret, salt);
        crypto::wipe(secret);
        const std::string text =
            VaultCrypto::encode(VaultCrypto::seal(*logins, key, salt, std::nullopt));
        return Bytes(text.begin(), text.end());
    });
    Outcome<Bytes> file = co_await running;
    crypto::wipe(secret);
    co_return deliverBackupResult(file, guard);
}

} // namespace pellmora
