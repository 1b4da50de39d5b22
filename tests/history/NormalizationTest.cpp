/*
 * Checks that normalizing a SyncDocument enforces each rule with its message and leaves the input
 * untouched. The result must be one canonical NormalizedHistory, whatever the input order:
 * operations and parents sorted by id, and superseded content dropped while digests stay. It also
 * tests the operation, live-head, parent and byte-size limits. Histories extended by resolving,
 * savingLogin or reconciling must share the unchanged document and operation objects with their
 * base. They must still match a fresh normalization of their own document.
 */
#include "history/HistoryFixtures.h"
#include "history/HistoryJson.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

// These failure texts are compared word for word. The login error comes from a login's own fields;
// the other two come from the history's structure and its limits.
const std::string historyError = "Invalid or incomplete personal sync history.";
const std::string loginError =
    "Enter a title and password, and keep fields within their length limits.";
const std::string tooMany = "A vault supports at most 5,000 passwords.";

// Login 100 with versions 1 <- 2, and login 200 with a single version 3.
SyncDocument validHistory() {
    return history({version(1, 100), version(2, 100, {1}, "Newer"), version(3, 200)});
}

// One row of the rule table: a change applied to a fresh validHistory, and the failure text
// expected from normalizing the result.
struct NormalizationCase {
    const char* name;
    std::function<void(SyncDocument&)> change;
    std::string expected; // "" when the history is valid
};

