// One vault file, many writers: two windows saving at once, another program's changes seen
// and merged while the vault is open, and files the key cannot open, which are never
// replaced. Every save holds the file's lock; each failure of it says why.
#include "files/AtomicFile.h"
#include "files/FileLock.h"
#include "platform/VaultFile.h"
#include "store/StoreFixture.h"
#include "support/FileSystem.h"
#include "vault/VaultCrypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <unistd.h>

using namespace pellmora;
using namespace pellmora::testing;
using namespace std::chrono_literals;

namespace {

class SharedFileTest : public StoreTest {
protected:
    static std::map<std::string, std::string> passwordsByTitle(const VaultStore& store) {
        std::map<std::string, std::string> passwords;
        for (const PasswordEntry& entry : store.entries()) {
            passwords[entry.title] = entry.password;
        }
        return passwords;
    }
};

// Starts every task, then runs the event loop until all have ended; their failures are
// thrown.
void runAll(std::vector<QCoro::Task<>>& tasks) {
    for (QCoro::Task<>& task : tasks) {
        waitOrThrow(std::move(task));
    }
}

// Two windows (or a window and a second session) save hundreds of different edits in a
// random order, at the same time, on the real file system through the one writer: each
// save merges what the other wrote, so every edit is in the file, and both open it.
TEST_F(SharedFileTest, TwoStoresSavingAtOnceKeepEveryEdit) {
    constexpr int loginsEach = 120;
    auto first = createdStore();
    auto second = makeStore();
    unlock(*second);
    ASSERT_TRUE(second->unlocked()) << messageOf(*second);
    VaultStore* const stores[] = {first.get(), second.get()};
    std::mt19937 random(20261217);
    std::map<std::string, std::string> expected;

    // Every login added, in one random order across both stores, all saves under way at once.
    std::vector<std::pair<VaultStore*, PasswordEntry>> additions;
    for (int number = 0; number < loginsEach; ++number) {
        for (int side = 0; side < 2; ++side) {
            const std::string title = (side == 0 ? "First " : "Second ") + std::to_string(number);
            additions.emplace_back(stores[side], login(title, "password " + title));
        }
    }
    std::shuffle(additions.begin(), additions.end(), random);
    std::vector<QCoro::Task<>> saves;
    for (auto& [store, entry] : additions) {
        saves.push_back(store->save(entry));
        expected[entry.title] = entry.password;
    }
    runAll(saves);

    // Then each store edits or deletes each of its own logins, again all at once.
    std::vector<std::function<QCoro::Task<>()>> edits;
    for (int side = 0; side < 2; ++side) {
        VaultStore& store = *stores[side];
        for (int number = 0; number < loginsEach; ++number) {
            const std::string title = (side == 0 ? "First " : "Second ") + std::to_string(number);
            const PasswordEntry* shown = titled(store, title);
            ASSERT_NE(shown, nullptr) << title;
            PasswordEntry edited = *shown;
            if (number % 10 == 3) {
                expected.erase(title);
                edits.push_back([target = &store, edited] { return target->deleteEntry(edited); });
            } else {
                edited.password = "edited " + title;
                expected[title] = edited.password;
                edits.push_back([target = &store, edited] { return target->save(edited); });
            }
        }
    }
    std::shuffle(edits.begin(), edits.end(), random);
    saves.clear();
    for (const auto& edit : edits) {
        saves.push_back(edit());
    }
    runAll(saves);

    auto fresh = makeStore();
    unlock(*fresh);
    ASSERT_TRUE(fresh->unlocked()) << messageOf(*fresh);
    EXPECT_EQ(passwordsByTitle(*fresh), expected);
    EXPECT_EQ(fresh->syncConflicts(), 0);
    // Each window merges the other's last saves once its folder falls quiet.
    for (VaultStore* store : stores) {
        EXPECT_TRUE(runEventsUntil([&] { return passwordsByTitle(*store) == expected; }, 30s));
        store->lock();
        unlock(*store);
        EXPECT_EQ(passwordsByTitle(*store), expected) << messageOf(*store);
    }
}

// Another writer (the command line, a second session) holds the vault's lock: a save waits
// for it, off the window's thread, and then merges what that writer left.
TEST_F(SharedFileTest, ASaveWaitsWhileAnotherWriterHoldsTheLock) {
    auto store = createdStore();
    auto elsewhere = storeOnACopy(store->location(), "laptop");
    waitOrThrow(elsewhere->save(login("From the laptop")));
    const QByteArray before = fileBytes(store->location());
    std::optional<files::FileLock> held(std::in_place,
                                        QFile::encodeName(store->location()).toStdString());

    bool saved = false;
    QCoro::Task<> saving = [](VaultStore& store, bool& saved) -> QCoro::Task<> {
        QCoro::Task<> save = store.save(login("Mine"));
        co_await std::move(save);
        saved = true;
    }(*store, saved);
    runEventsFor(500ms);
    EXPECT_FALSE(saved);
    EXPECT_EQ(fileBytes(store->location()), before);
    // The other writer puts its version in place and lets go.
    QFile::remove(store->location());
    QFile::copy(elsewhere->location(), store->location());
    held->release();
    waitOrThrow(std::move(saving));
    EXPECT_TRUE(saved);
    EXPECT_NE(titled(*store, "Mine"), nullptr);
    EXPECT_NE(titled(*store, "From the laptop"), nullptr);
}

// How another program puts its version of the vault in place.
enum class Delivery { renameOverIt, rewriteInPlace };

void deliver(const QString& path, const QByteArray& bytes, Delivery how) {
    const std::string native = QFile::encodeName(path).toStdString();
    if (how == Delivery::renameOverIt) {
        const std::string temporary = native + ".sync-tool-tmp";
        writePlain(temporary, bytes.toStdString());
        ASSERT_EQ(::rename(temporary.c_str(), native.c_str()), 0);
        return;
    }
    const int descriptor = ::open(native.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::write(descriptor, bytes.data(), static_cast<std::size_t>(bytes.size())),
              bytes.size());
    ASSERT_EQ(::close(descriptor), 0);
}

struct WatchCase {
    const char* name;
    std::vector<Delivery> deliveries; // one after the other, each with a new login
};

void PrintTo(const WatchCase& c, std::ostream* out) {
    *out << c.name;
}

class SeenWhileOpen : public SharedFileTest, public ::testing::WithParamInterface<WatchCase> {};

// The open vault merges what another program wrote (a new login from another machine)
// within moments, however the file was replaced, and does not write the file again: it
// already holds everything. Its own saves start no merge that writes either.
TEST_P(SeenWhileOpen, MergesTheChangeAndWritesNothing) {
    auto open = createdStore();
    waitOrThrow(open->save(login("Mine")));
    auto elsewhere = storeOnACopy(open->location(), "laptop");
    int number = 0;
    for (const Delivery how : GetParam().deliveries) {
        const std::string title = "From the laptop " + std::to_string(++number);
        waitOrThrow(elsewhere->save(login(title)));
        const QByteArray theirs = fileBytes(elsewhere->location());
        deliver(open->location(), theirs, how);
        EXPECT_TRUE(runEventsUntil([&] { return titled(*open, title) != nullptr; }, 10s)) << title;
        EXPECT_EQ(open->entries().size(), static_cast<std::size_t>(number + 1));
        runEventsFor(2 * FileWatch::longest); // the merge's own events settle
        EXPECT_EQ(fileBytes(open->location()), theirs) << "written again after " << title;
    }
    EXPECT_TRUE(open->message().isNull()) << messageOf(*open);

    waitOrThrow(open->save(login("Mine again")));
    const QByteArray saved = fileBytes(open->location());
    runEventsFor(4 * FileWatch::longest);
    EXPECT_EQ(fileBytes(open->location()), saved); // a loop would rewrite it with a new nonce
}

INSTANTIATE_TEST_SUITE_P(
    Vault, SeenWhileOpen,
    ::testing::Values(WatchCase{"RenamedOverIt", {Delivery::renameOverIt, Delivery::renameOverIt}},
                      WatchCase{"RewrittenInPlace",
                                {Delivery::rewriteInPlace, Delivery::rewriteInPlace}},
                      // The file watched at first is gone after the rename; the new one is watched.
                      WatchCase{"RewrittenInPlaceAfterARename",
                                {Delivery::renameOverIt, Delivery::rewriteInPlace}}),
    [](const auto& info) { return std::string(info.param.name); });

// A vault file written without a history (as a new vault is before its first edit) whose
// logins this window has not seen: they are kept, as new logins, and exact copies of logins
// already here are not added twice.
TEST_F(SharedFileTest, LoginsOfAFileWithoutAHistoryAreKept) {
    auto store = createdStore();
    waitOrThrow(store->save(login("Mine")));
    const EncryptedVault current =
        VaultCrypto::decode(VaultFile::read(store->location(), VaultCrypto::inputLimit));
    const crypto::SecretBytes key = VaultCrypto::derive(passphrase.toStdString(), current.salt);
    const std::vector<PasswordEntry> stored = {store->entries()[0],
                                               login("Written without a history")};
    const std::string text =
        VaultCrypto::encode(VaultCrypto::seal(stored, key, current.salt, std::nullopt));
    deliver(store->location(), QByteArray::fromStdString(text), Delivery::renameOverIt);

    waitOrThrow(store->save(login("New")));
    std::multiset<std::string> titles;
    for (const PasswordEntry& entry : store->entries()) {
        titles.insert(entry.title);
    }
    EXPECT_EQ(titles, (std::multiset<std::string>{"Mine", "New", "Written without a history"}));
    auto restarted = makeStore();
    unlock(*restarted);
    EXPECT_EQ(restarted->entries(), store->entries());
}

// A file the vault's key cannot open is never replaced: the save fails with a sentence
// that says why, and the store keeps what it shows; the watcher says the same.
struct UnopenableCase {
    const char* name;
    std::function<QByteArray(SharedFileTest&, const QString& vault)> planted;
    const char* save;  // the save's sentence
    const char* watch; // the watcher's
};

void PrintTo(const UnopenableCase& c, std::ostream* out) {
    *out << c.name;
}

class Unopenable : public SharedFileTest, public ::testing::WithParamInterface<UnopenableCase> {
public:
    // The vault written again with another passphrase, as its owner did on another machine.
    QByteArray withAnotherPassphrase() {
        StorePlatform elsewhere = storePlatform();
        elsewhere.paths.applicationSupport = folder.filePath("rekeyed");
        VaultStore other(elsewhere);
        QCoro::waitFor(other.unlock(otherPassphrase, true));
        EXPECT_TRUE(other.unlocked()) << messageOf(other);
        return fileBytes(other.location());
    }
};

const char* const keyRefusedOnSave =
    "The vault file was changed by another program and cannot be opened with this vault's key: "
    "its passphrase was changed elsewhere, or it is damaged. Your change was not saved and the "
    "file was left as it is; lock the vault and unlock it to continue.";
const char* const keyRefusedOnWatch =
    "The vault file was changed by another program and cannot be opened with this vault's key: "
    "its passphrase was changed elsewhere, or it is damaged. The file was left as it is and "
    "changes made here cannot be saved; lock the vault and unlock it to continue.";
const char* const unreadableOnSave =
    "The vault file was changed by another program and is no longer a vault this app can open. "
    "Your change was not saved and the file was left as it is.";
const char* const unreadableOnWatch =
    "The vault file was changed by another program and is no longer a vault this app can open. "
    "The file was left as it is and changes made here cannot be saved.";

TEST_P(Unopenable, IsNeverReplacedAndTheSaveSaysWhy) {
    const UnopenableCase& c = GetParam();
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    const auto entries = store->entries();
    const QByteArray planted = c.planted(*this, store->location());
    deliver(store->location(), planted, Delivery::renameOverIt);

    EXPECT_EQ(thrownBy([&] { waitOrThrow(store->save(login("Bank"))); }), c.save);
    EXPECT_EQ(store->entries(), entries);
    EXPECT_TRUE(runEventsUntil([&] { return messageOf(*store) == c.watch; }, 10s))
        << messageOf(*store);
    EXPECT_EQ(thrownBy([&] { waitOrThrow(store->deleteEntry(entries[0])); }), c.save);
    EXPECT_EQ(fileBytes(store->location()), planted);
    EXPECT_EQ(store->entries(), entries);
    EXPECT_EQ(namesBeside(store->location()), (std::vector{lockName, vaultName}));
}

INSTANTIATE_TEST_SUITE_P(
    Vault, Unopenable,
    ::testing::Values(
        UnopenableCase{"PassphraseChangedElsewhere",
                       [](SharedFileTest& test, const QString&) {
                           return static_cast<Unopenable&>(test).withAnotherPassphrase();
                       },
                       keyRefusedOnSave, keyRefusedOnWatch},
        // One bit of the ciphertext changed: the authentication fails as for another key.
        UnopenableCase{"CiphertextDamaged",
                       [](SharedFileTest&, const QString& vault) {
                           QByteArray bytes = fileBytes(vault);
                           const qsizetype at = bytes.indexOf("\"ciphertext\":\"") + 20;
                           bytes[at] = bytes[at] == 'A' ? 'B' : 'A';
                           return bytes;
                       },
                       keyRefusedOnSave, keyRefusedOnWatch},
        UnopenableCase{"NotAVault",
                       [](SharedFileTest&, const QString&) {
                           return QByteArray("{\"notes\":\"someone else's file\"}");
                       },
                       unreadableOnSave, unreadableOnWatch},
        UnopenableCase{
            "CutShort",
            [](SharedFileTest&, const QString& vault) { return fileBytes(vault).left(100); },
            unreadableOnSave, unreadableOnWatch}),
    [](const auto& info) { return std::string(info.param.name); });

// Every system call on the way from the lock to the file: its failure fails the save with
// a sentence, and the file and the logins stay as they were.
struct StepFailure {
    const char* name;
    std::function<void(const QString& vault)> arrange; // before the save
    std::function<void()> fail;                        // replaces a system call, undone after
    const char* sentence;
};

void PrintTo(const StepFailure& c, std::ostream* out) {
    *out << c.name;
}

class FailingStep : public SharedFileTest, public ::testing::WithParamInterface<StepFailure> {};

files::seams::SystemCalls savedCalls;

TEST_P(FailingStep, FailsTheSaveAndKeepsTheFile) {
    const StepFailure& c = GetParam();
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    const auto entries = store->entries();
    const QByteArray before = fileBytes(store->location());
    c.arrange(store->location());
    savedCalls = files::seams::systemCalls();
    c.fail();
    const std::string failure = thrownBy([&] { waitOrThrow(store->save(login("Bank"))); });
    files::seams::systemCalls() = savedCalls;
    EXPECT_EQ(failure, c.sentence);
    EXPECT_EQ(fileBytes(store->location()), before);
    EXPECT_EQ(store->entries(), entries);

    auto restarted = makeStore();
    unlock(*restarted);
    EXPECT_EQ(restarted->entries(), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Vault, FailingStep,
    ::testing::Values(
        StepFailure{"LockFileIsAFolder",
                    [](const QString& vault) {
                        const QString lock =
                            QFileInfo(vault).dir().filePath(QString::fromStdString(lockName));
                        ASSERT_TRUE(QFile::remove(lock));
                        ASSERT_TRUE(QDir().mkdir(lock));
                    },
                    [] {},
                    "Could not save \u201Cpersonal-vault.json\u201D, because its lock file could "
                    "not be opened: Is a directory."},
        StepFailure{"OpeningTheLockFile", [](const QString&) {},
                    [] {
                        files::seams::systemCalls().open = [](const char* path, int flags,
                                                              mode_t mode) {
                            if (std::string_view(path).ends_with(".lock")) {
                                errno = EACCES;
                                return -1;
                            }
                            return savedCalls.open(path, flags, mode);
                        };
                    },
                    "Could not save \u201Cpersonal-vault.json\u201D, because its lock file could "
                    "not be opened: Permission denied."},
        StepFailure{"Locking", [](const QString&) {},
                    [] {
                        files::seams::systemCalls().flock = [](int, int) {
                            errno = ENOLCK;
                            return -1;
                        };
                    },
                    "Could not save \u201Cpersonal-vault.json\u201D, because it could not be "
                    "locked: No locks available."},
        StepFailure{"ReadingTheFile", [](const QString&) {},
                    [] {
                        files::seams::systemCalls().read = [](int, void*, std::size_t) -> ssize_t {
                            errno = EIO;
                            return -1;
                        };
                    },
                    "Could not read \u201Cpersonal-vault.json\u201D: Input/output error."},
        StepFailure{"Writing", [](const QString&) {},
                    [] {
                        files::seams::systemCalls().write = [](int, const void*,
                                                               std::size_t) -> ssize_t {
                            errno = ENOSPC;
                            return -1;
                        };
                    },
                    "Could not save \u201Cpersonal-vault.json\u201D: the disk is full."},
        StepFailure{"Flushing", [](const QString&) {},
                    [] {
                        files::seams::systemCalls().fsync = [](int) {
                            errno = EIO;
                            return -1;
                        };
                    },
                    "Could not save \u201Cpersonal-vault.json\u201D: Input/output error."},
        // The kernel closes the descriptor whatever close answers.
        StepFailure{"Closing", [](const QString&) {},
                    [] {
                        files::seams::systemCalls().close = [](int descriptor) {
                            ::close(descriptor);
                            errno = EIO;
                            return -1;
                        };
                    },
                    "Could not save \u201Cpersonal-vault.json\u201D: Input/output error."},
        StepFailure{"Renaming", [](const QString&) {},
                    [] {
                        files::seams::systemCalls().rename = [](const char*, const char*) {
                            errno = EROFS;
                            return -1;
                        };
                    },
                    "Could not save \u201Cpersonal-vault.json\u201D: the disk is read-only."}),
    [](const auto& info) { return std::string(info.param.name); });

// The vault's folder on a disk that turned read-only: the lock file cannot be made there,
// and the save says so before anything else is tried.
TEST_F(SharedFileTest, AnUnwritableFolderFailsTheSaveAtItsLock) {
    SmallDisk disk(8 * 1024 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "this process may not mount a file system";
    }
    StorePlatform onDisk = storePlatform();
    onDisk.paths.applicationSupport = QString::fromStdString(disk.path().string());
    VaultStore store(onDisk);
    QCoro::waitFor(store.unlock(passphrase, true));
    ASSERT_TRUE(store.unlocked()) << messageOf(store);
    waitOrThrow(store.save(login("Mail")));
    const QByteArray before = fileBytes(store.location());
    ASSERT_TRUE(QFile::remove(
        QFileInfo(store.location()).dir().filePath(QString::fromStdString(lockName))));
    disk.makeReadOnly();
    EXPECT_EQ(thrownBy([&] { waitOrThrow(store.save(login("Bank"))); }),
              "Could not save \u201Cpersonal-vault.json\u201D, because its lock file could not be "
              "opened: the disk is read-only.");
    EXPECT_EQ(fileBytes(store.location()), before);
    EXPECT_EQ(store.entries().size(), 1u);
}

// Closing the lock file is the last step of a save: its failure is reported, but the file
// and the store hold the saved login, and the next save goes ahead.
TEST_F(SharedFileTest, AFailedReleaseOfTheLockKeepsWhatWasSaved) {
    auto store = createdStore();
    std::string failure;
    {
        Seam close(
            &files::seams::SystemCalls::close, +[](int descriptor) {
                char link[64];
                char target[4096] = {};
                std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
                const bool lockFile = ::readlink(link, target, sizeof target - 1) > 0 &&
                                      std::string_view(target).ends_with(".lock");
                if (::close(descriptor) != 0 || lockFile) {
                    errno = EIO;
                    return -1;
                }
                return 0;
            });
        failure = thrownBy([&] { waitOrThrow(store->save(login("Mail"))); });
    }
    EXPECT_EQ(failure, "Could not release the lock of \u201Cpersonal-vault.json\u201D: "
                       "Input/output error.");
    ASSERT_EQ(store->entries().size(), 1u);
    EXPECT_EQ(store->entries()[0].title, "Mail");
    waitOrThrow(store->save(login("Bank")));
    auto restarted = makeStore();
    unlock(*restarted);
    EXPECT_EQ(restarted->entries(), store->entries());
}

} // namespace
