#pragma once

#include "platform/Keychain.h"

namespace pellmora {

// The user's keychain on the Secret Service (gnome-keyring, KWallet): generic items named by
// service and account, stored in the user's default collection (never the session-only
// one), each carrying its service, account and extra attributes so that other
// applications' items are never matched. Every call answers a status from the
// KeychainStatus table; a missing Secret Service answers notAvailable, never a hang or a
// crash. Calls may come from any thread: they are serialised.
class SecretServiceKeychain final : public Keychain {
public:
    int add(const KeychainItem& item) override;
    KeychainResult<KeychainItem> copyMatching(const QString& service,
                                              const QString& account) override;
    int update(const QString& service, const QString& account, const Bytes& data) override;
    int remove(const QString& service, const QString& account) override;
};

} // namespace pellmora
