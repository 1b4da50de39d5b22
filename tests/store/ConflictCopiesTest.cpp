// Conflict copies that file-sync tools left beside the vault: counted while it is open,
// merged on request with one save, and moved into the kept folder; a copy the key cannot
// open stays where it is and is named.
#include "files/ConflictCopies.h"

#include "files/AtomicFile.h"
#include "store/StoreFixture.h"
#include "support/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <functional>
#include <set>
#include <sys/stat.h>

using namespace pellmora;
using namespace pellmora::testing;
using namespace std::chrono_literals;

namespace {

// Three file names shaped like the conflict copies that sync tools leave; rekeyedCopy will hold a
// vault sealed under another passphrase.
const QString laptopCopy =
    QStringLiteral("personal-vault.sync-conflict-20261217-101010-ABCDEFG.json");
const QString phoneCopy = QStringLiteral("personal-vault (conflicted copy 2026-12-17 101010).json");
const QString rekeyedCopy =
    QStringLiteral("personal-vault (Name's conflicted copy 2026-12-17).json");

// Counts calls through the rename seam so the merge can be shown to save once.
std::atomic<int> renames{0};

// Put in place of SystemCalls::rename by a Seam: it counts the call and then renames for real.
int countedRename(const char* from, const char* to) {
    ++renames;
    return ::rename(from, to);
}

class ConflictCopiesTest : public StoreTest {
protected:
    // Another machine's edits, left by a sync tool beside the vault under `name`.
    void leaveCopy(const QString& vault, const QString& machine, const QString& name,
                   const std::function<void(VaultStore&)>& edits) {
        // A second store on a copy of the vault, named by machine; its file, after the edits, is
        // copied beside the vault under the given name.
        auto other = storeOnACopy(vault, machine);
        edits(*other);
        ASSERT_TRUE(QFile::copy(other->location(), QFileInfo(vault).dir().filePath(name)));
    }

