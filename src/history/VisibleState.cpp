// The visible state of a history: heads, the login list and the conflict count.
#include "history/HistoryInternals.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace pellmora {

namespace history {

// Heads are grouped by sorting positions, not in a map with a node per login: the nodes
// cost more to make and free (each freed block is wiped) than the comparisons.
std::vector<std::string_view> visibleIDsOf(std::span<const SyncOperation* const> liveHeads) {
    std::vector<std::size_t> byLogin(liveHeads.size());
    std::iota(byLogin.begin(), byLogin.end(), std::size_t{0});
    std::sort(byLogin.begin(), byLogin.end(), [&](std::size_t a, std::size_t b) {
        return liveHeads[a]->entryID < liveHeads[b]->entryID;
    });
    std::vector<std::string_view> ids(liveHeads.size());
    for (auto run = byLogin.begin(); run != byLogin.end();) {
        const std::string_view entryID = liveHeads[*run]->entryID;
        const auto end = std::find_if(run, byLogin.end(), [&](std::size_t position) {
            return liveHeads[position]->entryID != entryID;
        });
        for (auto member = run; member != end; ++member) {
            ids[*member] = end - run == 1 ? entryID : std::string_view(liveHeads[*member]->id);
        }
        run = end;
    }
    return ids;
}

std::vector<VisibleOperation> visibleOperationsOf(std::span<const SyncOperation* const> liveHeads) {
    const std::vector<std::string_view> ids = visibleIDsOf(liveHeads);
    std::vector<VisibleOperation> visible;
    visible.reserve(liveHeads.size());
    for (std::size_t position = 0; position < liveHeads.size(); ++position) {
        visible.push_back({std::string(ids[position]), liveHeads[position]});
    }
    return visible;
}

// Normalisation leaves content exactly on the live heads.
std::vector<const SyncOperation*> liveHeadsOf(const OperationList& operations) {
    std::vector<const SyncOperation*> liveHeads;
    for (const SyncOperation& operation : operations) {
        if (operation.value) {
            liveHeads.push_back(&operation);
        }
    }
    return liveHeads;
}

std::optional<std::size_t> positionOf(const OperationList& operations, std::string_view id) {
    const auto found = std::lower_bound(
        operations.begin(), operations.end(), id,
        [](const SyncOperation& operation, std::string_view key) { return operation.id < key; });
    if (found == operations.end() || found->id != id) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - operations.begin());
}

} // namespace history

namespace {

// Of operations in ascending id order, those that none of them names as a parent. Parents
// are found by halving, not in a set of every id: the set's 20,000 nodes cost more to build
// and free (each freed block is wiped) than the searches.
std::vector<const SyncOperation*> headsAmong(const std::vector<const SyncOperation*>& sorted) {
    std::vector<bool> superseded(sorted.size(), false);
    for (const SyncOperation* operation : sorted) {
        for (const std::string& parent : operation->parents) {
            const auto found =
                std::lower_bound(sorted.begin(), sorted.end(), parent,
                                 [](const SyncOperation* candidate, const std::string& id) {
                                     return candidate->id < id;
                                 });
            if (found != sorted.end() && (*found)->id == parent) {
                superseded[static_cast<std::size_t>(found - sorted.begin())] = true;
            }
        }
    }
    std::vector<const SyncOperation*> heads;
    for (std::size_t position = 0; position < sorted.size(); ++position) {
        if (!superseded[position]) {
            heads.push_back(sorted[position]);
        }
    }
    return heads;
}

// A login is in conflict with two heads or more, one of them live.
bool conflicted(std::span<const SyncOperation* const> headsOfOneLogin) {
    return headsOfOneLogin.size() >= 2 &&
           std::any_of(headsOfOneLogin.begin(), headsOfOneLogin.end(),
                       [](const SyncOperation* head) { return !head->deleted; });
}

// A login's operations name only its own operations as parents, so its heads are found
// among them.
bool inConflict(const OperationList& all, std::string_view entryID) {
    std::vector<const SyncOperation*> own;
    for (const SyncOperation& operation : all) {
        if (operation.entryID == entryID) {
            own.push_back(&operation);
        }
    }
    return conflicted(headsAmong(own));
}

// The logins with an operation that `earlier` lacks, each once; none when this history
// misses an operation of `earlier` or more logins changed than are worth counting one by one.
std::optional<std::vector<std::string_view>> loginsGainingOperations(const OperationList& now,
                                                                     const OperationList& earlier) {
    constexpr std::size_t countedOneByOne = 16;
    std::vector<std::string_view> gaining;
    auto kept = earlier.begin();
    for (const SyncOperation& operation : now) {
        if (kept != earlier.end() && kept->id == operation.id) {
            ++kept;
            continue;
        }
        if (kept != earlier.end() && kept->id < operation.id) {
            return std::nullopt; // an operation of `earlier` is missing here
        }
        if (std::find(gaining.begin(), gaining.end(), operation.entryID) == gaining.end()) {
            gaining.push_back(operation.entryID);
        }
        if (gaining.size() > countedOneByOne) {
            return std::nullopt;
        }
    }
    if (kept != earlier.end()) {
        return std::nullopt;
    }
    return gaining;
}

} // namespace

std::vector<const SyncOperation*> NormalizedHistory::heads() const {
    std::vector<const SyncOperation*> all;
    all.reserve(operations().size());
    for (const SyncOperation& operation : operations()) {
        all.push_back(&operation);
    }
    return headsAmong(all);
}

std::vector<VisibleOperation> NormalizedHistory::visibleOperations() const {
    return *sharedVisibleOperations();
}

// Every live head's content passed the login rules when the history was normalised.
std::vector<PasswordEntry> NormalizedHistory::entries() const {
    const std::vector<VisibleOperation>& visible = *sharedVisibleOperations();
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
        conflicts += conflicted({run, end}) ? 1 : 0;
        run = end;
    }
    return conflicts;
}

// Operations with the same id carry the same parents and deletion in both histories, so a
// login's conflict changes only when it gains operations.
std::size_t NormalizedHistory::conflictCountSince(const NormalizedHistory& earlier,
                                                  std::size_t earlierConflicts) const {
    const std::optional<std::vector<std::string_view>> gaining =
        loginsGainingOperations(operations(), earlier.operations());
    if (!gaining) {
        return conflictCount();
    }
    std::size_t conflicts = earlierConflicts;
    for (std::string_view entryID : *gaining) {
        conflicts -= inConflict(earlier.operations(), entryID) ? 1 : 0;
        conflicts += inConflict(operations(), entryID) ? 1 : 0;
    }
    return conflicts;
}

} // namespace pellmora
