// The store on the real file writer: failing disks, vaults that appear behind its back,
// leftovers of interrupted saves, and backups that are no regular files.
#include "platform/VaultFile.h"
#include "store/StoreFixture.h"
#include "support/DiskFull.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QThreadPool>
#include <sys/stat.h>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

TEST_F(StoreTest, ASaveOnAFullDiskKeepsTheFileAndTheLogins) {
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    const auto entries = store->entries();
    const auto history = store->syncDocument();
    const QByteArray before = fileBytes(store->location());
    {
        DiskFull full;
        EXPECT_EQ(thrownBy([&] { waitOrThrow(store->save(login("Bank"))); }),
                  "Could not save \u201Cpersonal-vault.json\u201D: the disk is full.");
        EXPECT_EQ(thrownBy([&] { waitOrThrow(store->deleteEntry(entries[0])); }),
                  "Could not save \u201Cpersonal-vault.json\u201D: the disk is full.");
    }
    EXPECT_EQ(store->entries(), entries);
    EXPECT_EQ(store->syncDocument(), history);
    EXPECT_EQ(fileBytes(store->location()), before);
    EXPECT_EQ(namesBeside(store->location()), (std::vector{lockName, vaultName}));

    auto restarted = makeStore();
    unlock(*restarted);
    EXPECT_EQ(restarted->entries(), entries);
}

TEST_F(StoreTest, CreatingOnAFullDiskLeavesNoVault) {
    auto store = makeStore();
    {
        DiskFull full;
        QCoro::waitFor(store->unlock(passphrase, true));
    }
    EXPECT_FALSE(store->unlocked());
    EXPECT_EQ(messageOf(*store),
              "Could not save \u201Cpersonal-vault.json\u201D: the disk is full.");
    EXPECT_FALSE(VaultFile::itemExists(store->location()));
    EXPECT_EQ(namesBeside(store->location()), std::vector{lockName}); // empty, kept for writers
}

// Another process (a second instance without a session bus, a restore) writes a vault
// after this one started; creating must never replace it.
TEST_F(StoreTest, CreateRefusesAVaultThatAppearedAfterStartUp) {
    const auto plantings = std::vector<std::pair<const char*, std::function<void(const QString&)>>>{
        {"a file",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("someone else's vault");
         }},
        {"a folder",
         [](const QString& path) {
             ASSERT_TRUE(QDir().mkpath(path));
         }},
        {"a dangling link",
         [](const QString& path) {
             ASSERT_TRUE(QFile::link(path + ".gone", path));
         }},
    };
    for (const auto& [what, plant] : plantings) {
        auto store = makeStore();
        ASSERT_FALSE(store->exists()) << what;
        QDir().mkpath(QFileInfo(store->location()).absolutePath());
        plant(store->location());
        const QByteArray planted = fileBytes(store->location());

        QCoro::waitFor(store->unlock(passphrase, true));
        EXPECT_FALSE(store->unlocked()) << what;
        EXPECT_EQ(messageOf(*store), "A vault already exists on this device.") << what;
        EXPECT_TRUE(store->exists()) << what; // the screen now offers to unlock it
        EXPECT_EQ(fileBytes(store->location()), planted) << what;
        EXPECT_EQ(namesBeside(store->location()), std::vector{vaultName}) << what;
        QDir(QFileInfo(store->location()).absolutePath()).removeRecursively();
        clock.advance(std::chrono::minutes(1)); // past the throttling wait
    }
}

// Every thread of the pool waits until `release`, so work queued meanwhile (deriving the
// key, say) starts only then, however fast it would be.
class HeldPool {
public:
    HeldPool() {
        for (int thread = 0; thread < threads_; ++thread) {
            QThreadPool::globalInstance()->start([this] { gate_.acquire(); });
        }
    }
    ~HeldPool() { release(); }
    void release() {
        gate_.release(threads_ - released_);
        released_ = threads_;
    }

private:
    const int threads_ = QThreadPool::globalInstance()->maxThreadCount();
    int released_ = 0;
    QSemaphore gate_;
};

TEST_F(StoreTest, CreateRefusesAVaultWrittenWhileTheKeyWasDerived) {
    auto store = makeStore();
    HeldPool pool; // the file lands before the new vault could be written
    QCoro::Task<> creating = store->unlock(passphrase, true);
    QDir().mkpath(QFileInfo(store->location()).absolutePath());
    VaultFile::writeAtomically(store->location(), asBytes("someone else's vault"));
    pool.release();
    QCoro::waitFor(creating);
    EXPECT_EQ(messageOf(*store), "A vault already exists on this device.");
    EXPECT_EQ(fileBytes(store->location()), "someone else's vault");
}

TEST_F(StoreTest, LeftoversOfInterruptedSavesGoAtStartUpAndAtUnlock) {
    auto created = createdStore();
    created->lock();
    const QString leftover = QFileInfo(created->location()).absolutePath() +
                             QStringLiteral("/.personal-vault.json.saving-Ab12Cd");
    const auto plant = [&] {
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a copy of the vault");
    };
    plant();
    auto restarted = makeStore();
    EXPECT_FALSE(QFile::exists(leftover));

    plant();
    unlock(*restarted);
    ASSERT_TRUE(restarted->unlocked()) << messageOf(*restarted);
    EXPECT_EQ(namesBeside(restarted->location()), (std::vector{lockName, vaultName}));
}

// A FIFO with no writer, an endless device and a folder: each is refused at once, from the
// kind of the file that was opened, and the earlier pending backup stays.
TEST_F(StoreTest, BackupsThatAreNoRegularFilesAreRefusedAtOnce) {
    auto store = createdStore();
    const QString fifo = folder.filePath("backup.pellmoravault");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& address : {fifo, QStringLiteral("/dev/zero"), folder.path()}) {
        waitOrThrow(store->receiveBackup(address));
        EXPECT_EQ(messageOf(*store), "Could not open the encrypted backup. Choose the exported "
                                     "backup file inside the folder.")
            << address.toStdString();
        EXPECT_FALSE(store->pendingBackup().has_value());
        EXPECT_FALSE(store->busy());
    }
}

TEST_F(StoreTest, AVaultLocationThatIsNoRegularFileIsRefusedAtUnlock) {
    auto store = createdStore();
    store->lock();
    ASSERT_TRUE(QFile::remove(store->location()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(store->location()).constData(), 0600), 0);
    unlock(*store);
    EXPECT_FALSE(store->unlocked());
    EXPECT_EQ(messageOf(*store),
              "Could not read \u201Cpersonal-vault.json\u201D: it is not a regular file.");
}

} // namespace
