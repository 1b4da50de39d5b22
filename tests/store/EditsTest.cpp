/*
 * Tests how the store handles edits on the StoreTest fixture. Saved logins take their ids from the
 * sync history, and a refused or failed write leaves the entries, the history and the file as they
 * were. Edits started while a save runs all land in order. The rest drives the fake clock and
 * MemoryClipboard to check that a copied secret is cleared thirty seconds after the last copy or
 * at lock, and only if the clipboard then holds that exact text. Persistence is checked by
 * unlocking a fresh store from makeStore() over the same file.
 */
#include "store/StoreFixture.h"
#include "support/ClearingCases.h"
#include "vault/VaultCrypto.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>
#include <ostream>
#include <tuple>

using namespace pellmora;
using namespace pellmora::testing;
using namespace std::chrono_literals;

namespace {

TEST_F(StoreTest, SavedLoginsTakeTheirIdentifierFromTheHistory) {
    auto store = createdStore();
    const PasswordEntry typed = login("Mail");
    waitOrThrow(store->save(typed));
    ASSERT_EQ(store->entries().size(), 1u);
    // The store does not keep the caller's id: save gives the login one taken from the history,
    // and validID accepts it.
    EXPECT_NE(store->entries()[0].id, typed.id);
    EXPECT_TRUE(SyncDocument::validID(store->entries()[0].id));

    // Editing a copy of the stored entry keeps the assigned id, so the second save updates in
    // place: still one entry, and two history operations, the add and the edit.
    PasswordEntry edited = store->entries()[0];
    edited.password = "new password";
    waitOrThrow(store->save(edited));
    ASSERT_EQ(store->entries().size(), 1u);
    EXPECT_EQ(store->entries()[0], edited); // same identifier, in place
    EXPECT_EQ(store->syncDocument()->operations().size(), 2u);
}

TEST_F(StoreTest, DeletingAMissingLoginRewritesTheFileUnchanged) {
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    const auto before = store->entries();
    const QByteArray file = fileBytes(store->location());
    // Deleting a login whose id is not in the vault does not throw; the store still writes the
    // file.
    waitOrThrow(store->deleteEntry(login("Not there")));
    EXPECT_EQ(store->entries(), before);
    EXPECT_NE(fileBytes(store->location()), file); // a fresh nonce
}

// The vault folder replaced by a regular file: writing fails even for root.
TEST_F(StoreTest, AFailedWriteChangesNothing) {
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    const auto entries = store->entries();
    const auto history = store->syncDocument();
    const QString vaultFolder = QFileInfo(store->location()).absolutePath();
    const QString parked = vaultFolder + ".parked";
    // With the folder moved aside and a regular file at its path, every write under it fails; the
    // parked folder keeps the original vault for the restart check below.
    ASSERT_TRUE(QDir().rename(vaultFolder, parked));
    QFile blocker(vaultFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // Only a non-empty exception text is required here. The failure reaches the caller only
    // through that exception, since the store's message stays null.
    EXPECT_NE(thrownBy([&] { waitOrThrow(store->save(login("Bank"))); }), "");
    EXPECT_NE(thrownBy([&] { waitOrThrow(store->deleteEntry(entries[0])); }), "");
    EXPECT_EQ(store->entries(), entries);
    EXPECT_EQ(store->syncDocument(), history);
    EXPECT_TRUE(store->message().isNull());

    // Putting the folder back and unlocking a new store shows the file still holds the entries
    // from before the failed writes.
    ASSERT_TRUE(QFile::remove(vaultFolder));
    ASSERT_TRUE(QDir().rename(parked, vaultFolder));
    auto restarted = makeStore();
    unlock(*restarted);
    EXPECT_EQ(restarted->entries(), entries);
}

TEST_F(StoreTest, RefusesInvalidEditsWithoutWriting) {
    auto store = createdStore();
    const QByteArray file = fileBytes(store->location());
    // login("") has an empty title, so save refuses it before writing; the bytes and the empty
    // entry list stay the same.
    EXPECT_EQ(thrownBy([&] { waitOrThrow(store->save(login(""))); }),
              "Enter a title and password, and keep fields within their length limits.");
    EXPECT_EQ(fileBytes(store->location()), file);
    EXPECT_TRUE(store->entries().empty());
}

TEST_F(StoreTest, RefusesTheFiveThousandAndFirstLogin) {
    auto store = createdStore();
    std::vector<PasswordEntry> many;
    // One applyImport brings the vault to exactly 5000 logins; any further single save must then
    // be refused and leave the file untouched.
    for (int i = 0; i < 5000; ++i) {
        many.push_back(login("Site " + std::to_string(i)));
    }
    waitOrThrow(store->applyImport(many));
    ASSERT_EQ(store->entries().size(), 5000u);
    const QByteArray file = fileBytes(store->location());
    EXPECT_EQ(thrownBy([&] { waitOrThrow(store->save(login("One too many"))); }),
              "A vault supports at most 5,000 passwords.");
    EXPECT_EQ(fileBytes(store->location()), file);
    EXPECT_EQ(store->entries().size(), 5000u);
}

TEST_F(StoreTest, ClipboardIsClearedThirtySecondsAfterTheLastCopyAndAtLock) {
    auto store = createdStore();

    store->copy("first secret");
    EXPECT_EQ(clipboard.text(), "first secret");
    EXPECT_TRUE(clipboard.markedSecret());
    // Timing example: the secret is still there at 29 seconds and gone at 30.
    clock.advance(29s);
    EXPECT_EQ(clipboard.text(), "first secret");
    clock.advance(1s);
    EXPECT_EQ(clipboard.text(), "");

    store->copy("second secret");
    clock.advance(10s);
    // At 10 seconds another application's text replaces the secret. At 30 seconds the clearing
    // leaves that text because it is not the copied secret.
    clipboard.copyFromAnotherApplication("someone else's text");
    clock.advance(20s);
    EXPECT_EQ(clipboard.text(), "someone else's text");

    store->copy("third secret");
    clock.advance(20s);
    store->copy("fourth secret");
    // The copy at 20 seconds starts its own thirty seconds, so the fourth secret is cleared at 50
    // seconds and not earlier.
    clock.advance(10s); // the first timer finds a later copy and does nothing
    EXPECT_EQ(clipboard.text(), "fourth secret");
    clock.advance(20s);
    EXPECT_EQ(clipboard.text(), "");

    store->copy("fifth secret");
    // Locking clears at once; the copy's pending timer then leaves later text alone, as the 30
    // seconds after it show.
    store->lock();
    EXPECT_EQ(clipboard.text(), "");
    clipboard.copyFromAnotherApplication("later text");
    clock.advance(30s);
    EXPECT_EQ(clipboard.text(), "later text");
}

// What happens on the clipboard after a copy, and whether clearing (30 seconds later, or at
// the lock) removes what is there then.
struct ClipboardCase {
    const char* name;
    // Runs on the clipboard 10 seconds after the copy and before the clearing.
    std::function<void(MemoryClipboard&)> meanwhile;
    QString expected; // what the clipboard holds afterwards
};

void PrintTo(const ClipboardCase& clipboardCase, std::ostream* out) {
    *out << clipboardCase.name;
}

const QString secret = QStringLiteral("s3cret-pässwörd");

const ClipboardCase clipboardCases[] = {
    {"Untouched", [](MemoryClipboard&) {}, ""},
    {"TakenOverByAClipboardManager",
     [](MemoryClipboard& clipboard) { clipboard.takeOverByClipboardManager(); }, ""},
    {"TakenOverTwice",
     [](MemoryClipboard& clipboard) {
         // Being taken over by a clipboard manager, once or twice, does not stop the clearing: the
         // expected text is empty.
         clipboard.takeOverByClipboardManager();
         clipboard.takeOverByClipboardManager();
     },
     ""},
    {"ReplacedByAnotherApplication",
     [](MemoryClipboard& clipboard) { clipboard.copyFromAnotherApplication("a shopping list"); },
     "a shopping list"},
    {"ReplacedAfterAManagerTookItOver",
     [](MemoryClipboard& clipboard) {
         clipboard.takeOverByClipboardManager();
         clipboard.copyFromAnotherApplication("a shopping list");
     },
     "a shopping list"},
    {"ReplacedByASimilarText",
     [](MemoryClipboard& clipboard) { clipboard.copyFromAnotherApplication(secret + " "); },
     secret + " "},
    // Someone else's text came and went, and the same secret is back: it is still our
    // secret in the clear, and clearing it is the safe choice.
    {"SameSecretBackAfterOtherText",
     [](MemoryClipboard& clipboard) {
         // Another text came in between, but the clipboard ends up holding the secret itself, so
         // it is still cleared.
         clipboard.copyFromAnotherApplication("a shopping list");
         clipboard.copyFromAnotherApplication(secret);
     },
     ""},
};

using pellmora::testing::Clearing;

class ClipboardClearing
    : public StoreTest,
      public ::testing::WithParamInterface<std::tuple<ClipboardCase, Clearing>> {};

// The clearing removes the secret and nothing else.
TEST_P(ClipboardClearing, Clears) {
    // Each parameter is a case paired with a kind of clearing, unpacked by structured binding.
    const auto& [clipboardCase, clearing] = GetParam();
    auto store = createdStore();
    store->copy(secret);
    clock.advance(10s);
    clipboardCase.meanwhile(clipboard);
    if (clearing == Clearing::afterThirtySeconds) {
        // Together with the 10 seconds above, this reaches the thirty-second mark; the other
        // branch clears at once through lock.
        clock.advance(20s);
    } else {
        store->lock();
    }
    EXPECT_EQ(clipboard.text().toStdString(), clipboardCase.expected.toStdString());

    // Whatever happened, nothing of that copy is left to clear later.
    clipboard.copyFromAnotherApplication(secret);
    store->lock();
    clock.advance(30s);
    EXPECT_EQ(clipboard.text().toStdString(), secret.toStdString());
}

// Combine crosses the seven cases with both kinds of clearing, which gives fourteen tests named by
// CaseAndClearingName.
INSTANTIATE_TEST_SUITE_P(Cases, ClipboardClearing,
                         ::testing::Combine(::testing::ValuesIn(clipboardCases),
                                            ::testing::Values(Clearing::afterThirtySeconds,
                                                              Clearing::atLock)),
                         pellmora::testing::CaseAndClearingName());

TEST_F(StoreTest, AManagerTakingAnEarlierCopyLeavesTheLaterOneItsThirtySeconds) {
    auto store = createdStore();
    store->copy("first secret");
    clock.advance(20s);
    store->copy("second secret");
    // The manager takes over at 20 seconds, after the second copy; at 30 seconds the first copy's
    // time is up while the clipboard holds the second.
    clipboard.takeOverByClipboardManager();
    clock.advance(10s); // the first copy's time is up, but the clipboard holds the second
    EXPECT_EQ(clipboard.text(), "second secret");
    clock.advance(20s);
    EXPECT_EQ(clipboard.text(), "");
}

TEST_F(StoreTest, CopyingCountsAsActivity) {
    auto store = createdStore();
    // The copy comes 299 seconds after the unlock, and checkIdle runs 299 seconds after the copy
    // but 598 after the unlock. The store staying unlocked shows the copy reset the idle time.
    clock.advance(299s);
    store->copy("secret");
    clock.advance(299s);
    store->checkIdle();
    EXPECT_TRUE(store->unlocked());
}

} // namespace

namespace {

// Turns the entries into sorted "title: notes" strings, so comparisons ignore order and ids.
std::vector<std::string> titlesAndNotes(const VaultStore& store) {
    std::vector<std::string> shown;
    for (const PasswordEntry& entry : store.entries()) {
        shown.push_back(entry.title + ": " + entry.notes);
    }
    std::sort(shown.begin(), shown.end());
    return shown;
}

} // namespace

TEST_F(StoreTest, EditsAskedForWhileASaveRunsAllLandInTheirOrder) {
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    PasswordEntry first = store->entries().front();
    first.notes = "first";
    PasswordEntry second = first;
    second.notes = "second";
    // Each starts at once and waits for the one before it.
    QCoro::Task<> one = store->save(first);
    QCoro::Task<> two = store->save(second);
    QCoro::Task<> three = store->save(login("Bank"));
    waitOrThrow(std::move(three));
    waitOrThrow(std::move(one));
    waitOrThrow(std::move(two));
    const std::vector<std::string> expected{"Bank: ", "Mail: second"};
    EXPECT_EQ(titlesAndNotes(*store), expected);

    auto restarted = makeStore();
    unlock(*restarted);
    EXPECT_EQ(titlesAndNotes(*restarted), expected);
}

TEST_F(StoreTest, ALockDuringASaveKeepsTheSave) {
    auto store = createdStore();
    // The lock comes right after the save starts; the save still finishes and reaches the file, as
    // the later unlock shows.
    QCoro::Task<> saving = store->save(login("Mail"));
    store->lock();
    waitOrThrow(std::move(saving));
    EXPECT_TRUE(store->entries().empty()); // nothing reaches the screens after the lock
    unlock(*store);
    EXPECT_EQ(titlesAndNotes(*store), std::vector<std::string>{"Mail: "});
}

TEST_F(StoreTest, OneSaveValidatesTheHistoryOnce) {
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    PasswordEntry changed = store->entries().front();
    changed.notes = "changed";
    // validationsSoFar is a running global count, so only the difference across this one save is
    // compared.
    const std::uint64_t before = NormalizedHistory::validationsSoFar();
    waitOrThrow(store->save(changed));
    EXPECT_EQ(NormalizedHistory::validationsSoFar() - before, 1u);
}
