// Start-up, passphrase unlock and create with throttling, writing the vault file, locking
// and the idle lock.
#include "background/Background.h"
#include "crypto/SecureRandom.h"
#include "files/ContentDigest.h"
#include "platform/IsolatedKeychain.h"
#include "platform/VaultFile.h"
#include "store/BiometricKey.h"
#include "store/QtText.h"
#include "store/StoreSupport.h"
#include "vault/VaultCrypto.h"

#include <QDir>
#include <algorithm>

namespace pellmora {

namespace {

QString vaultLocation(const StorePlatform& platform, bool isolated) {
    if (isolated) {
        const QString folder =
            QStringLiteral("VaultUITest-") + qt(crypto::randomUUID(crypto::LetterCase::upper));
        return QDir(platform.paths.temporary)
            .filePath(folder + QStringLiteral("/personal-vault.json"));
    }
    if (platform.launch.vaultPath) {
        return *platform.launch.vaultPath;
    }
    return QDir(platform.paths.applicationSupport)
        .filePath(QStringLiteral("Pellmora/personal-vault.json"));
}

// The platform with `keychain` in place of its own.
StorePlatform withKeychain(const StorePlatform& platform, Keychain& keychain) {
    return {platform.defaults, keychain,       platform.authenticator, platform.clipboard,
            platform.clock,    platform.paths, platform.launch};
}

} // namespace

VaultStore::VaultStore(StorePlatform platform, QObject* parent)
    : QObject(parent)
    , isolatedKeychain_(platform.launch.isolated()
                            ? std::make_unique<IsolatedKeychain>(platform.keychain)
                            : nullptr)
    , platform_(isolatedKeychain_ ? withKeychain(platform, *isolatedKeychain_)
                                  : std::move(platform))
    , sync_(platform_.keychain)
    , lastActivity_(platform_.clock.sinceBoot())
    , clipboardGuard_(platform_.clipboard, platform_.clock, clipboardLifetime)
    , throttle_(platform_.clock) {
    connect(&pendingBackup_, &PendingBackup::changed, this, &VaultStore::pendingBackupChanged);
    connect(&sync_, &SyncSession::busyChanged, this, &VaultStore::syncBusyChanged);
    connect(&sync_, &SyncSession::statusChanged, this, &VaultStore::syncStatusChanged);
    connect(&sync_, &SyncSession::desktopChanged, this, &VaultStore::syncDesktopChanged);
    connect(&sync_, &SyncSession::conflictsChanged, this, &VaultStore::syncConflictsChanged);
    isolatedTesting_ = platform_.launch.isolated();
    readBiometricSettings();
    location_ = vaultLocation(platform_, isolatedTesting_);
    // A save cut short by a crash leaves its temporary copy of the vault behind.
    VaultFile::removeLeftovers(location_);
    exists_ = VaultFile::itemExists(location_);
    if (isolatedTesting_ && platform_.launch.testBackup) {
        pendingBackup_.preset(*platform_.launch.testBackup);
    }
    checkBiometricReader();
}

VaultStore::~VaultStore() {
    wipeKey();
}

void VaultStore::setShowImport(bool shown) {
    publish(showImport_, shown, &VaultStore::showImportChanged);
}

void VaultStore::clearPendingBackup() {
    pendingBackup_.clear();
}

// Reads what an interrupted save left behind away, then the vault's envelope, and notes
// the digest of the bytes read: a later save tells from it whether another program has
// written the file since. Runs on the pool: the file may be up to 40 MiB.
void VaultStore::readEnvelope(const QString& location, Opened& into) {
    VaultFile::removeLeftovers(location);
    const Bytes bytes = VaultFile::read(location, VaultCrypto::inputLimit);
    into.file = files::contentDigest(bytes);
    into.envelope = VaultCrypto::decode(bytes);
}

QCoro::Task<> VaultStore::unlock(QString passphrase, bool create) {
    if (busy_) {
        co_return;
    }
    if (const std::chrono::seconds wait = unlockWait(); wait.count() > 0) {
        setMessage(
            tr("Wait %n second(s) before trying again.", nullptr, static_cast<int>(wait.count())));
        co_return;
    }
    SessionGuard guard(this, SessionGuard::Busy::yes);
    setMessage(QString());
    std::string secret = passphrase.toStdString();
    try {
        Bytes salt;
        if (create) {
            refuseExistingVault();
            salt = crypto::randomBytes(VaultCrypto::saltLength);
        }
        Background<Opened> running = inBackground(
            [secret, salt, create, location = location_, &keychain = platform_.keychain]() mutable {
                Opened result;
                if (!create) {
                    readEnvelope(location, result);
                }
                result.key = VaultCrypto::derive(secret, create ? salt : result.envelope.salt);
                crypto::wipe(secret);
                if (create) {
                    createVault(location, keychain, salt, result);
                } else {
                    result.vault = VaultCrypto::openVault(result.envelope, result.key);
                }
                return result;
            });
        Outcome<Opened> opened = co_await running;
        crypto::wipe(secret);
        if (!guard.alive()) {
            co_return; // locked meanwhile: the result belongs to nobody
        }
        Opened value;
        try {
            value = takeOrRethrow(opened);
        } catch (const VaultFile::AlreadyExists&) {
            vaultAppeared();
        }
        if (create) {
            startBiometricsAfresh();
        }
        applyOpened(std::move(value));
        publish(exists_, true, &VaultStore::existsChanged);
        throttle_.succeeded();
        touch();
        // The vault is usable while the keyring is read: other work may start meanwhile.
        guard.endBusy();
        QCoro::Task<> pairing = loadSyncPairing();
        co_await std::move(pairing);
        if (guard.alive()) {
            offerBiometricsIfNeeded();
        }
    } catch (const std::exception& error) {
        crypto::wipe(secret);
        if (guard.alive()) {
            recordFailure(store::describe(error));
        }
    }
}

std::chrono::seconds VaultStore::unlockWait() const {
    return throttle_.wait();
}

void VaultStore::recordFailure(const QString& description) {
    throttle_.failed();
    setMessage(description);
}

// The state of an open vault, in the order screens may rely on; from then on the file is
// watched for other programs' changes and its conflict copies are counted.
void VaultStore::applyOpened(Opened opened) {
    setKey(opened.key);
    vault_ = std::make_shared<OpenVault>(location_, opened.envelope.salt,
                                         std::move(opened.vault.entries),
                                         std::move(opened.vault.history), opened.file);
    publish(entries_, vault_->state().entries, &VaultStore::entriesChanged);
    sync_.setConflicts(static_cast<int>(vault_->state().conflicts));
    publish(unlocked_, true, &VaultStore::unlockedChanged);
    publish(showImport_, pendingBackup_.waiting(), &VaultStore::showImportChanged);
    watchVault();
}

// Never overwrites a vault: the file is only ever created, and anything found at the
// location (written by another process after start-up) turns this create into a refusal.
void VaultStore::refuseExistingVault() {
    if (exists_ || VaultFile::itemExists(location_)) {
        vaultAppeared();
    }
}

// A new, empty vault written where none is, on the pool, under the file's lock. Checked
// again here: another process may have written a vault meanwhile, and its biometric key
// must survive a refused create.
void VaultStore::createVault(const QString& location, Keychain& keychain, ByteView salt,
                             Opened& into) {
    into.envelope = VaultCrypto::seal({}, into.key, salt, std::nullopt);
    VaultFile::Locked file(location);
    if (VaultFile::itemExists(location)) {
        throw VaultFile::AlreadyExists(
            QT_TRANSLATE_NOOP("pellmora::core", "A vault already exists on this device."));
    }
    BiometricKey::removeForNewVault(keychain);
    const std::string text = VaultCrypto::encode(into.envelope);
    file.create(asBytes(text));
    into.file = files::contentDigest(asBytes(text));
    file.release();
}

// The screen offers to unlock the vault that is there now.
void VaultStore::vaultAppeared() {
    publish(exists_, true, &VaultStore::existsChanged);
    throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "A vault already exists on this device."));
}