// Each row starts from validHistory, so indexes 0, 1 and 2 are operations 1, 2 and 3. Ids must be
// lower-case and hyphenated with no braces, and timestamps must be real calendar instants in UTC
// with milliseconds. A login error is reported even when a history error sits in a later
// operation.
TEST(Normalization, AppliesEveryRuleWithItsMessage) {
    const NormalizationCase cases[] = {
        {"unchanged", [](SyncDocument&) {}, ""},
        {"empty history", [](SyncDocument& d) { d.operations.clear(); }, ""},
        {"format differs in case", [](SyncDocument& d) { d.format = "pellmoraSync"; },
         historyError},
        {"format with a trailing space", [](SyncDocument& d) { d.format = "PellmoraSync "; },
         historyError},
        {"version 2", [](SyncDocument& d) { d.version = 2; }, historyError},
        {"version 0", [](SyncDocument& d) { d.version = 0; }, historyError},
        {"upper-case id",
         [](SyncDocument& d) { d.operations[2].id = "00000000-0000-4000-8000-00000000000A"; },
         historyError},
        {"braced id", [](SyncDocument& d) { d.operations[2].id = "{" + id(3) + "}"; },
         historyError},
        {"id without hyphens",
         [](SyncDocument& d) { d.operations[2].id = "00000000000040008000000000000003"; },
         historyError},
        {"all-zero id",
         [](SyncDocument& d) { d.operations[2].id = "00000000-0000-0000-0000-000000000000"; }, ""},
        {"bad entryID", [](SyncDocument& d) { d.operations[2].entryID = "entry"; }, historyError},
        {"repeated identical operation",
         [](SyncDocument& d) { d.operations.push_back(d.operations[2]); }, historyError},
        {"timestamp without milliseconds",
         [](SyncDocument& d) { d.operations[2].modifiedAt = "2026-03-04T05:06:07Z"; },
         historyError},
        {"timestamp with an offset",
         [](SyncDocument& d) { d.operations[2].modifiedAt = "2026-03-04T05:06:07.089+01:00"; },
         historyError},
        {"timestamp on day 32",
         [](SyncDocument& d) { d.operations[2].modifiedAt = "2026-03-32T05:06:07.089Z"; },
         historyError},
        {"timestamp on 29 February of a common year",
         [](SyncDocument& d) { d.operations[2].modifiedAt = "2026-02-29T05:06:07.089Z"; },
         historyError},
        {"timestamp on 29 February of a leap year",
         [](SyncDocument& d) { d.operations[2].modifiedAt = "2028-02-29T23:59:59.999Z"; }, ""},
        {"timestamp at hour 24",
         [](SyncDocument& d) { d.operations[2].modifiedAt = "2026-03-04T24:00:00.000Z"; },
         historyError},
        {"timestamp on a leap second",
         [](SyncDocument& d) { d.operations[2].modifiedAt = "2016-12-31T23:59:60.000Z"; },
         historyError},
        {"timestamp with Arabic-Indic digits",
         [](SyncDocument& d) {
             d.operations[2].modifiedAt = "\xD9\xA2"
                                          "026-03-04T05:06:07.08Z";
         },
         historyError},
        {"parent listed twice",
         [](SyncDocument& d) {
             // The parent rules follow. Each parent is listed once, is not the operation itself,
             // is in id form, is present in the history, belongs to the same login, and forms no
             // cycle.
             d.operations[1].parents = {id(1), id(1)};
         },
         historyError},
        {"parent equal to itself", [](SyncDocument& d) { d.operations[1].parents = {id(2)}; },
         historyError},
        {"parent not in identifier form", [](SyncDocument& d) { d.operations[1].parents = {"1"}; },
         historyError},
        {"parent missing from the history",
         [](SyncDocument& d) { d.operations[1].parents = {id(99)}; }, historyError},
        {"parent of another login", [](SyncDocument& d) { d.operations[1].parents = {id(3)}; },
         historyError},
        {"two operations naming each other",
         [](SyncDocument& d) { d.operations[0].parents = {id(2)}; }, historyError},
        {"tombstone with a digest",
         [](SyncDocument& d) {
             // Operation 4 is a tombstone superseding 3. Borrowing 3's digest, or giving it a
             // value in the next row, is refused because a tombstone carries neither.
             d.operations.push_back(tombstone(4, 200, {3}));
             d.operations.back().digest = d.operations[2].digest;
         },
         historyError},
        {"tombstone with a value",
         [](SyncDocument& d) {
             d.operations.push_back(tombstone(4, 200, {3}));
             d.operations.back().value = content("x");
         },
         historyError},
        {"version without digest", [](SyncDocument& d) { d.operations[2].digest.reset(); },
         historyError},
        {"digest of 63 digits", [](SyncDocument& d) { d.operations[2].digest->pop_back(); },
         historyError},
        {"upper-case digest",
         [](SyncDocument& d) {
             // Upper-casing a valid digest in place makes it fail, so digests must be lower-case.
             std::string& digest = *d.operations[2].digest;
             std::transform(digest.begin(), digest.end(), digest.begin(), ::toupper);
         },
         historyError},
        {"value that does not match its digest",
         [](SyncDocument& d) { d.operations[2].value->title = "Changed"; }, historyError},
        {"value with an empty title",
         [](SyncDocument& d) {
             // The digest is recomputed for the empty title so it matches. The failure is then the
             // login's field rule, not the digest check.
             d.operations[2].value->title = "";
             d.operations[2].digest = d.operations[2].value->digest();
         },
         loginError},
        {"login error before a later history error",
         [](SyncDocument& d) {
             d.operations[0].value->password = "";
             d.operations[0].digest = d.operations[0].value->digest();
             d.operations[2].id = "bad";
         },
         loginError},
        {"superseded version without value", [](SyncDocument& d) { d.operations[0].value.reset(); },
         ""},
        {"live head without value", [](SyncDocument& d) { d.operations[2].value.reset(); },
         historyError},
        {"conflicting version whose id is another login's id",
         [](SyncDocument& d) {
             // Operations 4 and 5 conflict on login 200, so 5 is listed under its own id.
             // Operation 6 starts login 5, whose id equals that listed id, and the clash is
             // refused.
             d.operations.push_back(version(4, 200, {3}, "A"));
             d.operations.push_back(version(5, 200, {3}, "B"));
             d.operations.push_back(version(6, 5));
         },
         historyError},
    };
    for (const NormalizationCase& testCase : cases) {
        SyncDocument document = validHistory();
        testCase.change(document);
        // The copy taken before normalizing proves that normalized() leaves its input unchanged,
        // whether it succeeds or fails.
        const SyncDocument before = document;
        EXPECT_EQ(failureOf([&] { document.normalized(); }), testCase.expected) << testCase.name;
        EXPECT_EQ(document, before) << testCase.name << ": the input was changed";
    }
}

