#pragma once

#include "platform/BiometricAuthenticator.h"
#include "platform/Keychain.h"

#include <optional>

// Keychain items released only after a successful biometric check, and only while the
// enrolled biometrics are the ones recorded when the item was stored: the item carries a
// digest of that enrolment, and a changed enrolment makes every read fail.
namespace pellmora::BiometricAccess {

// The access control for a new item: the digest of the current enrolment, or nothing
// when the enrolment cannot be read.
std::optional<QString> currentSet(BiometricAuthenticator& authenticator);

// Adds the item bound to `accessControl` (from currentSet).
int addProtected(Keychain& keychain, KeychainItem item, const QString& accessControl);

// Prompts with `reason`, then reads the item's data; a refusal, a cancelled prompt or a
// changed enrolment answer a failure status and no data.
KeychainResult<Bytes> copyProtected(Keychain& keychain, BiometricAuthenticator& authenticator,
                                    const QString& service, const QString& account,
                                    const QString& reason);

} // namespace pellmora::BiometricAccess
