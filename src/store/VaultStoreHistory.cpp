// The history of the open vault: reading it, and reviewing conflicts.
#include "store/StoreSupport.h"

#include <unordered_map>
#include <unordered_set>

namespace pellmora {

std::optional<NormalizedHistory> VaultStore::syncDocument() const {
    if (!vault_ || !vault_->state().history) {
        return std::nullopt;
    }
    return *vault_->state().history;
}

std::vector<PasswordEntry> VaultStore::conflictingEntries() const {
    if (!vault_ || !vault_->state().history) {
        return {};
    }
    const NormalizedHistory& history = *vault_->state().history;
    std::unordered_map<std::string_view, int> headsPerLogin;
    for (const SyncOperation* head : history.heads()) {
        ++headsPerLogin[head->entryID];
    }
    std::unordered_set<std::string> inConflict;
    for (const VisibleOperation& shown : history.visibleOperations()) {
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

QCoro::Task<> VaultStore::keepSyncVersion(PasswordEntry version) {
    if (!vault_ || !vault_->state().history) {
        co_return;
    }
    QCoro::Task<OpenVault::State> keeping = commitChange(
        [id = std::move(version.id)](const NormalizedHistory& history,
                                     const std::vector<PasswordEntry>&) {
            return std::optional(history.resolving(id));
        });
    co_await std::move(keeping);
}

} // namespace pellmora
