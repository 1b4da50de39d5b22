#pragma once

#include "platform/BiometricAuthenticator.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"
#include "store/VaultStore.h"

#include <QString>
#include <QTemporaryDir>

namespace pellmora::testing {

// The passphrase of the tests' vaults.
inline const QString passphrase = QStringLiteral("correct horse battery staple");

// Real facilities a test puts in place of the in-memory ones; those left null stay in memory.
struct RealFacilities {
    Keychain* keychain = nullptr;
    BiometricAuthenticator* authenticator = nullptr;
    Clipboard* clipboard = nullptr;
    Clock* clock = nullptr;
};

// Everything a store needs from the desktop, in memory: user defaults, keychain,
// fingerprint reader, clipboard and a clock that moves only when told. The vault lives
// under "data" in a private temporary folder, or in a data folder the caller names.
class MemoryPlatform {
public:
    MemoryPlatform();
    explicit MemoryPlatform(const QString& dataFolder);

    // What a store is built on: the facilities above, with `real` ones in their place.
    StorePlatform storePlatform(RealFacilities real = {});

    QTemporaryDir folder;
    PlatformPaths paths;
    MemoryUserDefaults defaults;
    MemoryKeychain keychain;
    MemoryAuthenticator authenticator;
    MemoryClipboard clipboard;
    ManualClock clock;
    LaunchOptions launch;
};

} // namespace pellmora::testing
