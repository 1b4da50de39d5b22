/*
 * Ties keychain items to the biometric enrolment they were stored under. addProtected tags an item
 * with the given enrolment value. copyProtected asks for a biometric check and reads the item. It
 * hands the data back only when the tag equals currentSet at that moment, and wipes it otherwise.
 */
#include "platform/BiometricAccess.h"

#include "crypto/Wipe.h"

#include <QCryptographicHash>

namespace pellmora::BiometricAccess {

namespace {

const QString enrolmentAttribute = QStringLiteral("biometric-enrolment");

// Any result other than success or refused counts as the user cancelling.
int statusOf(const BiometricOutcome& outcome) {
    switch (outcome.result) {
    case BiometricOutcome::Result::success:
        return KeychainStatus::success;
    case BiometricOutcome::Result::refused:
        return KeychainStatus::authFailed;
    default:
        return KeychainStatus::userCanceled;
    }
}

} // namespace

// The SHA-256 of the enrolment bytes as 64 hex characters, or nothing when the authenticator
// reports none.
std::optional<QString> currentSet(BiometricAuthenticator& authenticator) {
    const std::optional<QByteArray> enrolment = authenticator.enrolment();
    if (!enrolment) {
        return std::nullopt;
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(*enrolment, QCryptographicHash::Sha256).toHex());
}

int addProtected(Keychain& keychain, KeychainItem item, const QString& accessControl) {
    item.attributes.insert(enrolmentAttribute, accessControl);
    return keychain.add(item);
}

KeychainResult<Bytes> copyProtected(Keychain& keychain, BiometricAuthenticator& authenticator,
                                    const QString& service, const QString& account,
                                    const QString& reason) {
    // The prompt comes first, so a cancelled or refused check never reads the keychain.
    const int prompt = statusOf(authenticator.evaluate(reason));
    if (prompt != KeychainStatus::success) {
        return {prompt, std::nullopt};
    }
    KeychainResult<KeychainItem> read = keychain.copyMatching(service, account);
    if (!read.value) {
        return {read.status, std::nullopt};
    }
    const std::optional<QString> enrolled = currentSet(authenticator);
    if (!enrolled || read.value->attributes.value(enrolmentAttribute) != *enrolled) {
        crypto::wipe(read.value->data.data(), read.value->data.size());
        return {KeychainStatus::authFailed, std::nullopt};
    }
    return {KeychainStatus::success, std::move(read.value->data)};
}

} // namespace pellmora::BiometricAccess
