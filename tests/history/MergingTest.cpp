/*
 * Checks how two normalized sync histories merge. The result is the union of their operations;
 * concurrent versions of one login are shown as a conflict, and an edit that races a deletion
 * stays visible. A merge is refused when the two sides disagree about an operation with the same
 * id. Each test builds SyncDocuments from fixture operations and merges them through mergedOf or
 * NormalizedHistory::merging. It then compares the entries, the conflict count or the failure text
 * caught by failureOf. A merge should give the same result in either order, and when both sides
 * are invalid the caller's own error is reported first.
 */
#include "history/HistoryFixtures.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

// Compared word for word with the text failureOf returns when a shared operation id carries
// different fields on the two sides.
const std::string changedError = "A sync operation was changed; merge refused.";

// Both sides share operation 1 and each adds a new login. The merge must list logins 100, 200 and
// 300 in id order and give the same result with the sides swapped. Merging in the shared ancestor
// again must change nothing, and merging a side with itself must equal normalizing it.
TEST(Merging, UnitesLoginsAddedOnEachSideInEitherDirection) {
    const SyncDocument shared = history({version(1, 100)});
    const SyncDocument ours = history({version(1, 100), version(2, 200, {}, "Ours")});
    const SyncDocument theirs = history({version(1, 100), version(3, 300, {}, "Theirs")});
    const NormalizedHistory merged = mergedOf(ours, theirs);
    EXPECT_EQ(idsOf(merged.entries()), (std::vector<std::string>{id(100), id(200), id(300)}));
    EXPECT_EQ(mergedOf(theirs, ours), merged);
    EXPECT_EQ(mergedOf(merged, shared), merged);
    EXPECT_EQ(mergedOf(ours, ours), ours.normalized());
}

// Operations 2 and 3 both name 1 as their parent, so neither supersedes the other. Both stay
// heads, each is listed under its own operation id, and together they count as one conflict.
TEST(Merging, ConcurrentEditsBecomeAConflict) {
    const SyncDocument ours = history({version(1, 100), version(2, 100, {1}, "Ours")});
    const SyncDocument theirs = history({version(1, 100), version(3, 100, {1}, "Theirs")});
    const NormalizedHistory merged = mergedOf(ours, theirs);
    EXPECT_EQ(idsOf(merged.entries()), (std::vector<std::string>{id(2), id(3)}));
    EXPECT_EQ(merged.conflictCount(), 1u);
}

// The edit 2 and the tombstone 3 are sibling heads of login 100. The deletion does not win: the
// edit is still listed under the login's id with its title, and the pair counts as one conflict.
TEST(Merging, EditAgainstDeletionShowsTheEditAsAConflict) {
    const SyncDocument ours = history({version(1, 100), version(2, 100, {1}, "Edited")});
    const SyncDocument theirs = history({version(1, 100), tombstone(3, 100, {1})});
    const NormalizedHistory merged = mergedOf(ours, theirs);
    const std::vector<PasswordEntry> logins = merged.entries();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].id, id(100));
    EXPECT_EQ(logins[0].title, "Edited");
    EXPECT_EQ(merged.conflictCount(), 1u);
}

// Each change alters only their copy of the shared operation 2. The empty failure asserted below
// shows their history is valid on its own, so the refusal must come from the merge comparing the
// two copies.
TEST(Merging, RefusesAnOperationChangedOnOneSide) {
    const SyncDocument ours = history({version(1, 100), version(2, 100, {1})});
    const std::vector<std::pair<const char*, std::function<void(SyncOperation&)>>> changes = {
        {"modifiedAt",
         [](SyncOperation& o) {
             o.modifiedAt = "2026-03-04T05:06:07.090Z";
         }},
        {"digest",
         [](SyncOperation& o) {
             // The digest is recomputed from the new value so their side still normalizes; only
             // the comparison with our copy can catch the change.
             o.value = content("Other");
             o.digest = o.value->digest();
         }},
        {"parents",
         [](SyncOperation& o) {
             o.parents.clear();
         }},
        {"deleted",
         [](SyncOperation& o) {
             // Digest and value are cleared because normalization refuses a tombstone that carries
             // either one.
             o.deleted = true;
             o.digest.reset();
             o.value.reset();
         }},
        {"entryID",
         [](SyncOperation& o) {
             // Parent 1 belongs to login 100, and a parent of another login fails normalization,
             // so the parent list is emptied.
             o.entryID = id(101);
             o.parents.clear();
         }},
    };
    for (const auto& [name, change] : changes) {
        SyncDocument theirs = ours;
        // history() keeps the given order, so index 1 is operation 2.
        change(theirs.operations[1]);
        ASSERT_EQ(failureOf([&] { theirs.normalized(); }), "") << name;
        EXPECT_EQ(failureOf([&] { mergedOf(ours, theirs); }), changedError) << name;
    }
}

