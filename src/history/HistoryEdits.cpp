// The operations that grow a history: merging, reconciling and resolving. Their inputs are
// normalised already; each adds or unites operations and validates the result once; none
// edits or removes an existing operation.
#include "history/HistoryInternals.h"
#include "records/VaultError.h"
#include "text/Sentence.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace pellmora {

namespace {

SyncOperation newVersion(std::string entryID, std::vector<std::string> parents, SyncValue content,
                         const std::string& now) {
    std::string digest = content.digest();
    return SyncOperation(SyncDocument::identifier(), std::move(entryID), std::move(parents), false,
                         std::move(digest), now, std::move(content));
}

// The version that turns what `shown` shows into `login` (a new login without `shown`), or
// none when it shows `login` already. A live head's content passed the login rules when the
// history was normalised, so only new and changed content is checked and copied.
std::optional<SyncOperation> versionShowing(const PasswordEntry& login, const SyncOperation* shown,
                                            const std::string& now) {
    if (shown != nullptr && static_cast<const LoginFields&>(*shown->value) == login) {
        return std::nullopt;
    }
    login.validate();
    if (shown == nullptr) {
        return newVersion(SyncDocument::identifier(), {}, SyncValue(login), now);
    }
    return newVersion(shown->entryID, {shown->id}, SyncValue(login), now);
}

SyncOperation tombstone(const SyncOperation& shown, const std::string& now) {
    return SyncOperation(SyncDocument::identifier(), shown.entryID, {shown.id}, true, std::nullopt,
                         now, std::nullopt);
}

} // namespace

bool NormalizedHistory::includes(const NormalizedHistory& other) const {
    // Both lists are in ascending id order, so one walk compares them.
    const OperationList& ours = operations();
    auto candidate = ours.begin();
    for (const SyncOperation& operation : other.operations()) {
        candidate = std::lower_bound(
            candidate, ours.end(), operation.id,
            [](const SyncOperation& op, const std::string& id) { return op.id < id; });
        if (candidate == ours.end() || !candidate->sameMetadata(operation) ||
            (operation.value && candidate->value != operation.value)) {
            return false;
        }
    }
    return true;
}

NormalizedHistory NormalizedHistory::merging(const NormalizedHistory& other) const {
    // Each side already holds everything when the other brings nothing new (a sync with no
    // new edits on one side): the union is that side as it stands.
    if (includes(other)) {
        return *this;
    }
    if (other.includes(*this)) {
        return other;
    }
    SyncDocument united(format(), version(),
                        std::vector<SyncOperation>(operations().begin(), operations().end()));
    const OperationList& theirs = other.operations();

    // Room for every operation up front, so the id views below never move.
    united.operations.reserve(united.operations.size() + theirs.size());
    std::unordered_map<std::string_view, std::size_t> positions;
    positions.reserve(united.operations.capacity());
    for (std::size_t position = 0; position < united.operations.size(); ++position) {
        positions.emplace(united.operations[position].id, position);
    }
    for (const SyncOperation& operation : theirs) {
        const auto [found, added] = positions.emplace(operation.id, united.operations.size());
        if (added) {
            united.operations.push_back(operation);
            continue;
        }
        SyncOperation& ours = united.operations[found->second];
        if (!ours.sameMetadata(operation)) {
            throw VaultError(QT_TRANSLATE_NOOP("pellmora::core",
                                               "A sync operation was changed; merge refused."));
        }
        // Both copies carry the same digest, so whichever side still holds the content
        // supplies it.
        if (!ours.value || operation.value) {
            ours = operation;
        }
    }
    return HistoryConstruction::normalize(std::move(united), this);
}

