// The visible state of a history: heads, the login list and the conflict count.
#include "history/HistoryInternals.h"

#include <algorithm>
#include <unordered_map>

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

std::optional<std::size_t> positionOf(const std::vector<SyncOperation>& operations,
                                      std::string_view id) {
    const auto found = std::lower_bound(
        operations.begin(), operations.end(), id,
        [](const SyncOperation& operation, std::string_view key) { return operation.id < key; });
    if (found == operations.end() || found->id != id) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - operations.begin());
}

} // namespace history

// Parents are found in the sorted operations, not in a set of every id: the set's 20,000
// nodes cost more to build and free (each freed block is wiped) than the searches.
std::vector<const SyncOperation*> NormalizedHistory::heads() const {
    const std::vector<SyncOperation>& all = operations();
    std::vector<bool> superseded(all.size(), false);
    for (const SyncOperation& operation : all) {
        for (const std::string& parent : operation.parents) {
            if (const std::optional<std::size_t> position = history::positionOf(all, parent)) {
                superseded[*position] = true;
            }
        }
    }
    std::vector<const SyncOperation*> result;
    for (std::size_t position = 0; position < all.size(); ++position) {
        if (!superseded[position]) {
            result.push_back(&all[position]);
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

// The heads sorted by login, so each login's heads are counted in one run.
std::size_t NormalizedHistory::conflictCount() const {
    std::vector<const SyncOperation*> byLogin = heads();
    std::sort(byLogin.begin(), byLogin.end(), [](const SyncOperation* a, const SyncOperation* b) {
        return a->entryID < b->entryID;
    });
    std::size_t conflicts = 0;
    for (auto run = byLogin.begin(); run != byLogin.end();) {
        const auto end = std::find_if(run, byLogin.end(), [&](const SyncOperation* head) {
            return head->entryID != (*run)->entryID;
        });
        const bool anyLive =
            std::any_of(run, end, [](const SyncOperation* head) { return !head->deleted; });
        conflicts += end - run >= 2 && anyLive ? 1 : 0;
        run = end;
    }
    return conflicts;
}

} // namespace pellmora
