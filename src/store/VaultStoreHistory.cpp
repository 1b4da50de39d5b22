// The history of the open vault: reading it, and reviewing conflicts.
#include "store/StoreSupport.h"

#include <unordered_map>
#include <unordered_set>

namespace pellmora {

const std::vector<PasswordEntry>& VaultStore::entries() const {
    // Callers get an empty list while locked, so they never need a null check.
    static const std::vector<PasswordEntry> none;
    return entries_ ? *entries_ : none;
}

std::shared_ptr<const NormalizedHistory> VaultStore::history() const {
    // Null when no vault is open.
    return vault_ ? vault_->state().history : nullptr;
}

std::optional<NormalizedHistory> VaultStore::syncDocument() const {
    if (const std::shared_ptr<const NormalizedHistory> current = history()) {
        return *current;
    }
    return std::nullopt;
}

std::vector<PasswordEntry> VaultStore::conflictingEntries() const {
    const std::shared_ptr<const NormalizedHistory> current = history();
    if (!current) {
        return {};
    }
    const NormalizedHistory& history = *current;
    // A login is in conflict when its entry id has two or more heads. For example, two heads for
    // one entry put that entry's visible id into the set.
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
    // Kept in the order of the shown list.
    std::vector<PasswordEntry> listed;
    for (const PasswordEntry& entry : entries()) {
        if (inConflict.contains(entry.id)) {
            listed.push_back(entry);
        }
    }
    return listed;
}

QCoro::Task<> VaultStore::keepSyncVersion(PasswordEntry version) {
    // Without a history there is nothing to resolve.
    if (!history()) {
        co_return;
    }
    QCoro::Task<OpenVault::State> keeping =
        commitChange([id = std::move(version.id)](const NormalizedHistory& history,
                                                  const std::vector<PasswordEntry>&) {
            // The chosen version's id decides the conflict, queued behind earlier edits.
            return std::optional(history.resolving(id));
        });
    co_await std::move(keeping);
}

} // namespace pellmora
