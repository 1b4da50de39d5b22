// A vault location that is a symbolic link (into a synced folder, say) is written through:
// saves replace the link's final target in its own folder and the link stays. A link that
// points nowhere is refused by unlock and create, as any item at the location is.
#include "store/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

class LinkedVaultTest : public StoreTest {
protected:
    QString synced() const { return folder.filePath("synced/personal-vault.json"); }

    // A vault moved into the synced folder, a relative link left where it was.
    QString linkedVault() {
        auto created = createdStore();
        waitOrThrow(created->save(login("Mail")));
        const QString location = created->location();
        created->lock();
        EXPECT_TRUE(QDir().mkpath(folder.filePath("synced")));
        EXPECT_TRUE(QFile::rename(location, synced()));
        QFile::remove(QFileInfo(location).dir().filePath(QString::fromStdString(lockName)));
        EXPECT_EQ(
            ::symlink("../../synced/personal-vault.json", QFile::encodeName(location).constData()),
            0);
        return location;
    }

    void expectStillLinked(const QString& location) {
        EXPECT_EQ(QFileInfo(location).symLinkTarget(), QFileInfo(synced()).canonicalFilePath());
        EXPECT_EQ(namesBeside(location), std::vector{vaultName});
    }
};

TEST_F(LinkedVaultTest, SavesWriteThroughTheLinkAndKeepIt) {
    const QString location = linkedVault();
    auto store = makeStore();
    EXPECT_TRUE(store->exists());
    unlock(*store);
    ASSERT_TRUE(store->unlocked()) << messageOf(*store);
    waitOrThrow(store->save(login("Bank")));
    waitOrThrow(store->deleteEntry(store->entries()[0]));
    const auto entries = store->entries();
    ASSERT_EQ(entries.size(), 1u);

    expectStillLinked(location);
    // The temporary file, the rename and the lock all happened beside the target.
    EXPECT_EQ(namesBeside(synced()), (std::vector{lockName, vaultName}));
    store->lock();
    unlock(*store);
    EXPECT_EQ(store->entries(), entries);
}

// Creating never writes through a link: a link to a vault is a vault, and a link that
// points nowhere is refused as well, and stays.
TEST_F(LinkedVaultTest, CreateRefusesALinkAndLeavesIt) {
    const QString location = linkedVault();
    const QByteArray vault = fileBytes(synced());
    auto store = makeStore();
    QCoro::waitFor(store->unlock(passphrase, true));
    EXPECT_EQ(messageOf(*store), "A vault already exists on this device.");
    expectStillLinked(location);
    EXPECT_EQ(fileBytes(synced()), vault);

    ASSERT_TRUE(QFile::remove(synced()));
    clock.advance(std::chrono::minutes(1)); // past the throttling wait
    auto dangling = makeStore();
    EXPECT_TRUE(dangling->exists());
    QCoro::waitFor(dangling->unlock(passphrase, true));
    EXPECT_EQ(messageOf(*dangling), "A vault already exists on this device.");
    clock.advance(std::chrono::minutes(1));
    unlock(*dangling);
    EXPECT_FALSE(dangling->unlocked());
    EXPECT_EQ(messageOf(*dangling),
              "Could not read \u201Cpersonal-vault.json\u201D: No such file or directory.");
    EXPECT_TRUE(QFileInfo(location).isSymLink());
    EXPECT_FALSE(QFile::exists(synced()));
}

// The vault's folder itself is a link into the synced folder: a new vault is created
// there and the folder stays a link.
TEST_F(LinkedVaultTest, CreatesTheVaultInALinkedFolder) {
    ASSERT_TRUE(QDir().mkpath(folder.filePath("synced")));
    ASSERT_TRUE(QDir().mkpath(folder.filePath("data")));
    ASSERT_EQ(
        ::symlink("../synced", QFile::encodeName(folder.filePath("data/Pellmora")).constData()), 0);
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    EXPECT_TRUE(QFileInfo(folder.filePath("data/Pellmora")).isSymLink());
    EXPECT_EQ(namesBeside(synced()), (std::vector{lockName, vaultName}));
}

} // namespace