// The input is out of order, and operation 9 lists its parents as 2, 1. Heads come out as 3 and 9,
// and operations sort by id. Operations 1 and 2 are superseded by 9, so they lose their values but
// keep their digests, and 9's parents are sorted to 1, 2. Normalizing the result's document again
// must give the same history.
TEST(Normalization, SortsOperationsAndParentsAndDropsSupersededContent) {
    SyncDocument document = history({version(3, 200), version(9, 100, {2, 1}, "Merged"),
                                     version(2, 100, {}, "B"), version(1, 100, {}, "A")});
    const NormalizedHistory normalized = document.normalized();
    EXPECT_EQ(idsOf(normalized.heads()), (std::vector<std::string>{id(3), id(9)}));
    ASSERT_EQ(normalized.operations().size(), 4u);
    EXPECT_EQ(normalized.operations()[0].id, id(1));
    EXPECT_FALSE(normalized.operations()[0].value);
    EXPECT_TRUE(normalized.operations()[0].digest); // the digest stays
    EXPECT_FALSE(normalized.operations()[1].value);
    EXPECT_EQ(normalized.operations()[3].parents, (std::vector<std::string>{id(1), id(2)}));
    EXPECT_EQ(normalized.document().normalized(), normalized);
}

// Eight operations, including a tombstone and a merge of two parents, are shuffled twenty times
// with a fixed seed, along with each parent list. Every order must normalize to the same document.
TEST(Normalization, GivesOneDocumentWhateverTheOrderOfItsInput) {
    std::vector<SyncOperation> operations = {version(1, 100),      version(2, 100, {1}),
                                             version(3, 100, {1}), tombstone(4, 100, {2}),
                                             version(5, 200),      version(6, 200, {5}),
                                             version(7, 300),      version(8, 100, {3, 4}, "Kept")};
    const SyncDocument expected = history(operations).normalized();
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(operations.begin(), operations.end(), random);
        for (SyncOperation& operation : operations) {
            std::shuffle(operation.parents.begin(), operation.parents.end(), random);
        }
        EXPECT_EQ(history(operations).normalized(), expected);
    }
}

TEST(Normalization, EnforcesTheOperationLimit) {
    // 20,000 operations: 4,000 logins with five versions each.
    std::vector<SyncOperation> operations;
    for (unsigned login = 0; login < 4000; ++login) {
        for (unsigned step = 0; step < 5; ++step) {
            // Operation ids start at 100000, five per login, and each step after the first names
            // the one before it as parent. 4,000 × 5 = 20,000 operations must equal
            // maximumOperations, and the 4,000 live heads stay under the head limit.
            const unsigned op = 100000 + login * 5 + step;
            operations.push_back(step == 0 ? version(op, login) : version(op, login, {op - 1}));
        }
    }
    SyncDocument document = history(operations);
    const NormalizedHistory normalized = document.normalized();
    EXPECT_EQ(normalized.operations().size(), SyncDocument::maximumOperations);
    EXPECT_EQ(normalized.entries().size(), 4000u);

    // One more operation, a new login, goes over the operation limit. It is refused with the
    // history error, not the password-count message.
    document.operations.push_back(version(1, 999999));
    EXPECT_EQ(failureOf([&] { document.normalized(); }), historyError);
}

// 4,999 logins plus login 200000 make exactly 5,000 live heads, which is accepted. Two conflicting
// children of 90000 then turn its one head into two, giving 5,001 live heads, so each conflicting
// version counts toward the limit.
TEST(Normalization, EnforcesTheLiveHeadLimitAlsoForConflictingVersions) {
    std::vector<SyncOperation> operations;
    for (unsigned login = 0; login < 4999; ++login) {
        operations.push_back(version(login + 1, 100000 + login));
    }
    operations.push_back(version(90000, 200000)); // login of the 5,000th head
    EXPECT_EQ(failureOf([&] { history(operations).normalized(); }), "");

    operations.push_back(version(90001, 200000, {90000}, "A"));
    operations.push_back(version(90002, 200000, {90000}, "B")); // now 5,001 live heads
    EXPECT_EQ(failureOf([&] { history(operations).normalized(); }), tooMany);
}

