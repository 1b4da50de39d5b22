/*
 * Keeps the vault key as one keychain item behind a biometric check, and checks a key read back
 * against the vault before it is used. save confirms that a fingerprint can be evaluated and
 * builds access control from the biometrics enrolled now, then replaces any older item. read
 * prompts and copies the key out, wiping the keychain's buffer. Keychain status codes go into
 * failure sentences as %1, and removal treats an absent item as done.
 */
#include "store/BiometricKey.h"

#include "platform/BiometricAccess.h"
#include "platform/KeychainNames.h"
#include "platform/PlatformError.h"
#include "records/VaultError.h"
#include "vault/VaultCrypto.h"

#include <QCoreApplication>

namespace pellmora::BiometricKey {

namespace {

// Both refusals in open give this sentence: a key of the wrong length and a key the vault rejects.
constexpr const char* keyRefusedMessage = QT_TRANSLATE_NOOP(
    "pellmora::core",
    "The saved biometric key does not open this vault and was ignored. Unlock with your "
    "passphrase.");

// `pattern` with the keychain's status as %1.
[[noreturn]] void failWithStatus(const char* pattern, int status) {
    // The status is the sentence's only argument, so status 5 reads as "keyring 5".
    throw VaultError(pattern, {std::to_string(status)});
}

void removeItem(Keychain& keychain, bool keychainMayBeMissing) {
    const int status = keychain.remove(service(), account);
    // Success and item-not-found both leave no item. notAvailable counts as gone only when the
    // caller allows a missing keychain.
    const bool gone = status == KeychainStatus::success || status == KeychainStatus::itemNotFound ||
                      (keychainMayBeMissing && status == KeychainStatus::notAvailable);
    if (!gone) {
        failWithStatus(
            QT_TRANSLATE_NOOP("pellmora::core", "Could not remove biometric access (keyring %1)."),
            status);
    }
}

} // namespace

QString service() {
    return KeychainNames::vaultKey();
}

// fprintd reads fingerprints only, whatever the sensor.
QString displayName(BiometricAuthenticator&) {
    return QStringLiteral("fingerprint");
}

void authenticateEnrollment(BiometricAuthenticator& authenticator) {
    // Checked before prompting, so the user gets a setup hint instead of a prompt.
    if (!authenticator.canEvaluate()) {
        throw VaultError(QT_TRANSLATE_NOOP(
            "pellmora::core",
            "Set up a fingerprint in your system settings first. You can continue "
            "using your vault passphrase."));
    }
    const BiometricOutcome outcome = authenticator.evaluate(QCoreApplication::translate(
        text::coreContext,
        QT_TRANSLATE_NOOP("pellmora::core",
                          "Enable biometric unlocking for your Pellmora personal vault")));
    switch (outcome.result) {
    case BiometricOutcome::Result::success:
        return;
    case BiometricOutcome::Result::refused:
        throw VaultError(QT_TRANSLATE_NOOP(
            "pellmora::core",
            "Biometric setup was not completed. Your vault passphrase still works."));
    // Any other result throws a PlatformError carrying the prompt's own description instead of one
    // of the sentences here.
    default:
        throw PlatformError(outcome.description.toStdString());
    }
}

void save(Keychain& keychain, BiometricAuthenticator& authenticator, ByteView key) {
    if (!authenticator.canEvaluate()) {
        throw VaultError(
            QT_TRANSLATE_NOOP("pellmora::core", "Set up a fingerprint on this computer first."));
    }
    // No value means access control could not be built; nothing has been removed yet at this
    // point.
    const std::optional<QString> accessControl = BiometricAccess::currentSet(authenticator);
    if (!accessControl) {
        throw VaultError(
            QT_TRANSLATE_NOOP("pellmora::core", "Could not configure biometric protection."));
    }
    // The old item goes first, and a removal failure throws before the new key is written.
    remove(keychain);
    KeychainItem item{service(), account, Bytes(key.begin(), key.end()), {}};
    const int status = BiometricAccess::addProtected(keychain, item, *accessControl);
    // The item's copy of the key is wiped whatever the status, before any failure is thrown.
    crypto::wipe(item.data.data(), item.data.size());
    if (status != KeychainStatus::success) {
        failWithStatus(
            QT_TRANSLATE_NOOP("pellmora::core", "Could not save the biometric key (keyring %1)."),
            status);
    }
}

void remove(Keychain& keychain) {
    removeItem(keychain, false);
}

void removeForNewVault(Keychain& keychain) {
    removeItem(keychain, true);
}

crypto::SecretBytes read(Keychain& keychain, BiometricAuthenticator& authenticator) {
    KeychainResult<Bytes> read = BiometricAccess::copyProtected(
        keychain, authenticator, service(), account,
        QCoreApplication::translate(
            text::coreContext,
            QT_TRANSLATE_NOOP("pellmora::core", "Unlock your Pellmora personal vault")));
    // Without a value, the keychain status is reported and the user is pointed to the passphrase.
    if (!read.value) {
        failWithStatus(QT_TRANSLATE_NOOP("pellmora::core",
                                         "Biometric unlock was unavailable or cancelled (keyring "
                                         "%1). Use your passphrase."),
                       read.status);
    }
    crypto::SecretBytes key(read.value->begin(), read.value->end());
    crypto::wipe(read.value->data(), read.value->size());
    return key;
}

VaultCrypto::OpenedVault open(const EncryptedVault& vault, ByteView key) {
    // A key of the wrong length is refused without being tried.
    if (key.size() != VaultCrypto::keyLength) {
        throw VaultError(keyRefusedMessage);
    }
    try {
        return VaultCrypto::openVault(vault, key);
    } catch (const VaultCrypto::KeyRefused&) {
        throw VaultError(keyRefusedMessage);
    }
}

} // namespace pellmora::BiometricKey
