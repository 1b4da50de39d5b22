/*
 * Builds each keychain service name from two build-time strings, the bundle identifier and the
 * identifier prefix, so builds with different identifiers get different names.
 */
#include "platform/KeychainNames.h"

#include "BuildSettings.h"

namespace pellmora::KeychainNames {

namespace {

// An empty bundle identifier yields `fallback`, so vaultKey never starts with a bare dot and
// pairing never ends with one.
QString bundleOr(const char* fallback) {
    const QString bundle = QString::fromUtf8(build::bundleIdentifier);
    return bundle.isEmpty() ? QString::fromUtf8(fallback) : bundle;
}

QString prefix() {
    return QString::fromUtf8(build::identifierPrefix);
}

} // namespace

QString vaultKey() {
    return bundleOr("Pellmora") + QStringLiteral(".vault-key");
}

QString pairing() {
    return prefix() + QStringLiteral("personal-sync.") + bundleOr("development");
}

QString probe(const QUuid& id) {
    return prefix() + QStringLiteral("keychain-check.") +
           id.toString(QUuid::WithoutBraces).toUpper();
}

QString isolated(const QString& service) {
    return prefix() + QStringLiteral("isolated-ui-test.") + service;
}

QString schema() {
    return prefix() + QStringLiteral("Keychain");
}

} // namespace pellmora::KeychainNames
