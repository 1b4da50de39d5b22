#pragma once

// Pieces shared by the store's own units; not for use outside src/store.
#include "crypto/Wipe.h"
#include "records/VaultError.h"
#include "store/QtText.h"
#include "store/VaultStore.h"
#include "vault/VaultPayload.h"

#include <QPointer>

namespace pellmora {

// Sets `busy` for the life of one long operation and clears it on every path, unless the
// store itself is gone by then. Operations that may overlap (reading a handed-in backup
// while an unlock runs) each hold one: `busy` stays set until the last one ends.
class VaultStore::BusyScope {
public:
    explicit BusyScope(VaultStore* store)
        : store_(store) {
        ++store_->busyOperations_;
        store_->publish(store_->busy_, true, &VaultStore::busyChanged);
    }
    ~BusyScope() {
        if (store_ && --store_->busyOperations_ == 0) {
            store_->publish(store_->busy_, false, &VaultStore::busyChanged);
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QPointer<VaultStore> store_;
};

// What a background unlock hands back: the envelope read, the digest of the file's bytes,
// the key and the opened vault.
struct VaultStore::Opened {
    EncryptedVault envelope;
    crypto::Sha256Digest file{};
    crypto::SecretBytes key;
    VaultCrypto::OpenedVault vault;
};

namespace store {

// The user's text of any failure.
inline QString describe(const std::exception& error) {
    return qt(userDescription(error));
}

} // namespace store

} // namespace pellmora
