// Backups: files opened with the application, previewing, importing and exporting.
#include "platform/Background.h"
#include "store/StoreSupport.h"
#include "vault/Random.h"
#include "vault/VaultCrypto.h"

namespace pellmora {

void VaultStore::receiveBackup(const QString& address) {
    try {
        BackupSelection selection = BackupSelection::read(address.toStdString());
        publish(pendingBackup_, std::optional<BackupSelection>(std::move(selection)),
                &VaultStore::pendingBackupChanged);
        setMessage(QString());
        publish(showImport_, unlocked_, &VaultStore::showImportChanged);
    } catch (const std::exception& error) {
        setMessage(QStringLiteral("Could not open the encrypted backup. ") +
                   store::describe(error));
    }
}

QCoro::Task<std::optional<std::vector<PasswordEntry>>>
VaultStore::previewBackup(Bytes data, QString passphrase) {
    if (!unlocked_ || busy_) {
        co_return std::nullopt;
    }
    QPointer<VaultStore> self(this);
    BusyScope busy(this);
    setMessage(QString());
    const QUuid start = session_;
    std::string secret = passphrase.toStdString();
    QFuture<Outcome<std::vector<PasswordEntry>>> running =
        inBackground([data = std::move(data), secret]() mutable {
            const EncryptedVault backup = VaultCrypto::decode(data, true);
            const crypto::SecretBytes key = VaultCrypto::derive(secret, backup.salt);
            crypto::wipe(secret);
            return VaultCrypto::openBackup(backup, key);
        });
    Outcome<std::vector<PasswordEntry>> logins = co_await running;
    crypto::wipe(secret);
    if (!self || session_ != start) {
        co_return std::nullopt;
    }
    if (!logins.value) {
        setMessage(logins.error);
        co_return std::nullopt;
    }
    if (!unlocked_) {
        co_return std::nullopt;
    }
    touch();
    co_return std::move(logins.value);
}

ImportPlan VaultStore::applyImport(const std::vector<PasswordEntry>& incoming) {
    // Backup identifiers are never reused, so imported logins cannot collide with ours.
    std::vector<PasswordEntry> renamed = incoming;
    for (PasswordEntry& entry : renamed) {
        entry.id = randomUUID(LetterCase::upper);
    }
    ImportPlan plan(entries_, renamed);
    std::vector<PasswordEntry> list = entries_;
    list.insert(list.end(), plan.additions.begin(), plan.additions.end());
    commit(list);
    return plan;
}

QCoro::Task<std::optional<Bytes>> VaultStore::exportBackup(QString passphrase) {
    if (!unlocked_ || busy_) {
        co_return std::nullopt;
    }
    QPointer<VaultStore> self(this);
    BusyScope busy(this);
    setMessage(QString());
    const QUuid start = session_;
    std::string secret = passphrase.toStdString();
    QFuture<Outcome<Bytes>> running = inBackground([logins = entries_, secret]() mutable {
        const Bytes salt = VaultCrypto::random(VaultCrypto::saltLength);
        const crypto::SecretBytes key = VaultCrypto::derive(secret, salt);
        crypto::wipe(secret);
        const std::string text =
            VaultCrypto::encode(VaultCrypto::seal(logins, key, salt, std::nullopt));
        return Bytes(text.begin(), text.end());
    });
    Outcome<Bytes> file = co_await running;
    crypto::wipe(secret);
    if (!self || session_ != start) {
        co_return std::nullopt;
    }
    if (!file.value) {
        setMessage(file.error);
        co_return std::nullopt;
    }
    if (!unlocked_) {
        co_return std::nullopt;
    }
    touch();
    co_return std::move(file.value);
}

} // namespace pellmora
