/*
 * Tests how the store reads a vault's sync history and settles its conflicts. Helpers build
 * operations with UUID-shaped ids and one fixed timestamp. ConflictTest writes a history straight
 * into the sealed file and reopens it. Each test then checks what syncConflicts,
 * conflictingEntries, keepSyncVersion and save report and keep, including after a restart. The
 * last test checks that a history at SyncDocument::maximumOperations refuses every change.
 */
#include "platform/VaultFile.h"
#include "store/StoreFixture.h"
#include "vault/VaultCrypto.h"

#include <QFile>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

// Puts n in the last 12 hex digits of a fixed UUID-shaped string, so id(100) ends in 000000000064;
// equal numbers always give equal ids.
std::string id(unsigned n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012x", n);
    return text;
}

SyncOperation version(unsigned op, unsigned login, std::vector<unsigned> parents,
                      std::string title) {
    SyncValue value;
    value.title = std::move(title);
    value.password = "pw";
    std::vector<std::string> parentIDs;
    for (unsigned parent : parents) {
        parentIDs.push_back(id(parent));
    }
    // The digest is taken from the value just built, so each version's digest matches its own
    // title and password.
    std::string digest = value.digest();
    return SyncOperation(id(op), id(login), parentIDs, false, digest, "2026-05-06T07:08:09.010Z",
                         value);
}

// A deletion of the login, made as a child of `parent`: it is marked deleted and carries neither
// digest nor value.
SyncOperation tombstone(unsigned op, unsigned login, unsigned parent) {
    return SyncOperation(id(op), id(login), {id(parent)}, true, std::nullopt,
                         "2026-05-06T07:08:09.010Z", std::nullopt);
}

// Replaces the vault file with one holding `history`, as another installation would
// have written it with the same passphrase.
class ConflictTest : public StoreTest {
protected:
    // Seals `history` into the file under a key derived from the passphrase and the salt already
    // in the file, so a fresh store unlocking with the same passphrase derives the same key and
    // opens it.
    std::unique_ptr<VaultStore> storeWithHistory(const NormalizedHistory& history) {
        auto created = createdStore();
        const EncryptedVault envelope =
            VaultCrypto::decode(VaultFile::read(created->location(), VaultCrypto::inputLimit));
        const auto key = VaultCrypto::derive(passphrase.toStdString(), envelope.salt);
        const EncryptedVault written =
            VaultCrypto::seal(history.entries(), key, envelope.salt, history);
        const std::string text = VaultCrypto::encode(written);
        VaultFile::writeAtomically(created->location(), asBytes(text));
        auto store = makeStore();
        unlock(*store);
        EXPECT_TRUE(store->unlocked()) << messageOf(*store);
        return store;
    }
};

TEST_F(ConflictTest, ListsEveryVersionOfAConflictAndKeepsOne) {
    // Versions 2 and 3 both have version 1 as their parent, so login 100 has two heads and counts
    // as one conflict; login 200 has a single version.
    const SyncDocument history("PellmoraSync", 1,
                               {version(1, 100, {}, "Mail"), version(2, 100, {1}, "Mail (laptop)"),
                                version(3, 100, {1}, "Mail (desktop)"),
                                version(4, 200, {}, "Bank")});
    auto store = storeWithHistory(history.normalized());
    EXPECT_EQ(store->syncConflicts(), 1);
    const std::vector<PasswordEntry> conflicting = store->conflictingEntries();
    ASSERT_EQ(conflicting.size(), 2u);
    // The versions are listed under their operation ids, not under the login id.
    EXPECT_EQ(conflicting[0].id, id(2));
    EXPECT_EQ(conflicting[1].id, id(3));

    waitOrThrow(store->keepSyncVersion(conflicting[1]));
    EXPECT_EQ(store->syncConflicts(), 0);
    EXPECT_TRUE(store->conflictingEntries().empty());
    ASSERT_EQ(store->entries().size(), 2u);
    EXPECT_EQ(store->entries()[0].title, "Bank");
    // After keeping, the login shows its own id again with the kept version's title.
    EXPECT_EQ(store->entries()[1].id, id(100));
    EXPECT_EQ(store->entries()[1].title, "Mail (desktop)");

    // The other listed version no longer exists once the conflict is settled, so keeping it is
    // refused.
    EXPECT_EQ(thrownBy([&] { waitOrThrow(store->keepSyncVersion(conflicting[0])); }),
              "Password is no longer available.");

    auto restarted = makeStore();
    unlock(*restarted);
    EXPECT_EQ(restarted->entries(), store->entries());
    EXPECT_EQ(restarted->syncConflicts(), 0);
}

