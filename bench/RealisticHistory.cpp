/*
 * Builds a history of logins whose field text comes from a generator with a fixed seed, so the
 * text is the same on every run. Each live login gets a chain of versions, each naming the
 * previous one as its parent; each deleted login gets one version and a tombstone. The document is
 * normalised at the end.
 */
#include "RealisticHistory.h"

#include <algorithm>
#include <random>

namespace pellmora {

namespace {

std::string randomText(std::mt19937& random, std::size_t length) {
    static constexpr char alphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#%&*+-=?@_";
    // sizeof alphabet - 2 leaves out the terminating NUL, so every index picks a printable
    // character.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    std::string text(length, ' ');
    for (char& c : text) {
        c = alphabet[pick(random)];
    }
    return text;
}

SyncValue realisticValue(std::mt19937& random, unsigned n) {
    SyncValue value;
    value.title = "Example Site " + std::to_string(n);
    value.username = "someone" + std::to_string(n) + "@example.com";
    value.password = randomText(random, 20);
    value.url = "https://login.example" + std::to_string(n) + ".com/account/sign-in";
    value.notes = "Recovery codes kept in the drawer. " + randomText(random, 40);
    // Every third login (n = 0, 3, 6, …) is "Work".
    value.category = n % 3 == 0 ? "Work" : "Personal";
    return value;
}

SyncOperation makeVersion(std::mt19937& random, const std::string& entryID,
                          std::vector<std::string> parents, unsigned n) {
    SyncValue value = realisticValue(random, n);
    std::string digest = value.digest();
    return SyncOperation(SyncDocument::identifier(), entryID, std::move(parents), false,
                         std::move(digest), "2026-11-02T10:11:12.345Z", std::move(value));
}

} // namespace

NormalizedHistory makeRealisticHistory(std::size_t operations, std::size_t edits) {
    return makeRealisticHistory(operations, edits, operations / 4);
}

NormalizedHistory makeRealisticHistory(std::size_t operations, std::size_t edits,
                                       std::size_t logins) {
    std::mt19937 random(42);
    const std::size_t live = logins;
    // 20,000 operations with 5,000 logins give 4, clamped to 3 versions, and (20,000 - 15,000) / 2
    // = 2,500 deleted logins of two operations each. `logins` must be nonzero, and `edits` at most
    // `operations`.
    const std::size_t versions = std::clamp<std::size_t>((operations - edits) / live, 1, 3);
    const std::size_t deleted = (operations - edits - versions * live) / 2;
    SyncDocument document;
    for (std::size_t login = 0; login < live + deleted; ++login) {
        const std::string entryID = SyncDocument::identifier();
        const auto n = static_cast<unsigned>(login);
        std::vector<std::string> parents;
        for (std::size_t version = 0; version < (login < live ? versions : 1); ++version) {
            SyncOperation next = makeVersion(random, entryID, std::move(parents), n);
            // Each version's parent is the one before it, so a live login with three versions ends
            // in a single head.
            parents = {next.id};
            document.operations.push_back(std::move(next));
        }
        // The tombstone's parent is the single version; it carries no digest or value.
        if (login >= live) {
            document.operations.emplace_back(SyncDocument::identifier(), entryID,
                                             std::move(parents), true, std::nullopt,
                                             "2026-11-02T10:11:12.345Z", std::nullopt);
        }
    }
    return document.normalized();
}

} // namespace pellmora
