#pragma once

// Pieces shared by the store's own units; not for use outside src/store.
#include "crypto/Wipe.h"
#include "files/ContentDigest.h"
#include "i18n/Sentences.h"
#include "records/VaultError.h"
#include "store/QtText.h"
#include "store/VaultStore.h"
#include "vault/VaultPayload.h"

#include <QPointer>

namespace pellmora {

// The opening of every piece of store work that waits: it remembers the store and the
// unlock period it started in, and tells after each wait whether the store still exists
// (`present`), whether no lock came meanwhile (`alive`) and whether the vault is still
// unlocked as well (`open`); a late result is dropped.
//
// Work started with Busy::yes sets `busy` until the guard ends or `endBusy` is called, on
// every path, unless the store itself is gone by then. Work that may overlap (reading a
// handed-in backup while an unlock runs) each holds it: `busy` stays set until the last
// one ends.
class VaultStore::SessionGuard {
public:
    enum class Busy { no, yes };

    explicit SessionGuard(VaultStore* store, Busy busy = Busy::no)
        : store_(store)
        , session_(store->session_)
        , busy_(busy == Busy::yes) {
        if (busy_) {
            ++store_->busyOperations_;
            store_->publish(store_->busy_, true, &VaultStore::busyChanged);
        }
    }
    ~SessionGuard() { endBusy(); }
    SessionGuard(const SessionGuard&) = delete;
    SessionGuard& operator=(const SessionGuard&) = delete;

    bool present() const { return store_ != nullptr; }
    bool alive() const { return store_ && store_->session_ == session_; }
    bool open() const { return alive() && store_->unlocked_; }

    // The vault is usable while the rest of the work runs: other work may start.
    void endBusy() {
        if (busy_ && store_ && --store_->busyOperations_ == 0) {
            store_->publish(store_->busy_, false, &VaultStore::busyChanged);
        }
        busy_ = false;
    }

private:
    QPointer<VaultStore> store_;
    QUuid session_;
    bool busy_;
};

// What a background unlock hands back: the envelope read, the digest of the file's bytes,
// the key and the opened vault.
struct VaultStore::Opened {
    EncryptedVault envelope;
    files::ContentDigest file{};
    crypto::SecretBytes key;
    VaultCrypto::OpenedVault vault;
};

namespace store {

// The user's text of any failure, in the user's language.
inline QString describe(const std::exception& error) {
    return i18n::describe(error);
}

} // namespace store

} // namespace pellmora