TEST_F(ConflictTest, AnEditThatRacedADeletionIsListedUnderItsLogin) {
    // The edit and the tombstone both descend from version 1, so the deletion raced the edit.
    const SyncDocument history(
        "PellmoraSync", 1,
        {version(1, 100, {}, "Mail"), version(2, 100, {1}, "Mail edited"), tombstone(3, 100, 1)});
    auto store = storeWithHistory(history.normalized());
    EXPECT_EQ(store->syncConflicts(), 1);
    const std::vector<PasswordEntry> conflicting = store->conflictingEntries();
    ASSERT_EQ(conflicting.size(), 1u);
    // Unlike two edits, this conflict is listed under the login's id.
    EXPECT_EQ(conflicting[0].id, id(100));
    waitOrThrow(store->keepSyncVersion(conflicting[0]));
    EXPECT_EQ(store->syncConflicts(), 0);
    EXPECT_EQ(store->entries().size(), 1u);
}

TEST_F(ConflictTest, WithoutAHistoryNothingIsListedOrKept) {
    auto store = createdStore(); // a new vault has no history until its first save
    EXPECT_FALSE(store->syncDocument());
    EXPECT_TRUE(store->conflictingEntries().empty());
    // With no history, keepSyncVersion yields an empty string from thrownBy.
    EXPECT_EQ(thrownBy([&] { waitOrThrow(store->keepSyncVersion(login("Mail"))); }), "");
    store->lock();
    EXPECT_TRUE(store->conflictingEntries().empty());
}

// A history of `count` operations: logins of five versions each, the last one shorter.
SyncDocument historyOf(unsigned count) {
    std::vector<SyncOperation> operations;
    for (unsigned op = 0; op < count; ++op) {
        // Five consecutive operations share one login; with a count of 7, ops 100000–100004 are
        // login 0 and 100005–100006 login 1.
        const unsigned login = op / 5;
        // The first operation of each login has no parent; every later one chains to the operation
        // just before it.
        operations.push_back(op % 5 == 0 ? version(100000 + op, login, {}, "Login")
                                         : version(100000 + op, login, {100000 + op - 1}, "Login"));
    }
    return SyncDocument("PellmoraSync", 1, std::move(operations));
}

// One change short of the limit the edit is saved; at the limit every edit is refused with
// the sentence that names the full history, and the vault stays as it was.
TEST_F(ConflictTest, AFullHistoryRefusesChangesWithASentenceThatSaysSo) {
    // Starting one short, the first edit adds one operation and brings the history exactly to the
    // limit.
    auto store = storeWithHistory(historyOf(SyncDocument::maximumOperations - 1).normalized());
    PasswordEntry edited = store->entries().front();
    edited.title = "Edited";
    waitOrThrow(store->save(edited));
    EXPECT_EQ(store->syncDocument()->operations().size(), SyncDocument::maximumOperations);

    const std::vector<PasswordEntry> before = store->entries();
    edited.title = "Edited again";
    EXPECT_EQ(thrownBy([&] { waitOrThrow(store->save(edited)); }), fullHistoryMessage);
    EXPECT_EQ(thrownBy([&] { waitOrThrow(store->save(login("New"))); }), fullHistoryMessage);
    EXPECT_EQ(thrownBy([&] { waitOrThrow(store->deleteEntry(before.front())); }),
              fullHistoryMessage);
    // None of the three refused changes altered the entries, in memory or in the file read again
    // after relocking.
    EXPECT_EQ(store->entries(), before);
    store->lock();
    unlock(*store);
    EXPECT_EQ(store->entries(), before);
}

} // namespace
