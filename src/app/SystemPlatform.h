#pragma once

#include "platform/BiometricAuthenticator.h"
#include "platform/Keychain.h"

#include <memory>

namespace pellmora {

// The keychain and the biometric sensor the application runs with. This is the one place
// to switch when the Secret Service keychain and the fprintd authenticator arrive: today
// the keychain lives in memory (nothing survives a restart, so biometric unlock and the
// paired desktop are forgotten on quit) and the sensor reports that there is none.
struct SystemPlatform {
    std::unique_ptr<Keychain> keychain;
    std::unique_ptr<BiometricAuthenticator> authenticator;

    static SystemPlatform make();
};

} // namespace pellmora
