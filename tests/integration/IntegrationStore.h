#pragma once

#include "store/VaultStore.h"
#include "support/MemoryPlatform.h"

#include <memory>
#include <qcoro/qcorotask.h>

namespace pellmora::testing {

// The store over a real keychain or fingerprint reader, with the other facilities in
// memory and the vault in a private temporary folder.
struct IntegrationStore : MemoryPlatform {
    explicit IntegrationStore(RealFacilities facilities, LaunchOptions options = {})
        : real(facilities) {
        launch = std::move(options);
        restart();
    }

    // A new store on the same vault folder and facilities, as after quitting and starting
    // the application again.
    void restart() {
        store.reset();
        store = std::make_unique<VaultStore>(storePlatform(real));
    }

    RealFacilities real;
    std::unique_ptr<VaultStore> store;
};

} // namespace pellmora::testing