TEST(Normalization, RefusesTooManyParentsAndOversizedDocuments) {
    std::vector<SyncOperation> operations;
    std::vector<unsigned> parents;
    // 5,001 versions of login 7 all become parents of operation 9999, and the whole history is
    // refused with the history error.
    for (unsigned n = 1; n <= 5001; ++n) {
        operations.push_back(version(n, 7));
        parents.push_back(n);
    }
    operations.push_back(version(9999, 7, parents));
    EXPECT_EQ(failureOf([&] { history(operations).normalized(); }), historyError);

    // One live head whose notes make the document larger than 20 MiB: the size rule
    // fires even though each field is checked later.
    SyncOperation big = version(1, 2);
    big.value->notes = std::string(SyncDocument::maximumJsonBytes, 'n');
    big.digest = big.value->digest();
    EXPECT_EQ(failureOf([&] { history({big}).normalized(); }), historyError);
}

// Returns a copy with notes of the given length and a digest recomputed to match, so the operation
// stays valid. The operation must have a value.
SyncOperation withNotes(SyncOperation operation, std::size_t length) {
    operation.value->notes = std::string(length, 'n');
    operation.digest = operation.value->digest();
    return operation;
}

// Copies share one document, which nothing changes: extending a copy leaves the others as
// they were, and a history moved from still reads as before.
TEST(Normalization, CopiesShareTheDocumentAndStayUnchanged) {
    const NormalizedHistory original = validHistory().normalized();
    NormalizedHistory copy = original;
    // The document is compared by address, so a copy holds the very same document object.
    EXPECT_EQ(&copy.document(), &original.document());

    // Resolving the first visible login adds one operation to the extended history only. The copy
    // keeps its count and still equals a fresh normalization.
    const NormalizedHistory extended = copy.resolving(copy.visibleOperations().front().id);
    EXPECT_EQ(extended.operations().size(), original.operations().size() + 1);
    EXPECT_EQ(copy.operations().size(), original.operations().size());
    EXPECT_EQ(copy, validHistory().normalized());

    const NormalizedHistory taken = std::move(copy);
    EXPECT_EQ(copy, taken); // NOLINT(bugprone-use-after-move): still holds its document
    EXPECT_EQ(copy.entries().size(), 2u);
}

// A save adds one version to a history of thousands: the extended history holds the same
// operation objects as its base, except the head the new version supersedes, which it holds
// again without content, while the base keeps that content.
TEST(Normalization, AnExtensionSharesTheOperationsItLeavesAsTheyWere) {
    const NormalizedHistory base =
        history({version(1, 100), version(2, 200), version(3, 300), tombstone(4, 300, {3})})
            .normalized();
    PasswordEntry changed = base.entries().front(); // login 100, shown by operation 1
    changed.notes = "changed";
    const NormalizedHistory saved = base.savingLogin(changed);
    ASSERT_EQ(saved.operations().size(), 5u);
    // Each operation of saved is looked up by id in base. Operation 1, now superseded, must be a
    // distinct object without value, while base keeps its own valued object. Every other shared
    // operation must be the same object by address, and the new version is not found in base, so
    // it is skipped.
    for (const SyncOperation& operation : saved.operations()) {
        const auto kept =
            std::find_if(base.operations().begin(), base.operations().end(),
                         [&](const SyncOperation& old) { return old.id == operation.id; });
        if (operation.id == id(1)) {
            EXPECT_NE(&*kept, &operation);
            EXPECT_FALSE(operation.value);
            EXPECT_TRUE(kept->value); // the base is unchanged
        } else if (kept != base.operations().end()) {
            EXPECT_EQ(&*kept, &operation) << operation.id;
        }
    }
    EXPECT_EQ(saved.document().normalized(), saved);
}

// Each visible login and the operation it shows, in the list's order.
std::vector<std::pair<std::string, std::string>> shownLogins(const NormalizedHistory& history) {
    std::vector<std::pair<std::string, std::string>> shown;
    for (const VisibleOperation& entry : history.visibleOperations()) {
        shown.emplace_back(entry.id, entry.operation->id);
    }
    return shown;
}

