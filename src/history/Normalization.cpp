// Validation and canonical form of a history. The checks run in a fixed order because the
// first failure decides the message the user sees.
#include "history/HistoryInternals.h"
#include "history/HistoryJson.h"
#include "history/SyncDocument.h"
#include "vault/VaultError.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace pellmora {

namespace {

[[noreturn]] void failHistory() {
    throw VaultError(invalidHistoryMessage);
}

void require(bool condition) {
    if (!condition) {
        failHistory();
    }
}

bool isDigestText(const std::string& digest) {
    return digest.size() == 64 && std::all_of(digest.begin(), digest.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The per-operation rules after the identifier checks, with the parents sorted in place.
void checkOperation(SyncOperation& operation) {
    require(operation.parents.size() <= SyncDocument::maximumParents);
    require(SyncDocument::validTimestamp(operation.modifiedAt));
    std::vector<std::string>& parents = operation.parents;
    std::sort(parents.begin(), parents.end());
    require(std::adjacent_find(parents.begin(), parents.end()) == parents.end());
    for (const std::string& parent : parents) {
        require(SyncDocument::validID(parent) && parent != operation.id);
    }
    if (operation.deleted) {
        require(!operation.digest && !operation.value);
        return;
    }
    require(operation.digest && isDigestText(*operation.digest));
    if (operation.value) {
        operation.value->validate(); // the login message, not the history one
        require(operation.value->digest() == *operation.digest);
    }
}

// Parent links resolved to positions, stored flat: the parents of operation i are
// parentPositions[parentStart[i] .. parentStart[i + 1]).
struct ParentLinks {
    std::vector<std::uint32_t> parentStart;
    std::vector<std::uint32_t> parentPositions;
};

ParentLinks resolveParents(const std::vector<SyncOperation>& operations,
                           const std::unordered_map<std::string_view, std::uint32_t>& positions) {
    ParentLinks links;
    links.parentStart.reserve(operations.size() + 1);
    links.parentStart.push_back(0);
    for (const SyncOperation& operation : operations) {
        for (const std::string& parent : operation.parents) {
            const auto found = positions.find(parent);
            require(found != positions.end() &&
                    operations[found->second].entryID == operation.entryID);
            links.parentPositions.push_back(found->second);
        }
        links.parentStart.push_back(static_cast<std::uint32_t>(links.parentPositions.size()));
    }
    return links;
}

// Kahn's ordering: every operation must be reachable once all of its parents are.
bool isAcyclic(const ParentLinks& links, std::size_t count) {
    std::vector<std::uint32_t> childStart(count + 1, 0);
    for (const std::uint32_t parent : links.parentPositions) {
        ++childStart[parent + 1];
    }
    std::partial_sum(childStart.begin(), childStart.end(), childStart.begin());
    std::vector<std::uint32_t> children(links.parentPositions.size());
    std::vector<std::uint32_t> filled(childStart.begin(), childStart.end() - 1);
    std::vector<std::uint32_t> waiting(count);
    std::vector<std::uint32_t> queue;
    queue.reserve(count);
    for (std::uint32_t child = 0; child < count; ++child) {
        waiting[child] = links.parentStart[child + 1] - links.parentStart[child];
        for (std::uint32_t k = links.parentStart[child]; k < links.parentStart[child + 1]; ++k) {
            children[filled[links.parentPositions[k]]++] = child;
        }
        if (waiting[child] == 0) {
            queue.push_back(child);
        }
    }
    for (std::size_t taken = 0; taken < queue.size(); ++taken) {
        const std::uint32_t parent = queue[taken];
        for (std::uint32_t k = childStart[parent]; k < childStart[parent + 1]; ++k) {
            if (--waiting[children[k]] == 0) {
                queue.push_back(children[k]);
            }
        }
    }
    return queue.size() == count;
}

// Operations in ascending id order; already-sorted input (the usual case) is not moved.
void sortById(std::vector<SyncOperation>& operations) {
    const auto byId = [](const SyncOperation& a, const SyncOperation& b) {
        return a.id < b.id;
    };
    if (std::is_sorted(operations.begin(), operations.end(), byId)) {
        return;
    }
    std::vector<std::uint32_t> order(operations.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return operations[a].id < operations[b].id;
    });
    std::vector<SyncOperation> sorted;
    sorted.reserve(operations.size());
    for (const std::uint32_t position : order) {
        sorted.push_back(std::move(operations[position]));
    }
    operations = std::move(sorted);
}

// Two live heads shown under one identifier would make two logins indistinguishable.
void requireDistinctVisibleIDs(std::span<const SyncOperation* const> liveHeads) {
    const std::vector<VisibleOperation> visible = history::visibleOperationsOf(liveHeads);
    std::unordered_set<std::string_view> seen;
    seen.reserve(visible.size());
    for (const VisibleOperation& shown : visible) {
        require(seen.insert(shown.id).second);
    }
}

} // namespace

namespace history {

// Normalises a document taken by value, so callers that own a fresh document pay no copy.
SyncDocument normalize(SyncDocument document) {
    std::vector<SyncOperation>& operations = document.operations;
    require(document.format == "PellmoraSync" && document.version == 1 &&
            operations.size() <= SyncDocument::maximumOperations);
    require(compactJsonSize(document) <= SyncDocument::maximumJsonBytes);

    std::unordered_map<std::string_view, std::uint32_t> positions;
    positions.reserve(operations.size());
    for (std::uint32_t position = 0; position < operations.size(); ++position) {
        SyncOperation& operation = operations[position];
        require(SyncDocument::validID(operation.id) && SyncDocument::validID(operation.entryID));
        require(positions.emplace(operation.id, position).second);
        checkOperation(operation);
    }

    const ParentLinks links = resolveParents(operations, positions);
    require(isAcyclic(links, operations.size()));

    std::vector<bool> superseded(operations.size(), false);
    for (const std::uint32_t parent : links.parentPositions) {
        superseded[parent] = true;
    }
    std::vector<const SyncOperation*> liveHeads;
    for (std::size_t position = 0; position < operations.size(); ++position) {
        SyncOperation& operation = operations[position];
        if (superseded[position]) {
            operation.value.reset();
        } else if (!operation.deleted) {
            require(operation.value.has_value());
            liveHeads.push_back(&operation);
        }
    }
    if (liveHeads.size() > SyncDocument::maximumLiveHeads) {
        throw VaultError(tooManyPasswordsMessage);
    }
    // The order of operations does not change which identifiers are visible, so this
    // check runs before the sort, while the head pointers are still valid.
    requireDistinctVisibleIDs(liveHeads);

    positions.clear(); // its views must not outlive the order they index
    sortById(operations);
    return document;
}

} // namespace history

SyncDocument SyncDocument::normalized() const {
    return history::normalize(*this);
}

} // namespace pellmora
