#pragma once

#include "crypto/Bytes.h"
#include "crypto/Wipe.h"
#include "platform/BiometricAuthenticator.h"
#include "platform/Keychain.h"
#include "vault/EncryptedVault.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultPayload.h"

#include <QString>

// The biometric copy of the vault key: one keychain item, released only after a biometric
// check with the biometrics enrolled when it was stored. Failures are VaultErrors with
// the user's sentence, or PlatformErrors with the prompt's own description.
namespace pellmora::BiometricKey {

// "<bundle identifier>.vault-key", or "Pellmora.vault-key" without a bundle identifier.
QString service();
inline const QString account = QStringLiteral("personal");

// The name of the biometric check in sentences: "fingerprint", the one kind fprintd reads.
QString displayName(BiometricAuthenticator& authenticator);

// Asks the user to authenticate before the feature is turned on. Blocks while the prompt
// is shown.
void authenticateEnrollment(BiometricAuthenticator& authenticator);

// Stores the key, replacing any earlier item.
void save(Keychain& keychain, BiometricAuthenticator& authenticator, ByteView key);

// Deletes the item; succeeds when there is none.
void remove(Keychain& keychain);

// The same when a new vault is created: a keychain that is not there at all (no Secret
// Service on the session) cannot hold an old key either, so that is no failure here.
void removeForNewVault(Keychain& keychain);

// Prompts, then gives the stored key. Blocks while the prompt is shown.
crypto::SecretBytes read(Keychain& keychain, BiometricAuthenticator& authenticator);

// Opens the vault with a key that `read` gave. Any program of the user can write the item,
// so the key is only taken when it opens this very vault; otherwise it is refused with its
// own sentence, and the caller drops it.
VaultCrypto::OpenedVault open(const EncryptedVault& vault, ByteView key);

} // namespace pellmora::BiometricKey
