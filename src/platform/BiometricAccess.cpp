#include "platform/BiometricAccess.h"

#include <QCryptographicHash>

namespace pellmora::BiometricAccess {

namespace {

const QString enrolmentAttribute = QStringLiteral("biometric-enrolment");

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

int copyProtected(Keychain& keychain, BiometricAuthenticator& authenticator, const QString& service,
                  const QString& account, const QString& reason, Bytes& data) {
    const int prompt = statusOf(authenticator.evaluate(reason));
    if (prompt != KeychainStatus::success) {
        return prompt;
    }
    KeychainItem item;
    const int status = keychain.copyMatching(service, account, item);
    if (status != KeychainStatus::success) {
        return status;
    }
    const std::optional<QString> enrolled = currentSet(authenticator);
    if (!enrolled || item.attributes.value(enrolmentAttribute) != *enrolled) {
        return KeychainStatus::authFailed;
    }
    data = std::move(item.data);
    return KeychainStatus::success;
}

} // namespace pellmora::BiometricAccess
