/*
 * Checks how a NormalizedHistory turns an edited login list into new operations. Reconciling adds
 * a version for a changed login, a tombstone for a removed one and a fresh login id for a new one,
 * and adds nothing when the list is unchanged. savingLogin must match reconciling the list with
 * that one login put in, including its failures. resolving ends a conflict by adding one version
 * that supersedes every head of the login. Ids and times the edits make up are replaced with fixed
 * values before results are compared.
 */
#include "history/HistoryFixtures.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

const std::string loginError =
    "Enter a title and password, and keep fields within their length limits.";

// Builds a login with only its id, title and password set; every other string argument is empty.
PasswordEntry login(std::string id, std::string title, std::string password = "pw") {
    return PasswordEntry(std::move(id), std::move(title), "", std::move(password), "", "", "");
}

// Finds an operation by id, throwing when it is absent so the test fails instead of using a
// missing operation.
const SyncOperation& operationWithId(const SyncDocument& document, const std::string& opID) {
    for (const SyncOperation& operation : document.operations) {
        if (operation.id == opID) {
            return operation;
        }
    }
    throw std::runtime_error("no operation " + opID);
}

// An empty list on an empty history must add nothing and equal an empty document.
TEST(Reconciling, EmptyListOnEmptyHistoryAddsNothing) {
    EXPECT_EQ(NormalizedHistory().reconciling({}), SyncDocument());
}

TEST(Reconciling, ANewLoginGetsANewLoginIdentifier) {
    // The list's id is not kept. The operation gets a new entryID and operation id, and the listed
    // entry then carries that entryID.
    const PasswordEntry added = login("F0E1D2C3-0000-4000-8000-000000000001", "Mail");
    const NormalizedHistory result = NormalizedHistory().reconciling({added});
    ASSERT_EQ(result.operations().size(), 1u);
    const SyncOperation& operation = result.operations()[0];
    EXPECT_TRUE(operation.parents.empty());
    EXPECT_FALSE(operation.deleted);
    EXPECT_TRUE(SyncDocument::validID(operation.id));
    EXPECT_TRUE(SyncDocument::validID(operation.entryID));
    EXPECT_NE(operation.entryID, added.id);
    EXPECT_EQ(operation.digest, SyncValue(added).digest());
    EXPECT_TRUE(SyncDocument::validTimestamp(operation.modifiedAt));

    const std::vector<PasswordEntry> listed = result.entries();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, operation.entryID);
    EXPECT_EQ(listed[0].title, "Mail");
}

// A change of case, a trailing space and another field each count as a change, so nothing is
// trimmed or case-folded before comparing.
TEST(Reconciling, UnchangedListAddsNothingAndAnyChangeAddsAVersion) {
    const NormalizedHistory base =
        history({version(1, 100, {}, "Mail"), version(2, 200, {}, "Bank")}).normalized();
    std::vector<PasswordEntry> logins = base.entries();
    EXPECT_EQ(base.reconciling(logins), base);

    for (const auto& change : std::vector<std::function<void(PasswordEntry&)>>{
             [](PasswordEntry& e) { e.title = "mail"; },
             [](PasswordEntry& e) { e.title = "Mail "; },
             [](PasswordEntry& e) {
                 e.category = "Work";
             }}) {
        std::vector<PasswordEntry> edited = logins;
        change(edited[0]);
        const NormalizedHistory result = base.reconciling(edited);
        ASSERT_EQ(result.operations().size(), 3u);
        // Heads sort by operation id: the untouched id(2), then the new random id.
        const SyncOperation& added = *result.heads().back();
        EXPECT_EQ(added.entryID, id(100));
        EXPECT_EQ(added.parents, std::vector<std::string>{id(1)});
        // Entries follow head order, so the edited Mail now lists after Bank.
        EXPECT_EQ(result.entries(), (std::vector<PasswordEntry>{edited[1], edited[0]}));
        EXPECT_EQ(operationWithId(result, id(1)).value, std::nullopt); // superseded
    }
}

TEST(Reconciling, ARemovedLoginBecomesATombstone) {
    const NormalizedHistory base =
        history({version(1, 100, {}, "Mail"), version(2, 200, {}, "Bank")}).normalized();
    // Listing only Bank removes Mail. Its tombstone names head 1 as parent and carries no digest.
    const NormalizedHistory result = base.reconciling({base.entries()[1]});
    ASSERT_EQ(result.operations().size(), 3u);
    EXPECT_EQ(idsOf(result.entries()), std::vector<std::string>{id(200)});
    const SyncOperation* tomb = nullptr;
    for (const SyncOperation* head : result.heads()) {
        if (head->deleted) {
            tomb = head;
        }
    }
    ASSERT_NE(tomb, nullptr);
    EXPECT_EQ(tomb->entryID, id(100));
    EXPECT_EQ(tomb->parents, std::vector<std::string>{id(1)});
    EXPECT_FALSE(tomb->digest);
}

