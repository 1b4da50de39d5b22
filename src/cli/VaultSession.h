#pragma once

#include "cli/Arguments.h"
#include "platform/BiometricAuthenticator.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"
#include "store/VaultStore.h"

#include <memory>

namespace pellmora::cli {

// The store the window uses, on the real desktop facilities, for one command: the same
// vault location, settings and keyring, and every change written through the store. The
// window's D-Bus name is never taken, so this runs beside an open window.
class VaultSession {
public:
    // `clipboard` is the system clipboard for `copy`, which runs a QGuiApplication.
    VaultSession(const Arguments& arguments, Clipboard& clipboard);
    // Every other command works without a display and never copies: a clipboard in memory.
    explicit VaultSession(const Arguments& arguments);
    ~VaultSession();

    VaultStore& store() { return *store_; }
    QString location() const { return store_->location(); }

    // Opens the vault with its passphrase (see vaultPassphrase; `inputTaken` when the command
    // reads something else on standard input). On a terminal a wrong passphrase may be
    // entered again, up to three times, after the store's wait between attempts. Returns the
    // passphrase that opened it, for an operation that checks it again (the plain export).
    QString unlock(bool inputTaken);
    void create();

private:
    const Arguments& arguments_;
    MemoryClipboard unusedClipboard_;
    SettingsUserDefaults defaults_;
    std::unique_ptr<Keychain> keychain_;
    std::unique_ptr<BiometricAuthenticator> authenticator_;
    SystemClock clock_;
    std::unique_ptr<VaultStore> store_;
};

} // namespace pellmora::cli
