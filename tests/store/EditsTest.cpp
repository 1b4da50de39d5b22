#include "store/StoreFixture.h"
#include "vault/VaultCrypto.h"

#include <QDir>
#include <QFile>

using namespace pellmora;
using namespace pellmora::testing;
using namespace std::chrono_literals;

namespace {

TEST_F(StoreTest, SavedLoginsTakeTheirIdentifierFromTheHistory) {
    auto store = createdStore();
    const PasswordEntry typed = login("Mail");
    store->save(typed);
    ASSERT_EQ(store->entries().size(), 1u);
    EXPECT_NE(store->entries()[0].id, typed.id);
    EXPECT_TRUE(SyncDocument::validID(store->entries()[0].id));

    PasswordEntry edited = store->entries()[0];
    edited.password = "new password";
    store->save(edited);
    ASSERT_EQ(store->entries().size(), 1u);
    EXPECT_EQ(store->entries()[0], edited); // same identifier, in place
    EXPECT_EQ(store->syncDocument()->operations.size(), 2u);
}

TEST_F(StoreTest, DeletingAMissingLoginRewritesTheFileUnchanged) {
    auto store = createdStore();
    store->save(login("Mail"));
    const auto before = store->entries();
    const QByteArray file = fileBytes(store->location());
    store->deleteEntry(login("Not there"));
    EXPECT_EQ(store->entries(), before);
    EXPECT_NE(fileBytes(store->location()), file); // a fresh nonce
}

// The vault folder replaced by a regular file: writing fails even for root.
TEST_F(StoreTest, AFailedWriteChangesNothing) {
    auto store = createdStore();
    store->save(login("Mail"));
    const auto entries = store->entries();
    const auto history = store->syncDocument();
    const QString vaultFolder = QFileInfo(store->location()).absolutePath();
    const QString parked = vaultFolder + ".parked";
    ASSERT_TRUE(QDir().rename(vaultFolder, parked));
    QFile blocker(vaultFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_NE(thrownBy([&] { store->save(login("Bank")); }), "");
    EXPECT_NE(thrownBy([&] { store->deleteEntry(entries[0]); }), "");
    EXPECT_EQ(store->entries(), entries);
    EXPECT_EQ(store->syncDocument(), history);
    EXPECT_TRUE(store->message().isNull());

    ASSERT_TRUE(QFile::remove(vaultFolder));
    ASSERT_TRUE(QDir().rename(parked, vaultFolder));
    auto restarted = makeStore();
    unlock(*restarted);
    EXPECT_EQ(restarted->entries(), entries);
}

TEST_F(StoreTest, RefusesInvalidEditsWithoutWriting) {
    auto store = createdStore();
    const QByteArray file = fileBytes(store->location());
    EXPECT_EQ(thrownBy([&] { store->save(login("")); }),
              "Enter a title and password, and keep fields within their length limits.");
    EXPECT_EQ(fileBytes(store->location()), file);
    EXPECT_TRUE(store->entries().empty());
}

TEST_F(StoreTest, RefusesTheFiveThousandAndFirstLogin) {
    auto store = createdStore();
    std::vector<PasswordEntry> many;
    for (int i = 0; i < 5000; ++i) {
        many.push_back(login("Site " + std::to_string(i)));
    }
    store->applyImport(many);
    ASSERT_EQ(store->entries().size(), 5000u);
    const QByteArray file = fileBytes(store->location());
    EXPECT_EQ(thrownBy([&] { store->save(login("One too many")); }),
              "A vault supports at most 5,000 passwords.");
    EXPECT_EQ(fileBytes(store->location()), file);
    EXPECT_EQ(store->entries().size(), 5000u);
}

TEST_F(StoreTest, ClipboardIsClearedOnlyIfNobodyChangedIt) {
    auto store = createdStore();

    store->copy("first secret");
    EXPECT_EQ(clipboard.text(), "first secret");
    EXPECT_TRUE(clipboard.markedSecret());
    clock.advance(29s);
    EXPECT_EQ(clipboard.text(), "first secret");
    clock.advance(1s);
    EXPECT_EQ(clipboard.text(), "");

    store->copy("second secret");
    clock.advance(10s);
    clipboard.copyFromAnotherApplication("someone else's text");
    clock.advance(20s);
    EXPECT_EQ(clipboard.text(), "someone else's text");

    store->copy("third secret");
    clock.advance(20s);
    store->copy("fourth secret");
    clock.advance(10s); // the first timer finds another count and does nothing
    EXPECT_EQ(clipboard.text(), "fourth secret");
    clock.advance(20s);
    EXPECT_EQ(clipboard.text(), "");

    store->copy("fifth secret");
    store->lock();
    EXPECT_EQ(clipboard.text(), "");
    clipboard.copyFromAnotherApplication("later text");
    clock.advance(30s);
    EXPECT_EQ(clipboard.text(), "later text");
}

TEST_F(StoreTest, CopyingCountsAsActivity) {
    auto store = createdStore();
    clock.advance(299s);
    store->copy("secret");
    clock.advance(299s);
    store->checkIdle();
    EXPECT_TRUE(store->unlocked());
}

} // namespace
