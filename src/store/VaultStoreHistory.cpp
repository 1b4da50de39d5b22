// Saving a history computed or received elsewhere, and reviewing conflicts.
#include "store/StoreSupport.h"
#include "vault/VaultCrypto.h"

#include <unordered_map>
#include <unordered_set>

namespace pellmora {

// The history becomes the vault's content: sealed and written before any field changes, so
// a failure at any step leaves the file and the fields as they were. Edits arrive here
// through commit, histories from elsewhere through saveSyncDocument.
void VaultStore::storeHistory(SyncDocument history) {
    std::vector<PasswordEntry> visible = history.entries();
    EncryptedVault sealed = VaultCrypto::seal(visible, key(), envelope_->salt, history);
    write(sealed);

    envelope_ = std::move(sealed);
    publish(entries_, std::move(visible), &VaultStore::entriesChanged);
    const auto conflicts = static_cast<int>(history.conflictCount());
    syncDocument_ = std::move(history);
    publish(syncConflicts_, conflicts, &VaultStore::syncConflictsChanged);
}

void VaultStore::saveSyncDocument(const SyncDocument& document) {
    if (!isOpen()) {
        throw VaultError("Unlock your vault first.");
    }
    storeHistory(document.normalized());
}

std::vector<PasswordEntry> VaultStore::conflictingEntries() const {
    if (!syncDocument_) {
        return {};
    }
    std::unordered_map<std::string_view, int> headsPerLogin;
    for (const SyncOperation* head : syncDocument_->heads()) {
        ++headsPerLogin[head->entryID];
    }
    std::unordered_set<std::string> inConflict;
    for (const VisibleOperation& shown : syncDocument_->visibleOperations()) {
        if (headsPerLogin[shown.operation->entryID] >= 2) {
            inConflict.insert(shown.id);
        }
    }
    std::vector<PasswordEntry> listed;
    for (const PasswordEntry& entry : entries_) {
        if (inConflict.contains(entry.id)) {
            listed.push_back(entry);
        }
    }
    return listed;
}

void VaultStore::keepSyncVersion(const PasswordEntry& version) {
    if (!syncDocument_) {
        return;
    }
    saveSyncDocument(syncDocument_->resolving(version.id));
    touch();
}

} // namespace pellmora
