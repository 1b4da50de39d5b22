#include "RealisticHistory.h"

#include <random>

namespace pellmora {

namespace {

std::string randomText(std::mt19937& random, std::size_t length) {
    static constexpr char alphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#%&*+-=?@_";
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

// A quarter of `operations` in live logins with three versions each, deleted logins with a
// version and a tombstone, and room for `edits` more operations: at 20,000 operations this
// is 5,000 live heads.
NormalizedHistory makeRealisticHistory(std::size_t operations, std::size_t edits) {
    std::mt19937 random(42);
    const std::size_t live = operations / 4;
    const std::size_t deleted = (operations - edits - 3 * live) / 2;
    SyncDocument document;
    for (std::size_t login = 0; login < live + deleted; ++login) {
        const std::string entryID = SyncDocument::identifier();
        const auto n = static_cast<unsigned>(login);
        SyncOperation first = makeVersion(random, entryID, {}, n);
        const std::string firstID = first.id;
        document.operations.push_back(std::move(first));
        if (login < live) {
            SyncOperation second = makeVersion(random, entryID, {firstID}, n);
            const std::string secondID = second.id;
            document.operations.push_back(std::move(second));
            document.operations.push_back(makeVersion(random, entryID, {secondID}, n));
        } else {
            document.operations.emplace_back(SyncDocument::identifier(), entryID,
                                             std::vector<std::string>{firstID}, true, std::nullopt,
                                             "2026-11-02T10:11:12.345Z", std::nullopt);
        }
    }
    return document.normalized();
}

} // namespace pellmora
