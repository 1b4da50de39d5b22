#pragma once

#include "platform/Keychain.h"

// The keychain of isolated test mode: every service goes under a namespace of its own
// (KeychainNames::isolated), so a test session can add, replace and remove items freely
// and never reach the items of the user's real vault.
namespace pellmora {

class IsolatedKeychain final : public Keychain {
public:
    explicit IsolatedKeychain(Keychain& keychain)
        : keychain_(keychain) {}

    int add(const KeychainItem& item) override;
    KeychainResult<KeychainItem> copyMatching(const QString& service,
                                              const QString& account) override;
    int update(const QString& service, const QString& account, const Bytes& data) override;
    int remove(const QString& service, const QString& account) override;

private:
    Keychain& keychain_;
};

} // namespace pellmora
