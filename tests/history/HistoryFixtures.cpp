/*
 * Builds small test histories. Numbered identifiers are formatted into a fixed pattern. Versions
 * carry a digest computed from their value, tombstones drop both digest and value, and documents
 * get a fixed format name and version 1. The file also lists ids of operations, visible operations
 * or logins, and wraps merging, reconciling and resolving so that each input is normalised first.
 */
#include "history/HistoryFixtures.h"

#include <cstdio>

namespace pellmora::testing {

// The 24-character prefix plus 12 hex digits plus the terminator fits in 40. For example, id(255)
// ends in "0000000000ff".
std::string id(unsigned n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012x", n);
    return text;
}

SyncValue content(std::string title, std::string password) {
    SyncValue value;
    value.title = std::move(title);
    value.password = std::move(password);
    return value;
}

SyncOperation version(unsigned opID, unsigned entryID, std::vector<unsigned> parents,
                      SyncValue value) {
    std::vector<std::string> parentIDs;
    for (unsigned parent : parents) {
        parentIDs.push_back(id(parent));
    }
    // The digest is taken before the value is moved into the operation; computing it inside the
    // same call could read a moved-from value.
    std::string digest = value.digest();
    return SyncOperation(id(opID), id(entryID), std::move(parentIDs), false, std::move(digest),
                         someTime, std::move(value));
}

SyncOperation version(unsigned opID, unsigned entryID, std::vector<unsigned> parents,
                      std::string title) {
    return version(opID, entryID, std::move(parents), content(std::move(title)));
}

// Starts from a default version, then marks it deleted and clears digest and value, so a tombstone
// carries neither.
SyncOperation tombstone(unsigned opID, unsigned entryID, std::vector<unsigned> parents) {
    SyncOperation operation = version(opID, entryID, std::move(parents));
    operation.deleted = true;
    operation.digest.reset();
    operation.value.reset();
    return operation;
}

SyncDocument history(std::vector<SyncOperation> operations) {
    return SyncDocument("PellmoraSync", 1, std::move(operations));
}

std::vector<std::string> idsOf(const std::vector<const SyncOperation*>& operations) {
    std::vector<std::string> ids;
    for (const SyncOperation* operation : operations) {
        ids.push_back(operation->id);
    }
    return ids;
}

std::vector<std::string> idsOf(const std::vector<VisibleOperation>& visible) {
    std::vector<std::string> ids;
    for (const VisibleOperation& shown : visible) {
        ids.push_back(shown.id);
    }
    return ids;
}

std::vector<std::string> idsOf(const std::vector<PasswordEntry>& logins) {
    std::vector<std::string> ids;
    for (const PasswordEntry& login : logins) {
        ids.push_back(login.id);
    }
    return ids;
}

NormalizedHistory mergedOf(const SyncDocument& ours, const SyncDocument& theirs) {
    // Ours is normalised in its own statement, before theirs, because the order of evaluation
    // inside one expression is not fixed.
    const NormalizedHistory normalizedOurs = ours.normalized();
    return normalizedOurs.merging(theirs.normalized());
}

NormalizedHistory reconciledOf(const SyncDocument& base, const std::vector<PasswordEntry>& logins) {
    return base.normalized().reconciling(logins);
}

NormalizedHistory resolvedOf(const SyncDocument& base, std::string_view visibleID) {
    return base.normalized().resolving(visibleID);
}

} // namespace pellmora::testing
