/*
 * Tests the vault's life on one device. It checks file and folder permissions on creation,
 * persistence across a restart, and that lock zeroes the key and drops the entries. It also covers
 * the throttling of failed unlocks, dropping an unlock that was still deriving its key when the
 * vault was locked, and the five-minute idle lock. Time comes from the fixture's clock, which the
 * tests advance by hand.
 */
#include "store/StoreFixture.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

using namespace pellmora;
using namespace pellmora::testing;
using namespace std::chrono_literals;

namespace {

unsigned modeOf(const QString& path) {
    // The struct is zero-initialized, and only the permission bits are compared.
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 0777;
}

TEST_F(StoreTest, CreatesAPrivateVaultAndOpensItAfterARestart) {
    auto store = makeStore();
    EXPECT_FALSE(store->exists());
    EXPECT_EQ(store->location(), folder.filePath("data/Pellmora/personal-vault.json"));
    QCoro::waitFor(store->unlock(passphrase, true));
    ASSERT_TRUE(store->unlocked()) << messageOf(*store);
    EXPECT_TRUE(store->exists());
    EXPECT_FALSE(store->busy());
    EXPECT_TRUE(store->entries().empty());
    // The file is readable and writable by its owner only, and both folders above it are
    // accessible to the owner only.
    EXPECT_EQ(modeOf(store->location()), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(store->location()).absolutePath()), 0700u);
    EXPECT_EQ(modeOf(folder.filePath("data/Pellmora")), 0700u);

    waitOrThrow(store->save(login("Mail")));
    waitOrThrow(store->save(login("Bank")));
    // The list is in history order, not in the order of saving.
    const auto mail = std::find_if(store->entries().begin(), store->entries().end(),
                                   [](const PasswordEntry& e) { return e.title == "Mail"; });
    ASSERT_NE(mail, store->entries().end());
    waitOrThrow(store->deleteEntry(*mail));
    const std::vector<PasswordEntry> kept = store->entries();
    EXPECT_EQ(modeOf(store->location()), 0600u);

    auto restarted = makeStore();
    EXPECT_TRUE(restarted->exists());
    EXPECT_FALSE(restarted->unlocked());
    unlock(*restarted);
    ASSERT_TRUE(restarted->unlocked()) << messageOf(*restarted);
    EXPECT_EQ(restarted->entries(), kept);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].title, "Bank");
}

TEST_F(StoreTest, LockForgetsTheVaultAndZeroesTheKey) {
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    // The view keeps pointing at the store's key buffer, so the check after lock sees whether
    // those same bytes were zeroed.
    const ByteView key = store->keyStorageForTesting();
    EXPECT_TRUE(std::any_of(key.begin(), key.end(), [](std::uint8_t b) { return b != 0; }));

    store->lock();
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_FALSE(store->unlocked());
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(store->syncConflicts(), 0);
    EXPECT_FALSE(store->syncDocument());
    EXPECT_EQ(thrownBy([&] { waitOrThrow(store->save(login("Bank"))); }),
              "Unlock the vault first.");
}

// Waits of 2, 4, 8, 16, 30 and 30 seconds; an attempt during a wait is refused and not
// counted; a success starts again from 2 seconds.
TEST_F(StoreTest, ThrottlesWrongPassphrases) {
    auto store = createdStore();
    store->lock();
    // Each failure doubles the wait up to 30 s. One second before the wait ends, the correct
    // passphrase is still refused, and that refusal does not lengthen the next wait.
    for (const int wait : {2, 4, 8, 16, 30, 30}) {
        unlock(*store, otherPassphrase);
        EXPECT_EQ(messageOf(*store),
                  "The passphrase is incorrect or the vault has been changed or damaged.");
        EXPECT_EQ(store->unlockWait(), std::chrono::seconds(wait));
        clock.advance(std::chrono::seconds(wait - 1));
        unlock(*store, passphrase);
        EXPECT_EQ(messageOf(*store), "Wait 1 second before trying again.") << wait;
        EXPECT_FALSE(store->unlocked());
        clock.advance(1s);
    }
    // After six failures and a completed wait, the correct passphrase opens the vault and clears
    // the message.
    unlock(*store, passphrase);
    ASSERT_TRUE(store->unlocked()) << messageOf(*store);
    EXPECT_TRUE(store->message().isNull());

    store->lock();
    unlock(*store, otherPassphrase);
    unlock(*store, passphrase);
    EXPECT_EQ(messageOf(*store), "Wait 2 seconds before trying again.");
    // 2000 − 1001 = 999 ms remain, shown rounded up as 1 second.
    clock.advance(1001ms);
    unlock(*store, passphrase);
    EXPECT_EQ(messageOf(*store), "Wait 1 second before trying again."); // rounded up
    // After 1999 ms, 1 ms remains and is still shown as 1 second; at 2000 ms the wait is over.
    clock.advance(998ms);
    unlock(*store, passphrase);
    EXPECT_EQ(messageOf(*store), "Wait 1 second before trying again.");
    clock.advance(1ms);
    unlock(*store, passphrase);
    EXPECT_TRUE(store->unlocked());
}