void VaultStore::setKey(ByteView key) {
    if (key.size() != keyLength) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Invalid vault key."));
    }
    std::copy(key.begin(), key.end(), keyStorage_.data());
    hasKey_ = true;
}

void VaultStore::wipeKey() {
    crypto::wipe(keyStorage_.data(), keyLength);
    hasKey_ = false;
}

ByteView VaultStore::key() const {
    return hasKey_ ? ByteView(keyStorage_.data(), keyLength) : ByteView();
}

crypto::SecretBytes VaultStore::keyCopy() const {
    const ByteView current = key();
    return crypto::SecretBytes(current.begin(), current.end());
}

bool VaultStore::isOpen() const {
    return unlocked_ && hasKey_ && vault_ != nullptr;
}

void VaultStore::lock() {
    session_ = QUuid::createUuid();
    sync_.reset();
    wipeKey();
    stopWatchingVault();
    vault_.reset(); // edits still being written keep it until they land
    publish(entries_, std::shared_ptr<const std::vector<PasswordEntry>>(),
            &VaultStore::entriesChanged);
    publish(unlocked_, false, &VaultStore::unlockedChanged);
    publish(showImport_, false, &VaultStore::showImportChanged);
    publish(offerBiometrics_, false, &VaultStore::offerBiometricsChanged);
    clearClipboard();
    checkBiometricReader(); // a reader may have come or gone while unlocked
    // Once the screens have dropped what they showed, the main thread's dead stack frames
    // go too.
    QMetaObject::invokeMethod(
        this, [] { crypto::burnStack(256 * 1024); }, Qt::QueuedConnection);
}

void VaultStore::touch() {
    lastActivity_ = platform_.clock.sinceBoot();
}

void VaultStore::checkIdle() {
    if (unlocked_ && platform_.clock.sinceBoot() - lastActivity_ >= idleLimit) {
        lock();
    }
}

} // namespace pellmora
