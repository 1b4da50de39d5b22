#pragma once

#include "platform/BiometricAuthenticator.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"
#include "store/VaultStore.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace pellmora {

// A store on the in-memory platform and the real clock, in a folder of its own, with a new
// vault created and unlocked: made outside the timed part, since deriving the key is not
// what the benchmarks measure.
struct BenchVault {
    explicit BenchVault(const QString& passphrase);

    QTemporaryDir folder;
    MemoryUserDefaults defaults;
    MemoryKeychain keychain;
    MemoryAuthenticator authenticator;
    MemoryClipboard clipboard;
    SystemClock clock;
    std::unique_ptr<VaultStore> store;
};

} // namespace pellmora