NormalizedHistory NormalizedHistory::reconciling(const std::vector<PasswordEntry>& logins) const {
    const auto shared = sharedVisibleOperations();
    const std::vector<VisibleOperation>& visible = *shared;
    std::unordered_map<std::string_view, const SyncOperation*> shownUnder;
    shownUnder.reserve(visible.size());
    for (const VisibleOperation& shown : visible) {
        shownUnder.emplace(shown.id, shown.operation);
    }
    if (logins.size() > SyncDocument::maximumLiveHeads) {
        throw VaultError(tooManyPasswordsMessage);
    }

    const std::string now = SyncDocument::timestamp();
    std::vector<SyncOperation> added;
    std::unordered_set<std::string_view> listed;
    listed.reserve(logins.size());
    for (const PasswordEntry& login : logins) {
        const auto found = shownUnder.find(login.id);
        std::optional<SyncOperation> version =
            versionShowing(login, found == shownUnder.end() ? nullptr : found->second, now);
        if (!listed.insert(login.id).second) {
            throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Duplicate password identifier."));
        }
        if (version) {
            added.push_back(std::move(*version));
        }
    }
    for (const VisibleOperation& shown : visible) {
        if (!listed.contains(shown.id)) {
            added.push_back(tombstone(*shown.operation, now));
        }
    }
    if (added.empty()) {
        return *this; // nothing changed: the history is already valid
    }
    return HistoryConstruction::extend(*this, std::move(added));
}

namespace {

// The live head shown under `id`, found without building the login list: the only live head
// of the login `id` names, or, while its login has several, the live head whose own id it is.
const SyncOperation* shownUnder(const OperationList& operations, std::string_view id) {
    const auto liveHeadsOf = [&](std::string_view entryID, const SyncOperation** last) {
        std::size_t count = 0;
        for (const SyncOperation& operation : operations) {
            if (operation.value && operation.entryID == entryID) {
                ++count;
                *last = &operation;
            }
        }
        return count;
    };
    const SyncOperation* only = nullptr;
    if (liveHeadsOf(id, &only) == 1) {
        return only;
    }
    const std::optional<std::size_t> position = history::positionOf(operations, id);
    if (!position || !operations[*position].value) {
        return nullptr;
    }
    const SyncOperation* ignored = nullptr;
    return liveHeadsOf(operations[*position].entryID, &ignored) >= 2 ? &operations[*position]
                                                                     : nullptr;
}

std::size_t liveHeadCount(const OperationList& operations) {
    return static_cast<std::size_t>(
        std::count_if(operations.begin(), operations.end(),
                      [](const SyncOperation& operation) { return operation.value.has_value(); }));
}

} // namespace

// Every other visible login is listed as it stands, so it adds nothing and is neither
// removed nor a duplicate: only the limit and the one login's version remain to check.
NormalizedHistory NormalizedHistory::savingLogin(const PasswordEntry& login) const {
    const SyncOperation* shown = shownUnder(operations(), login.id);
    if (liveHeadCount(operations()) + (shown == nullptr ? 1 : 0) > SyncDocument::maximumLiveHeads) {
        throw VaultError(tooManyPasswordsMessage);
    }
    std::optional<SyncOperation> version = versionShowing(login, shown, SyncDocument::timestamp());
    if (!version) {
        return *this;
    }
    std::vector<SyncOperation> versions;
    versions.push_back(std::move(*version));
    return HistoryConstruction::extend(*this, std::move(versions));
}

NormalizedHistory NormalizedHistory::resolving(std::string_view visibleID) const {
    const auto shared = sharedVisibleOperations();
    const std::vector<VisibleOperation>& visible = *shared;
    const auto kept =
        std::find_if(visible.begin(), visible.end(),
                     [&](const VisibleOperation& shown) { return shown.id == visibleID; });
    if (kept == visible.end()) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Password is no longer available."));
    }
    const SyncOperation& version = *kept->operation;
    std::vector<std::string> parents;
    for (const SyncOperation* head : heads()) {
        if (head->entryID == version.entryID) {
            parents.push_back(head->id);
        }
    }
    std::sort(parents.begin(), parents.end());
    std::vector<SyncOperation> added;
    added.emplace_back(SyncDocument::identifier(), version.entryID, std::move(parents), false,
                       version.digest, SyncDocument::timestamp(), version.value);
    return HistoryConstruction::extend(*this, std::move(added));
}

} // namespace pellmora