    QString besideTheVault(const QString& vault, const QString& name) {
        return QFileInfo(vault).dir().filePath(name);
    }
};

TEST_F(ConflictCopiesTest, AreMergedWithOneSaveAndKeptAside) {
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    const QString vault = store->location();
    leaveCopy(vault, "laptop", laptopCopy, [](VaultStore& laptop) {
        PasswordEntry mail = *titled(laptop, "Mail");
        mail.password = "changed on the laptop";
        waitOrThrow(laptop.save(mail));
        waitOrThrow(laptop.save(login("From the laptop")));
    });
    leaveCopy(vault, "phone", phoneCopy,
              [](VaultStore& phone) { waitOrThrow(phone.save(login("From the phone"))); });
    {
        // A separate vault in another folder under otherPassphrase; its copy beside this vault
        // cannot be opened with this vault's key.
        StorePlatform elsewhere = storePlatform();
        elsewhere.paths.applicationSupport = folder.filePath("rekeyed");
        VaultStore other(elsewhere);
        QCoro::waitFor(other.unlock(otherPassphrase, true));
        ASSERT_TRUE(QFile::copy(other.location(), besideTheVault(vault, rekeyedCopy)));
    }
    // A ".bak" file is not taken as a conflict copy, so only the laptop, phone and rekeyed copies
    // make the count of 3.
    writePlain(QFile::encodeName(besideTheVault(vault, "personal-vault.json.bak")).toStdString(),
               "the user's own copy");
    PasswordEntry mail = *titled(*store, "Mail");
    mail.password = "changed here";
    waitOrThrow(store->save(mail));

    // Seen while open, as the sync tool puts them there, and again at the next unlock.
    EXPECT_TRUE(runEventsUntil([&] { return store->conflictCopies() == 3; }, 10s))
        << store->conflictCopies();
    store->lock();
    // Locking drops the count to 0 until the next unlock finds the copies again.
    EXPECT_EQ(store->conflictCopies(), 0);
    unlock(*store);
    EXPECT_TRUE(runEventsUntil([&] { return store->conflictCopies() == 3; }, 10s));
    const QByteArray laptopBytes = fileBytes(besideTheVault(vault, laptopCopy));

    renames = 0;
    ConflictCopyMerge merge;
    {
        Seam counting(&files::seams::SystemCalls::rename, &countedRename);
        merge = waitOrThrow(store->mergeConflictCopies());
    }
    // One rename through the seam stands for one atomic save of the merged vault.
    EXPECT_EQ(renames, 1); // one save
    // Merged copies are listed phone first, then laptop.
    EXPECT_EQ(merge.merged, (QStringList{phoneCopy, laptopCopy}));
    EXPECT_EQ(merge.left, QStringList{QStringLiteral("\u201C") + rekeyedCopy +
                                      QStringLiteral("\u201D cannot be opened with this vault's "
                                                     "key and was left where it is.")});
    // Only the copy that could not be opened is still counted.
    EXPECT_EQ(store->conflictCopies(), 1);

    // Both edits of Mail are kept, as conflicting versions.
    EXPECT_EQ(store->syncConflicts(), 1);
    std::multiset<std::string> titles;
    std::set<std::string> mailPasswords;
    for (const PasswordEntry& entry : store->entries()) {
        titles.insert(entry.title);
        if (entry.title == "Mail") {
            mailPasswords.insert(entry.password);
        }
    }
    EXPECT_EQ(titles,
              (std::multiset<std::string>{"From the laptop", "From the phone", "Mail", "Mail"}));
    EXPECT_EQ(mailPasswords, (std::set<std::string>{"changed here", "changed on the laptop"}));

    const QDir kept(besideTheVault(vault, QString::fromUtf8(files::keptCopiesFolder)));
    EXPECT_EQ(kept.entryList(QDir::Files), (QStringList{phoneCopy, laptopCopy}));
    EXPECT_EQ(fileBytes(kept.filePath(laptopCopy)), laptopBytes);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(kept.path()).constData(), &status), 0);
    // The kept folder is created with mode 0700, as the vault's own folders are.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // What is left beside the vault: the lock, the kept folder, the unopened copy, the vault and
    // the user's ".bak" file.
    EXPECT_EQ(namesBeside(vault), (std::vector<std::string>{lockName, files::keptCopiesFolder,
                                                            rekeyedCopy.toStdString(), vaultName,
                                                            "personal-vault.json.bak"}));

    auto restarted = makeStore();
    unlock(*restarted);
    EXPECT_EQ(restarted->entries(), store->entries());
    // After a restart the merged entries are still there and the one unopened copy is still
    // counted.
    EXPECT_TRUE(runEventsUntil([&] { return restarted->conflictCopies() == 1; }, 10s));
}

// A failed save moves nothing: the copies stay for the next try.
TEST_F(ConflictCopiesTest, AFailedSaveLeavesEveryCopy) {
    auto store = createdStore();
    const QString vault = store->location();
    leaveCopy(vault, "phone", phoneCopy,
              [](VaultStore& phone) { waitOrThrow(phone.save(login("From the phone"))); });
    std::string failure;
    {
        Seam failing(
            &files::seams::SystemCalls::rename, +[](const char*, const char*) {
                // Every rename fails as on a read-only disk, so the merged vault cannot be saved.
                errno = EROFS;
                return -1;
            });
        failure = thrownBy([&] { waitOrThrow(store->mergeConflictCopies()); });
    }
    // The error names the vault file and the read-only disk.
    EXPECT_EQ(failure, "Could not save \u201Cpersonal-vault.json\u201D: the disk is read-only.");
    EXPECT_TRUE(QFile::exists(besideTheVault(vault, phoneCopy)));
    // The kept folder is not even created when the save fails.
    EXPECT_FALSE(QFile::exists(besideTheVault(vault, QString::fromUtf8(files::keptCopiesFolder))));
    // The phone's login was not added, since the merge was not applied.
    EXPECT_TRUE(store->entries().empty());
}

} // namespace
