/*
 * Builds the store on the struct's in-memory platform members, with paths inside its temporary
 * folder, then blocks until unlocking finishes.
 */
#include "BenchVault.h"

#include <qcoro/qcorotask.h>

namespace pellmora {

BenchVault::BenchVault(const QString& passphrase)
    : store(std::make_unique<VaultStore>(StorePlatform{
          defaults, keychain, authenticator, clipboard, clock,
          PlatformPaths{folder.filePath("data"), folder.filePath("tmp")}, LaunchOptions{}})) {
    QCoro::waitFor(store->unlock(passphrase, true));
}

} // namespace pellmora
