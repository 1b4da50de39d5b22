// Other apps' plain-text exports: importing one with a summary for the screen, and leaving
// with the vault's logins in their layouts.
#include "background/Background.h"
#include "crypto/SecureRandom.h"
#include "files/AtomicFile.h"
#include "store/StoreSupport.h"
#include "vault/VaultCrypto.h"

#include <QFile>

namespace pellmora {

QCoro::Task<imports::ImportSummary>
VaultStore::importExport(std::shared_ptr<const imports::ImportedLogins> read) {
    // New ids, as for a backup; each login keeps what its notes hold beside it, so the
    // summary counts the added logins' values only.
    auto incoming = std::make_shared<imports::ImportedLogins>();
    incoming->format = read->format;
    incoming->logins = read->logins;
    for (PasswordEntry& login : incoming->logins) {
        login.id = crypto::randomUUID(crypto::LetterCase::upper);
    }
    incoming->keptInNotes = read->keptInNotes;
    incoming->skipped = read->skipped;
    QCoro::Task<ImportPlan> importing = commitImport(incoming->logins);
    ImportPlan plan = co_await std::move(importing);
    const imports::ImportSummary summary = imports::summarize(*incoming, plan);
    imports::wipeLogins(plan.additions);
    co_return summary;
}

QCoro::Task<bool> VaultStore::exportPlainText(imports::PlainTextFormat format, QString path,
                                              QString passphrase) {
    if (!isOpen() || busy_) {
        co_return false;
    }
    SessionGuard guard(this, SessionGuard::Busy::yes);
    setMessage(QString());
    // The passphrase is checked as an unlock would: derived with the vault's salt, on the
    // pool, and compared with the open vault's key.
    std::string secret = passphrase.toStdString();
    Background<bool> checking =
        inBackground([secret, salt = vault_->salt(), vaultKey = keyCopy()]() mutable {
            const bool same = VaultCrypto::isPassphraseOf(secret, salt, vaultKey);
            crypto::wipe(secret);
            return same;
        });
    Outcome<bool> checked = co_await checking;
    crypto::wipe(secret);
    if (!guard.open()) {
        co_return false; // locked meanwhile: nothing is written, nothing said
    }
    if (!checked.value || !*checked.value) {
        setMessage(checked.value ? tr("The vault passphrase is incorrect.") : checked.error);
        co_return false;
    }
    touch();
    Background<Done> writing =
        inBackground([format, logins = entries_, file = QFile::encodeName(path).toStdString()] {
            const crypto::SecretBytes text = imports::writePlainText(*logins, format);
            files::writeAtomically(file, text);
        });
    Outcome<Done> written = co_await writing;
    if (!guard.present()) {
        co_return false;
    }
    if (!written.value) {
        if (guard.alive()) {
            setMessage(written.error);
        }
        co_return false;
    }
    co_return true;
}

} // namespace pellmora
