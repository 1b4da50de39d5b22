#include "history/HistoryFixtures.h"

#include <gtest/gtest.h>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

using Ids = std::vector<std::string>;

struct VisibleCase {
    const char* name;
    std::vector<SyncOperation> operations;
    Ids heads;
    Ids visible;
    std::size_t conflicts;
};

TEST(VisibleState, DerivesHeadsLoginsAndConflicts) {
    const VisibleCase cases[] = {
        {"empty history", {}, {}, {}, 0},
        {"a version and its successor",
         {version(1, 100), version(2, 100, {1}, "B")},
         {id(2)},
         {id(100)},
         0},
        {"a login deleted", {version(1, 100), tombstone(2, 100, {1})}, {id(2)}, {}, 0},
        {"two edits of one version",
         {version(1, 100), version(2, 100, {1}, "B"), version(3, 100, {1}, "C")},
         {id(2), id(3)},
         {id(2), id(3)},
         1},
        {"an edit racing a deletion",
         {version(1, 100), version(2, 100, {1}, "B"), tombstone(3, 100, {1})},
         {id(2), id(3)},
         {id(100)},
         1},
        {"two deletions of one version",
         {version(1, 100), tombstone(2, 100, {1}), tombstone(3, 100, {1})},
         {id(2), id(3)},
         {},
         0},
        {"ordered by visible version, not by login",
         {version(5, 100, {}, "Zebra"), version(7, 50, {}, "Apple"), version(9, 75, {}, "Mango")},
         {id(5), id(7), id(9)},
         {id(100), id(50), id(75)},
         0},
    };
    // A history that none of the cases extends, with a count that is not its own.
    const NormalizedHistory elsewhere = history({version(99, 990)}).normalized();
    for (const VisibleCase& testCase : cases) {
        const NormalizedHistory document = history(testCase.operations).normalized();
        // From the empty history every login gained operations and is counted one by one;
        // from a history it does not extend, the count given is of no use and is not used.
        EXPECT_EQ(document.conflictCountSince(NormalizedHistory(), 0), testCase.conflicts)
            << testCase.name;
        EXPECT_EQ(document.conflictCountSince(elsewhere, 7), testCase.conflicts) << testCase.name;
        EXPECT_EQ(idsOf(document.heads()), testCase.heads) << testCase.name;
        EXPECT_EQ(idsOf(document.visibleOperations()), testCase.visible) << testCase.name;
        EXPECT_EQ(idsOf(document.entries()), testCase.visible) << testCase.name;
        EXPECT_EQ(document.conflictCount(), testCase.conflicts) << testCase.name;
    }
}

TEST(VisibleState, EntriesCarryTheVisibleVersionsContent) {
    const NormalizedHistory document = history({version(1, 100, {}, content("Old", "one")),
                                                version(2, 100, {1}, content("New", "two")),
                                                version(3, 200, {}, content("Bank", "three"))})
                                           .normalized();
    const std::vector<PasswordEntry> logins = document.entries();
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0], PasswordEntry(id(100), "New", "", "two", "", "", ""));
    EXPECT_EQ(logins[1], PasswordEntry(id(200), "Bank", "", "three", "", "", ""));
}

// The visible logins exist only for a normalised history, so a live head without content
// or with content that breaks a login rule never reaches the list: normalising refuses it.
TEST(VisibleState, ALiveHeadWithoutValidContentNeverBecomesAHistory) {
    SyncDocument missing = history({version(1, 100), version(2, 200)});
    missing.operations[1].value.reset();
    EXPECT_EQ(failureOf([&] { missing.normalized(); }),
              "Invalid or incomplete personal sync history.");

    SyncDocument invalid = history({version(1, 100, {}, content("A", ""))});
    EXPECT_EQ(failureOf([&] { invalid.normalized(); }),
              "Enter a title and password, and keep fields within their length limits.");
}

} // namespace
