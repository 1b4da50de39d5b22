#pragma once

#include "platform/BiometricAuthenticator.h"
#include "platform/Keychain.h"

#include <memory>

namespace pellmora {

// The keychain and the biometric sensor the application runs with: the user's Secret
// Service keychain and the fingerprint reader behind fprintd.
struct SystemPlatform {
    std::unique_ptr<Keychain> keychain;
    std::unique_ptr<BiometricAuthenticator> authenticator;

    static SystemPlatform make();
};

} // namespace pellmora
