// Validation and canonical form of a history. The checks run in a fixed order because the
// first failure decides the message the user sees.
#include "history/HistoryInternals.h"
#include "history/HistoryJson.h"
#include "history/SyncDocument.h"
#include "records/VaultError.h"

#include <algorithm>
#include <atomic>
#include <mutex>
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
void requireDistinct(std::vector<std::string_view> ids) {
    std::sort(ids.begin(), ids.end());
    require(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
}

void requireDistinctVisibleIDs(std::span<const SyncOperation* const> liveHeads) {
    requireDistinct(history::visibleIDsOf(liveHeads));
}

void requireDistinctVisibleIDs(const std::vector<VisibleOperation>& visible) {
    std::vector<std::string_view> ids;
    ids.reserve(visible.size());
    for (const VisibleOperation& shown : visible) {
        ids.push_back(shown.id);
    }
    requireDistinct(std::move(ids));
}

std::atomic<std::uint64_t> validations{0};

} // namespace

// An extension by one version of a login, with content, superseding one operation: what
// a save of one login adds.
struct HistoryConstruction::OneVersion {
    std::string id;
    std::string entryID;
    std::string parent;

    static std::optional<OneVersion> of(const std::vector<SyncOperation>& added) {
        if (added.size() != 1 || !added.front().value || added.front().parents.size() != 1) {
            return std::nullopt;
        }
        const SyncOperation& version = added.front();
        return OneVersion{version.id, version.entryID, version.parents.front()};
    }
};

namespace {

// The per-operation checks of normalisation, in its order: identifier forms, uniqueness
// (through `isNew`), then the operation's own rules.
template <class IsNew> void checkIdentity(SyncOperation& operation, IsNew&& isNew) {
    require(SyncDocument::validID(operation.id) && SyncDocument::validID(operation.entryID));
    require(isNew(operation.id));
    checkOperation(operation);
}

} // namespace

// What a history makes from its operations once: their texts, its visible logins and its
// document. Until its texts are made it may hold those of the history it grew from; once
// made, that link goes, so no chain of earlier histories stays alive.
struct NormalizedHistory::Derived {
    std::mutex mutex;
    std::shared_ptr<const OperationTexts> texts;
    std::shared_ptr<Derived> grownFrom;
    std::unique_ptr<const SyncDocument> document;
    std::shared_ptr<const std::vector<VisibleOperation>> visible;
};