// Operations 2 and 3 conflict on login 100, and each is listed under its own id. Editing version B
// adds a version over 2 only, so the conflict stays. Dropping B adds a tombstone over 2, which
// leaves C as the one listed version, shown under the login id. The heads still count as one
// conflict.
TEST(Reconciling, EditsAndDeletionsOfAConflictingVersionTouchOnlyThatVersion) {
    const NormalizedHistory conflict =
        history({version(1, 100), version(2, 100, {1}, "B"), version(3, 100, {1}, "C")})
            .normalized();
    std::vector<PasswordEntry> logins = conflict.entries();
    ASSERT_EQ(idsOf(logins), (std::vector<std::string>{id(2), id(3)}));

    logins[0].title = "B2";
    const NormalizedHistory edited = conflict.reconciling(logins);
    EXPECT_EQ(edited.conflictCount(), 1u);
    EXPECT_EQ(edited.entries().size(), 2u);

    // Keep only version C in the list: version B gets a tombstone.
    const NormalizedHistory deleted = conflict.reconciling({conflict.entries()[1]});
    const std::vector<PasswordEntry> remaining = deleted.entries();
    ASSERT_EQ(remaining.size(), 1u);
    EXPECT_EQ(remaining[0].id, id(100)); // the other version, now under the login's id
    EXPECT_EQ(remaining[0].title, "C");
    EXPECT_EQ(deleted.conflictCount(), 1u);
}

TEST(Reconciling, FailsInTheWrittenOrder) {
    // Checks run in a fixed order. 5,001 rows are refused for their count before their shared
    // empty ids or empty titles are checked.
    std::vector<PasswordEntry> tooMany(5001, login("", ""));
    EXPECT_EQ(failureOf([&] { NormalizedHistory().reconciling(tooMany); }),
              "A vault supports at most 5,000 passwords.");

    EXPECT_EQ(failureOf([&] {
                  NormalizedHistory().reconciling({login("A", "One"), login("A", "Two")});
              }),
              "Duplicate password identifier.");
    // When a duplicate id and an empty title fall on the same row, the login error is reported.
    EXPECT_EQ(failureOf([&] {
                  NormalizedHistory().reconciling({login("A", "One"), login("A", "")});
              }),
              loginError);

    // An invalid base history is reported even when the list is empty.
    SyncDocument broken = history({version(1, 100)});
    broken.version = 2;
    EXPECT_EQ(failureOf([&] { reconciledOf(broken, {}); }),
              "Invalid or incomplete personal sync history.");
}

// The operations of `edited` with the identifiers and times the edit made up replaced by
// fixed ones, in an order that does not depend on them.
std::vector<SyncOperation> comparable(const NormalizedHistory& edited,
                                      const NormalizedHistory& base) {
    // Ids and entry ids already in base are kept as they are; any other id is one the edit made
    // up.
    std::set<std::string> known;
    for (const SyncOperation& operation : base.operations()) {
        known.insert(operation.id);
        known.insert(operation.entryID);
    }
    std::vector<SyncOperation> operations;
    // Made-up ids, with their times, become fixed placeholders. Two edits that drew different
    // random ids then compare equal.
    for (SyncOperation operation : edited.operations()) {
        if (!known.contains(operation.id)) {
            operation.id = "new";
            operation.modifiedAt = someTime;
        }
        if (!known.contains(operation.entryID)) {
            operation.entryID = "new";
        }
        operations.push_back(std::move(operation));
    }
    // stable_sort keeps placeholders that tie on id in their original order.
    std::stable_sort(operations.begin(), operations.end(),
                     [](const SyncOperation& a, const SyncOperation& b) { return a.id < b.id; });
    return operations;
}

// The login list as a save builds it: `login` in place of the one with its id, or added.
std::vector<PasswordEntry> listWith(const NormalizedHistory& base, const PasswordEntry& login) {
    std::vector<PasswordEntry> logins = base.entries();
    const auto same = std::find_if(logins.begin(), logins.end(), [&](const PasswordEntry& shown) {
        return shown.id == login.id;
    });
    if (same != logins.end()) {
        *same = login;
    } else {
        logins.push_back(login);
    }
    return logins;
}