TEST_F(StoreTest, EveryFailedAttemptCountsWhateverItsCause) {
    auto store = createdStore();
    QCoro::waitFor(store->unlock(passphrase, true));
    // Creating over an existing vault fails and counts, starting a 2 s wait; after 1 s, 1 s
    // remains.
    EXPECT_EQ(messageOf(*store), "A vault already exists on this device.");
    clock.advance(1s);
    QCoro::waitFor(store->unlock(passphrase, false));
    EXPECT_EQ(messageOf(*store), "Wait 1 second before trying again.");

    StorePlatform elsewhere = storePlatform();
    elsewhere.paths.applicationSupport = folder.filePath("other");
    auto fresh = std::make_unique<VaultStore>(elsewhere);
    // Fifteen characters are one short of the 16-character minimum.
    QCoro::waitFor(fresh->unlock(QStringLiteral("fifteen chars.."), true));
    EXPECT_EQ(messageOf(*fresh), "Use a passphrase of 16–1,024 characters.");
    EXPECT_FALSE(QFile::exists(fresh->location())); // a failed create leaves no file
    QCoro::waitFor(fresh->unlock(passphrase, true));
    // The refused short passphrase counted as a failure, so the valid create that follows is
    // throttled.
    EXPECT_EQ(messageOf(*fresh), "Wait 2 seconds before trying again.");
}

TEST_F(StoreTest, OpeningAMissingFileShowsTheFileError) {
    auto store = createdStore();
    store->lock();
    QFile::remove(store->location());
    unlock(*store);
    EXPECT_EQ(messageOf(*store),
              "Could not read \u201Cpersonal-vault.json\u201D: No such file or directory.");
    EXPECT_FALSE(store->unlocked());
}

TEST_F(StoreTest, LockDuringDerivationDropsTheResultUncounted) {
    auto store = createdStore();
    store->lock();
    // The task is kept, not awaited, so the key derivation is still running while the calls below
    // are made.
    QCoro::Task<> first = store->unlock(otherPassphrase, false);
    EXPECT_TRUE(store->busy());
    // A second unlock while busy is ignored and does not replace or queue the first.
    QCoro::waitFor(store->unlock(passphrase, false)); // ignored while the first runs
    EXPECT_TRUE(store->busy());
    // Locking while the first attempt derives makes its result be dropped when it finishes.
    store->lock();
    QCoro::waitFor(first);
    EXPECT_FALSE(store->busy());
    EXPECT_FALSE(store->unlocked());
    EXPECT_TRUE(store->message().isNull());
    unlock(*store); // not throttled: the dropped attempt was not counted
    EXPECT_TRUE(store->unlocked()) << messageOf(*store);
}

TEST_F(StoreTest, LocksAfterFiveIdleMinutes) {
    auto store = createdStore();
    // The vault stays open after 299 s idle; touch restarts the count, and the lock comes at 300 s
    // after the last touch.
    clock.advance(299s);
    store->checkIdle();
    EXPECT_TRUE(store->unlocked());
    store->touch();
    clock.advance(299s);
    store->checkIdle();
    EXPECT_TRUE(store->unlocked());
    clock.advance(1s);
    store->checkIdle();
    EXPECT_FALSE(store->unlocked());
}

} // namespace