NormalizedHistory HistoryConstruction::normalize(SyncDocument document,
                                                 const NormalizedHistory* grownFrom) {
    validations.fetch_add(1, std::memory_order_relaxed);
    std::vector<SyncOperation>& operations = document.operations;
    require(document.format == limits::historyFormat && document.version == 1 &&
            operations.size() <= SyncDocument::maximumOperations);
    std::size_t operationBytes = 0;
    for (const SyncOperation& operation : operations) {
        operationBytes += compactJsonSize(operation);
    }
    require(history::documentJsonSize(document.format, document.version, operations.size(),
                                      operationBytes) <= SyncDocument::maximumJsonBytes);

    std::unordered_map<std::string_view, std::uint32_t> positions;
    positions.reserve(operations.size());
    for (std::uint32_t position = 0; position < operations.size(); ++position) {
        checkIdentity(operations[position], [&](const std::string& id) {
            return positions.emplace(id, position).second;
        });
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
            if (operation.value) {
                const std::size_t withContent = compactJsonSize(operation);
                operation.value.reset();
                operationBytes -= withContent - compactJsonSize(operation);
            }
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
    return NormalizedHistory(std::move(document.format), document.version,
                             OperationList(std::move(operations)), operationBytes, grownFrom);
}

// In a normalised history an operation keeps its content exactly while it is a live head,
// and the operations are in id order: both let an extension skip what it cannot change.
NormalizedHistory HistoryConstruction::extend(const NormalizedHistory& base,
                                              std::vector<SyncOperation> added) {
    validations.fetch_add(1, std::memory_order_relaxed);
    const OperationList& existing = base.operations();
    const std::size_t count = existing.size() + added.size();
    require(count <= SyncDocument::maximumOperations);
    std::size_t operationBytes = base.operationBytes_;
    for (const SyncOperation& operation : added) {
        operationBytes += compactJsonSize(operation);
    }
    require(history::documentJsonSize(base.format(), base.version(), count, operationBytes) <=
            SyncDocument::maximumJsonBytes);

    const auto positionOf = [&](std::string_view id) {
        return history::positionOf(existing, id);
    };
    std::unordered_set<std::string_view> addedIDs;
    for (SyncOperation& operation : added) {
        checkIdentity(operation, [&](const std::string& id) {
            return !positionOf(id) && addedIDs.insert(id).second;
        });
    }

    // Parents only in the base: nothing there names a new id, so no cycle can form.
    std::vector<bool> superseded(existing.size(), false);
    for (const SyncOperation& operation : added) {
        for (const std::string& parent : operation.parents) {
            const std::optional<std::size_t> position = positionOf(parent);
            require(position && existing[*position].entryID == operation.entryID);
            superseded[*position] = true;
        }
    }
    for (const SyncOperation& operation : added) {
        require(operation.deleted || operation.value.has_value());
    }

    const std::optional<OneVersion> oneVersion = OneVersion::of(added);

    // The base's operations are shared, not copied; only a head the new operations
    // supersede is made again, without its content.
    std::sort(added.begin(), added.end(),
              [](const SyncOperation& a, const SyncOperation& b) { return a.id < b.id; });
    std::vector<OperationList::Shared> operations;
    operations.reserve(count);
    const auto addNew = [&](SyncOperation& operation) {
        operations.push_back(std::make_shared<const SyncOperation>(std::move(operation)));
    };
    std::size_t next = 0;
    for (std::size_t position = 0; position < existing.size(); ++position) {
        const SyncOperation& operation = existing[position];
        for (; next < added.size() && added[next].id < operation.id; ++next) {
            addNew(added[next]);
        }
        if (superseded[position] && operation.value) {
            SyncOperation stripped(operation.id, operation.entryID, operation.parents,
                                   operation.deleted, operation.digest, operation.modifiedAt,
                                   std::nullopt);
            operationBytes -= compactJsonSize(operation) - compactJsonSize(stripped);
            addNew(stripped);
        } else {
            operations.push_back(existing.shared(position));
        }
    }
    for (; next < added.size(); ++next) {
        addNew(added[next]);
    }

    std::vector<const SyncOperation*> liveHeads;
    for (const OperationList::Shared& operation : operations) {
        if (operation->value) {
            liveHeads.push_back(operation.get());
        }
    }
    if (liveHeads.size() > SyncDocument::maximumLiveHeads) {
        throw VaultError(tooManyPasswordsMessage);
    }
    NormalizedHistory extended(base.format(), base.version(), OperationList(std::move(operations)),
                               operationBytes, &base);
    if (auto visible = oneVersion ? visibleAfter(base, *oneVersion, extended) : nullptr) {
        // The same identifiers as before: they stay distinct.
        const std::lock_guard lock(extended.derived_->mutex);
        extended.derived_->visible = std::move(visible);
    } else {
        requireDistinctVisibleIDs(*extended.sharedVisibleOperations());
    }
    return extended;
}

// The visible logins after one version of a login that was shown under its own identifier
// (its only live head was the version's parent): the base's list with the version in place
// of that head, where its id sorts; every other entry names an operation the extension shares
// with the base. Nothing when the base's list was never made or the login was not shown so;
// the list is then made from the extension's operations.
std::shared_ptr<const std::vector<VisibleOperation>>
HistoryConstruction::visibleAfter(const NormalizedHistory& base, const OneVersion& version,
                                  const NormalizedHistory& extended) {
    std::shared_ptr<const std::vector<VisibleOperation>> before;
    {
        const std::lock_guard lock(base.derived_->mutex);
        before = base.derived_->visible;
    }
    if (!before) {
        return nullptr;
    }
    const auto shown = std::find_if(before->begin(), before->end(), [&](const auto& entry) {
        return entry.id == version.entryID && entry.operation->id == version.parent;
    });
    const std::optional<std::size_t> at = history::positionOf(extended.operations(), version.id);
    if (shown == before->end() || !at) {
        return nullptr;
    }
    const SyncOperation* made = &extended.operations()[*at];
    auto after = std::make_shared<std::vector<VisibleOperation>>();
    after->reserve(before->size());
    bool placed = false;
    for (auto entry = before->begin(); entry != before->end(); ++entry) {
        if (!placed && made->id < entry->operation->id) {
            after->push_back({version.entryID, made});
            placed = true;
        }
        if (entry != shown) {
            after->push_back(*entry);
        }
    }
    if (!placed) {
        after->push_back({version.entryID, made});
    }
    return after;
}

NormalizedHistory SyncDocument::normalized() const& {
    return HistoryConstruction::normalize(*this);
}

NormalizedHistory SyncDocument::normalized() && {
    return HistoryConstruction::normalize(std::move(*this));
}

NormalizedHistory::NormalizedHistory()
    : NormalizedHistory(limits::historyFormat, 1, OperationList(), 0, nullptr) {}

NormalizedHistory::NormalizedHistory(std::string format, std::int64_t version,
                                     OperationList operations, std::size_t operationBytes,
                                     const NormalizedHistory* grownFrom)
    : format_(std::move(format))
    , version_(version)
    , operations_(std::make_shared<const OperationList>(std::move(operations)))
    , derived_(std::make_shared<Derived>())
    , operationBytes_(operationBytes) {
    if (grownFrom != nullptr) {
        // Straight to the nearest history back that has texts, so that histories never
        // written leave no chain behind.
        const std::lock_guard lock(grownFrom->derived_->mutex);
        derived_->grownFrom =
            grownFrom->derived_->texts ? grownFrom->derived_ : grownFrom->derived_->grownFrom;
    }
}

const SyncDocument& NormalizedHistory::document() const {
    const std::lock_guard lock(derived_->mutex);
    if (!derived_->document) {
        derived_->document = std::make_unique<const SyncDocument>(
            format_, version_,
            std::vector<SyncOperation>(operations().begin(), operations().end()));
    }
    return *derived_->document;
}

bool NormalizedHistory::operator==(const NormalizedHistory& other) const {
    return format_ == other.format_ && version_ == other.version_ &&
           (operations_ == other.operations_ || *operations_ == *other.operations_);
}

bool operator==(const NormalizedHistory& history, const SyncDocument& document) {
    return history.format_ == document.format && history.version_ == document.version &&
           *history.operations_ == document.operations;
}

std::shared_ptr<const OperationTexts> NormalizedHistory::operationTexts() const {
    const std::lock_guard lock(derived_->mutex);
    if (!derived_->texts) {
        // The nearest history back that has its texts made (a history is locked only
        // after its successor, so two threads never wait for each other).
        std::shared_ptr<const OperationTexts> earlier;
        std::shared_ptr<Derived> from = derived_->grownFrom;
        while (from && !earlier) {
            std::shared_ptr<Derived> further;
            {
                const std::lock_guard fromLock(from->mutex);
                earlier = from->texts;
                further = from->grownFrom;
            }
            from = std::move(further);
        }
        derived_->texts =
            std::make_shared<const OperationTexts>(textsOf(operations(), earlier.get()));
        derived_->grownFrom.reset();
    }
    return derived_->texts;
}

std::shared_ptr<const std::vector<VisibleOperation>>
NormalizedHistory::sharedVisibleOperations() const {
    const std::lock_guard lock(derived_->mutex);
    if (!derived_->visible) {
        derived_->visible = std::make_shared<const std::vector<VisibleOperation>>(
            history::visibleOperationsOf(history::liveHeadsOf(operations())));
    }
    return derived_->visible;
}

std::size_t NormalizedHistory::jsonSize() const {
    return history::documentJsonSize(format_, version_, operations().size(), operationBytes_);
}

std::uint64_t NormalizedHistory::validationsSoFar() {
    return validations.load(std::memory_order_relaxed);
}

} // namespace pellmora