// A save of a login shown under its own identifier takes the base's visible logins and puts
// the new version where its id sorts; every other edit makes the list again. Either way the
// list is the one the extended history's own operations give, whatever the edits in a row.
TEST(Normalization, VisibleLoginsAfterEachEditAreThoseOfTheWholeHistory) {
    // Logins 100 to 104 have one version each. Login 200 has two unrelated versions, 5 and 6,
    // which conflict. Login 105 has only a tombstone, so it is not listed.
    NormalizedHistory current =
        history({version(1, 100), version(2, 101), version(3, 102), version(4, 103),
                 version(5, 200), version(6, 200), version(7, 104), tombstone(8, 105, {})})
            .normalized();
    for (int edit = 0; edit < 40; ++edit) {
        shownLogins(current); // the base's list is made, as a save finds it
        std::vector<PasswordEntry> logins = current.entries();
        // The edit index modulo the list size picks the login, so over the 40 edits the
        // conflicting versions get edited too.
        PasswordEntry changed = logins[static_cast<std::size_t>(edit) % logins.size()];
        changed.notes = "edit " + std::to_string(edit);
        NormalizedHistory next = current.savingLogin(changed);
        if (edit % 10 == 9) { // a new login, then one removed: lists made again
            PasswordEntry added;
            added.title = "New " + std::to_string(edit);
            added.password = "pw";
            logins.push_back(added);
            // Reconciling from current throws away the save held in next. The list gains a new
            // login, then loses its first entry in a second reconcile.
            next = current.reconciling(logins);
            logins.erase(logins.begin());
            next = next.reconciling({logins.begin(), logins.end()});
        }
        // The list kept by the extended history must equal the one built from scratch by
        // normalizing its document.
        EXPECT_EQ(shownLogins(next), shownLogins(next.document().normalized())) << edit;
        current = next;
    }
}

TEST(Normalization, SizeLimitIsTheCompactJsonLengthToTheByte) {
    // A chain of versions of one login with long notes, and a last version whose notes
    // bring the document to exactly 20,971,520 bytes.
    const std::size_t limit = SyncDocument::maximumJsonBytes;
    const SyncOperation first = withNotes(version(1, 7), 4000);
    const std::size_t firstSize = compactJsonSize(history({first}));
    // chainStep is the bytes that one more version with 4,000-byte notes adds. emptyStep is the
    // bytes of a version with empty notes. chained is how many full steps fit after the first
    // version while leaving room for a last version.
    const std::size_t chainStep =
        compactJsonSize(history({first, withNotes(version(2, 7, {1}), 4000)})) - firstSize;
    const std::size_t emptyStep =
        compactJsonSize(history({first, withNotes(version(2, 7, {1}), 0)})) - firstSize;
    const std::size_t chained = (limit - firstSize - emptyStep) / chainStep;

    std::vector<SyncOperation> operations = {first};
    for (unsigned n = 2; n <= chained + 1; ++n) {
        operations.push_back(withNotes(version(n, 7, {n - 1}), 4000));
    }
    const auto last = static_cast<unsigned>(operations.size());
    // fill is the bytes left over. Each 'n' adds one byte of JSON, so the last version's notes
    // bring the total to exactly the limit, which the assert checks.
    const std::size_t fill = limit - firstSize - (chained * chainStep) - emptyStep;
    operations.push_back(withNotes(version(last + 1, 7, {last}), fill));
    SyncDocument document = history(operations);
    ASSERT_EQ(compactJsonSize(document), limit);
    EXPECT_EQ(failureOf([&] { document.normalized(); }), "");

    // One more note byte makes the document limit + 1, and it is refused: the limit itself is
    // allowed, one byte more is not.
    document.operations.back() = withNotes(document.operations.back(), fill + 1);
    ASSERT_EQ(compactJsonSize(document), limit + 1);
    EXPECT_EQ(failureOf([&] { document.normalized(); }), historyError);
}

} // namespace
