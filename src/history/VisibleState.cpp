// The visible state of a history: heads, the login list and the conflict count.
#include "history/HistoryInternals.h"

#include <unordered_map>
#include <unordered_set>

namespace pellmora {

namespace history {

std::vector<VisibleOperation> visibleOperationsOf(std::span<const SyncOperation* const> liveHeads) {
    std::unordered_map<std::string_view, std::size_t> liveHeadsPerLogin;
    liveHeadsPerLogin.reserve(liveHeads.size());
    for (const SyncOperation* head : liveHeads) {
        ++liveHeadsPerLogin[head->entryID];
    }
    std::vector<VisibleOperation> visible;
    visible.reserve(liveHeads.size());
    for (const SyncOperation* head : liveHeads) {
        const bool alone = liveHeadsPerLogin[head->entryID] == 1;
        visible.push_back({alone ? head->entryID : head->id, head});
    }
    return visible;
}

} // namespace history

std::vector<const SyncOperation*> NormalizedHistory::heads() const {
    std::unordered_set<std::string_view> superseded;
    superseded.reserve(operations().size());
    for (const SyncOperation& operation : operations()) {
        superseded.insert(operation.parents.begin(), operation.parents.end());
    }
    std::vector<const SyncOperation*> result;
    for (const SyncOperation& operation : operations()) {
        if (!superseded.contains(operation.id)) {
            result.push_back(&operation);
        }
    }
    return result;
}

// Normalisation leaves content exactly on the live heads.
std::vector<VisibleOperation> NormalizedHistory::visibleOperations() const {
    std::vector<const SyncOperation*> liveHeads;
    for (const SyncOperation& operation : operations()) {
        if (operation.value) {
            liveHeads.push_back(&operation);
        }
    }
    return history::visibleOperationsOf(liveHeads);
}

// Every live head's content passed the login rules when the history was normalised.
std::vector<PasswordEntry> NormalizedHistory::entries() const {
    const std::vector<VisibleOperation> visible = visibleOperations();
    std::vector<PasswordEntry> logins;
    logins.reserve(visible.size());
    for (const VisibleOperation& shown : visible) {
        const SyncValue& content = *shown.operation->value;
        logins.emplace_back(shown.id, content.title, content.username, content.password,
                            content.url, content.notes, content.category);
    }
    return logins;
}

std::size_t NormalizedHistory::conflictCount() const {
    struct LoginHeads {
        std::size_t heads = 0;
        bool anyLive = false;
    };
    std::unordered_map<std::string_view, LoginHeads> logins;
    for (const SyncOperation* head : heads()) {
        LoginHeads& login = logins[head->entryID];
        ++login.heads;
        login.anyLive = login.anyLive || !head->deleted;
    }
    std::size_t conflicts = 0;
    for (const auto& [entryID, login] : logins) {
        conflicts += login.heads >= 2 && login.anyLive ? 1 : 0;
    }
    return conflicts;
}

} // namespace pellmora