TEST(Merging, KeepsContentFromWhicheverSideHasIt) {
    // Their copy of version 2 lacks its value because their history superseded it.
    const SyncDocument ours = history({version(1, 100), version(2, 100, {1}, "B")});
    const SyncDocument theirs =
        history({version(1, 100), version(2, 100, {1}, "B"), version(3, 100, {2}, "C")});
    const NormalizedHistory stripped = theirs.normalized();
    // Normalizing their side dropped the value of operation 2 because 3 supersedes it. The merge
    // must not treat this missing value as a change, since the two digests still agree.
    ASSERT_FALSE(stripped.operations()[1].value);
    // Head 3 wins in both merge orders, whichever side holds the content of 2.
    EXPECT_EQ(mergedOf(ours, stripped).entries()[0].title, "C");

    EXPECT_EQ(mergedOf(stripped, ours).entries()[0].title, "C");
}

// Operation 3 merges parents 1 and 2, and their copy lists them reversed and adds login 200. The
// merge sees no change in 3, so it keeps four operations: 1, 2, 3 and 4.
TEST(Merging, ParentListsInAnotherOrderAreNoChange) {
    const SyncDocument ours =
        history({version(1, 100), version(2, 100), version(3, 100, {1, 2}, "M")});
    SyncDocument theirs = ours;
    theirs.operations[2].parents = {id(2), id(1)};
    theirs.operations.push_back(version(4, 200, {}, "X"));
    const NormalizedHistory merged = mergedOf(ours, theirs);
    EXPECT_EQ(merged.operations().size(), 4u);
    EXPECT_EQ(idsOf(merged.entries()), (std::vector<std::string>{id(100), id(200)}));
}

// When one side's operations contain the other's, merging must return the union without validating
// again. The static validationsSoFar counter must not move across the merging call.
TEST(Merging, ASideHoldingTheOtherIsTheUnionWithoutAnotherValidation) {
    const SyncOperation first = version(1, 100);
    const SyncOperation second = version(2, 100, {1}, "B");
    const SyncOperation other = version(3, 200, {}, "Other");
    const struct {
        const char* name;
        std::vector<SyncOperation> ours;
        std::vector<SyncOperation> theirs;
    } cases[] = {
        {"theirs inside ours", {first, second, other}, {first, second}},
        {"ours inside theirs", {other}, {first, second, other}},
        {"the same", {first, second}, {first, second}},
        {"theirs empty", {first, other}, {}},
        {"ours empty", {}, {first, other}},
    };
    for (const auto& row : cases) {
        std::vector<SyncOperation> all = row.ours;
        all.insert(all.end(), row.theirs.begin(), row.theirs.end());
        // Builds the expected union by joining both sides, sorting by id and removing duplicates.
        // std::unique compares whole operations, so the shared first and second operations
        // collapse to one copy each.
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        all.erase(std::unique(all.begin(), all.end()), all.end());
        // Every history is normalized before the counter is read, so only merging's own
        // validations could move it.
        const NormalizedHistory united = history(all).normalized();

        const NormalizedHistory ours = history(row.ours).normalized();
        const NormalizedHistory theirs = history(row.theirs).normalized();
        const std::uint64_t before = NormalizedHistory::validationsSoFar();
        EXPECT_EQ(ours.merging(theirs), united) << row.name;
        EXPECT_EQ(NormalizedHistory::validationsSoFar(), before) << row.name;
    }
}

// Each side is invalid for a different reason. Whichever comes first in the call is reported: the
// wrong format version gives the history error, and the empty title gives the login error.
TEST(Merging, ReportsTheCallersInvalidHistoryFirst) {
    SyncDocument badVersion = history({version(1, 100)});
    badVersion.version = 2;
    SyncDocument badLogin = history({version(1, 100, {}, content("", "pw"))});
    EXPECT_EQ(failureOf([&] { mergedOf(badVersion, badLogin); }),
              "Invalid or incomplete personal sync history.");
    EXPECT_EQ(failureOf([&] { mergedOf(badLogin, badVersion); }),
              "Enter a title and password, and keep fields within their length limits.");
}

// Each side has 2,501 distinct single-version logins and is valid alone. Together they make 5,002
// live heads, over the 5,000 limit, so the union itself is refused.
TEST(Merging, RefusesAUnionBeyondTheLimits) {
    std::vector<SyncOperation> ours;
    std::vector<SyncOperation> theirs;
    for (unsigned n = 1; n <= 2501; ++n) {
        ours.push_back(version(n, 100000 + n));
        theirs.push_back(version(10000 + n, 200000 + n));
    }
    EXPECT_EQ(failureOf([&] { mergedOf(history(ours), history(theirs)); }),
              "A vault supports at most 5,000 passwords.");
}

} // namespace
