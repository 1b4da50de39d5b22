#pragma once

#include <QString>
#include <QUuid>

// The keychain services of this application, derived from the build settings in this one
// place, so that two builds with other identifiers never see each other's items.
namespace pellmora::KeychainNames {

// The biometric copy of the vault key: "<bundle identifier>.vault-key", or
// "Pellmora.vault-key" without a bundle identifier.
QString vaultKey();

// The paired desktop: "<identifier prefix>personal-sync.<bundle identifier>", with
// "development" in place of a missing bundle identifier.
QString pairing();

// A throw-away item of the storage self-check: "<identifier prefix>keychain-check.<UUID>",
// the UUID in upper-case canonical text.
QString probe(const QUuid& id);

// A service of isolated test mode: "<identifier prefix>isolated-ui-test." before the
// service's own name, a namespace no service of a real vault starts with.
QString isolated(const QString& service);

// The Secret Service schema every item of ours carries.
QString schema();

} // namespace pellmora::KeychainNames