TEST(SavingLogin, GivesWhatReconcilingTheListWithThatLoginGives) {
    // Mail stands alone; Bank has two versions in conflict, shown under their own ids.
    const NormalizedHistory base =
        history({version(1, 100, {}, "Mail"), version(2, 200, {}, "Bank"),
                 version(3, 200, {2}, "Bank B"), version(4, 200, {2}, "Bank C")})
            .normalized();
    // The rows are a changed login, an unchanged one, one conflicting version shown by its
    // operation id, and a new login. The last two are a hidden operation id, which listWith
    // appends as a new row, and a rule-breaking title.
    const struct {
        const char* name;
        PasswordEntry login;
    } cases[] = {
        {"a changed login", login(id(100), "Mail, renamed")},
        {"an unchanged login", base.entries()[0]},
        {"one version of a conflict", login(id(3), "Bank B, renamed")},
        {"a new login", login("F0E1D2C3-0000-4000-8000-000000000001", "Shop")},
        {"an operation's id that is not shown", login(id(1), "Shop")},
        {"a login that breaks a rule", login(id(100), "")},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::optional<NormalizedHistory> alone;
        std::optional<NormalizedHistory> listed;
        // Both calls must fail with the same text, or both must succeed. On success, the
        // operations with made-up ids replaced must match, and so must the conflict counts.
        EXPECT_EQ(failureOf([&] { alone = base.savingLogin(testCase.login); }),
                  failureOf([&] { listed = base.reconciling(listWith(base, testCase.login)); }));
        ASSERT_EQ(alone.has_value(), listed.has_value());
        if (alone) {
            EXPECT_EQ(comparable(*alone, base), comparable(*listed, base));
            EXPECT_EQ(alone->conflictCount(), listed->conflictCount());
        }
    }
    EXPECT_EQ(base.savingLogin(base.entries()[0]), base) << "nothing changed, nothing added";
}

TEST(SavingLogin, ANewLoginBeyondTheLimitIsRefusedAsReconcilingRefusesIt) {
    std::vector<SyncOperation> full;
    // Base holds maximumLiveHeads single-version logins, so any new login goes over the count.
    for (unsigned n = 1; n <= SyncDocument::maximumLiveHeads; ++n) {
        full.push_back(version(n, 10'000 + n));
    }
    const NormalizedHistory base = history(std::move(full)).normalized();
    // The limit is checked before the login's rules.
    for (const PasswordEntry& extra : {login("F0E1D2C3-0000-4000-8000-000000000001", "One more"),
                                       login("F0E1D2C3-0000-4000-8000-000000000002", "")}) {
        EXPECT_EQ(failureOf([&] { base.savingLogin(extra); }),
                  "A vault supports at most 5,000 passwords.");
        EXPECT_EQ(failureOf([&] { base.reconciling(listWith(base, extra)); }),
                  "A vault supports at most 5,000 passwords.");
    }
    // Changing an existing login keeps the count at the limit and is accepted.
    PasswordEntry changed = base.entries()[0];
    changed.title = "Changed at the limit";
    EXPECT_EQ(base.savingLogin(changed).entries().size(), SyncDocument::maximumLiveHeads);
}

TEST(Resolving, KeepingOneOfTwoVersionsEndsTheConflict) {
    const NormalizedHistory conflict = history({version(1, 100), version(2, 100, {1}, "B"),
                                                version(3, 100, {1}, "C"), version(4, 200)})
                                           .normalized();
    // Keeping version 3 adds one version of login 100 over both heads. The conflict ends, login
    // 100 lists with C's title, and the operations grow from four to five.
    const NormalizedHistory resolved = conflict.resolving(id(3));
    EXPECT_EQ(resolved.conflictCount(), 0u);
    const std::vector<PasswordEntry> logins = resolved.entries();
    ASSERT_EQ(logins.size(), 2u);
    const PasswordEntry& kept = logins[0].id == id(100) ? logins[0] : logins[1];
    EXPECT_EQ(kept.id, id(100));
    EXPECT_EQ(kept.title, "C");
    EXPECT_EQ(resolved.operations().size(), 5u);
}

TEST(Resolving, SupersedesEveryHeadIncludingTombstones) {
    // Version 3 and tombstone 2 race on login 100. Resolving by the login's own id adds a version
    // whose parents are both heads in sorted order and whose content is the live version's.
    const NormalizedHistory raced =
        history({version(1, 100), version(3, 100, {1}, "B"), tombstone(2, 100, {1})}).normalized();
    const NormalizedHistory resolved = raced.resolving(id(100));
    const std::vector<const SyncOperation*> heads = resolved.heads();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0]->parents, (std::vector<std::string>{id(2), id(3)}));
    EXPECT_EQ(heads[0]->digest, content("B").digest());
    EXPECT_EQ(resolved.conflictCount(), 0u);

    // Resolving a login with a single head still adds a version, which carries that head's title.
    const NormalizedHistory single = resolvedOf(history({version(1, 100)}), id(100));
    EXPECT_EQ(single.operations().size(), 2u); // a login without conflict may be kept too
    EXPECT_EQ(single.entries()[0].title, "Title");
}

TEST(Resolving, RefusesAnIdentifierThatIsNotVisible) {
    const NormalizedHistory conflict =
        history({version(1, 100), version(2, 100, {1}, "B"), version(3, 100, {1}, "C")})
            .normalized();
    // Only ids shown in the list can be resolved. Operation 1 is superseded, login 100 is not
    // shown while its versions conflict, 999 is unknown, and the empty string matches nothing.
    for (const std::string& missing : {id(1), id(100), id(999), std::string()}) {
        EXPECT_EQ(failureOf([&] { conflict.resolving(missing); }),
                  "Password is no longer available.");
    }
}

} // namespace
