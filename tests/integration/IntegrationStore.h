#pragma once

#include "platform/BiometricAuthenticator.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"
#include "store/VaultStore.h"

#include <QTemporaryDir>
#include <memory>
#include <qcoro/qcorotask.h>

namespace pellmora::testing {

inline const QString passphrase = QStringLiteral("correct horse battery staple");

// The store over a real keychain or fingerprint reader, with the other facilities in
// memory and the vault in a private temporary folder.
struct IntegrationStore {
    IntegrationStore(Keychain& keychain, BiometricAuthenticator& authenticator,
                     LaunchOptions launch = {})
        : keychain(keychain)
        , authenticator(authenticator)
        , launch(std::move(launch)) {
        restart();
    }

    // A new store on the same vault folder and facilities, as after quitting and starting
    // the application again.
    void restart() {
        store.reset();
        store = std::make_unique<VaultStore>(
            StorePlatform{defaults, keychain, authenticator, clipboard, clock,
                          PlatformPaths{folder.filePath("data"), folder.filePath("tmp")}, launch});
    }

    Keychain& keychain;
    BiometricAuthenticator& authenticator;
    LaunchOptions launch;
    QTemporaryDir folder;
    MemoryUserDefaults defaults;
    MemoryClipboard clipboard;
    ManualClock clock;
    std::unique_ptr<VaultStore> store;
};

} // namespace pellmora::testing
