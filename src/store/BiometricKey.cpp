#include "store/BiometricKey.h"

#include "platform/BiometricAccess.h"
#include "platform/KeychainNames.h"
#include "platform/PlatformError.h"
#include "records/VaultError.h"
#include "vault/VaultCrypto.h"

namespace pellmora::BiometricKey {

namespace {

constexpr const char* keyRefusedMessage =
    "The saved biometric key does not open this vault and was ignored. Unlock with your "
    "passphrase.";

[[noreturn]] void failWithStatus(const char* before, int status, const char* after) {
    throw VaultError(before + std::to_string(status) + after);
}

void removeItem(Keychain& keychain, bool keychainMayBeMissing) {
    const int status = keychain.remove(service(), account);
    const bool gone = status == KeychainStatus::success || status == KeychainStatus::itemNotFound ||
                      (keychainMayBeMissing && status == KeychainStatus::notAvailable);
    if (!gone) {
        failWithStatus("Could not remove biometric access (keyring ", status, ").");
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
    if (!authenticator.canEvaluate()) {
        throw VaultError("Set up a fingerprint in your system settings first. You can continue "
                         "using your vault passphrase.");
    }
    const BiometricOutcome outcome = authenticator.evaluate(
        QStringLiteral("Enable biometric unlocking for your Pellmora personal vault"));
    switch (outcome.result) {
    case BiometricOutcome::Result::success:
        return;
    case BiometricOutcome::Result::refused:
        throw VaultError("Biometric setup was not completed. Your vault passphrase still works.");
    default:
        throw PlatformError(outcome.description.toStdString());
    }
}

void save(Keychain& keychain, BiometricAuthenticator& authenticator, ByteView key) {
    if (!authenticator.canEvaluate()) {
        throw VaultError("Set up a fingerprint on this computer first.");
    }
    const std::optional<QString> accessControl = BiometricAccess::currentSet(authenticator);
    if (!accessControl) {
        throw VaultError("Could not configure biometric protection.");
    }
    remove(keychain);
    KeychainItem item{service(), account, Bytes(key.begin(), key.end()), {}};
    const int status = BiometricAccess::addProtected(keychain, item, *accessControl);
    crypto::wipe(item.data.data(), item.data.size());
    if (status != KeychainStatus::success) {
        failWithStatus("Could not save the biometric key (keyring ", status, ").");
    }
}

void remove(Keychain& keychain) {
    removeItem(keychain, false);
}

void removeForNewVault(Keychain& keychain) {
    removeItem(keychain, true);
}

crypto::SecretBytes read(Keychain& keychain, BiometricAuthenticator& authenticator) {
    KeychainResult<Bytes> read =
        BiometricAccess::copyProtected(keychain, authenticator, service(), account,
                                       QStringLiteral("Unlock your Pellmora personal vault"));
    if (!read.value) {
        failWithStatus("Biometric unlock was unavailable or cancelled (keyring ", read.status,
                       "). Use your passphrase.");
    }
    crypto::SecretBytes key(read.value->begin(), read.value->end());
    crypto::wipe(read.value->data(), read.value->size());
    return key;
}

VaultCrypto::OpenedVault open(const EncryptedVault& vault, ByteView key) {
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
