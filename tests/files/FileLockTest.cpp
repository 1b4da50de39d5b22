// The lock every writer of the vault holds from reading it to replacing it: it excludes
// other holders in this process and others, lives beside the final target, and every
// failing step says why and holds nothing.
#include "files/FileLock.h"

#include "support/FileSystem.h"

#include <cerrno>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pellmora;
using namespace pellmora::files;
using namespace pellmora::testing;
using namespace std::chrono_literals;

namespace {

// Whether a lock on `path` can be taken at once.
bool lockIsFree(const fs::path& path) {
    try {
        FileLock lock(path.string(), 0ms);
        lock.release();
        return true;
    } catch (const FileError&) {
        return false;
    }
}

TEST(FileLock, ExcludesOtherHoldersUntilReleased) {
    Folder folder;
    const fs::path vault = folder.path() / "personal-vault.json";
    std::optional<FileLock> held(std::in_place, vault.string());
    EXPECT_EQ(fileErrorOf([&] { FileLock second(vault.string(), 100ms); }),
              "Could not save \u201Cpersonal-vault.json\u201D, because another program has kept "
              "it locked for 100 milliseconds.");

    // A writer that waits takes the lock as soon as it is free.
    std::future<void> waiting = std::async(std::launch::async, [&] {
        FileLock second(vault.string(), 10s);
        second.release();
    });
    EXPECT_EQ(waiting.wait_for(200ms), std::future_status::timeout);
    held->release();
    held.reset();
    EXPECT_EQ(waiting.wait_for(10s), std::future_status::ready);
    waiting.get();
    EXPECT_TRUE(lockIsFree(vault));
}

// Another process holds it: the lock is the kernel's, not this process's bookkeeping, and
// goes when the holder dies without releasing it.
TEST(FileLock, ExcludesAnotherProcessAndOutlivesNoHolder) {
    Folder folder;
    const fs::path vault = folder.path() / "personal-vault.json";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        FileLock lock(vault.string());
        const char signal = 'x';
        if (::write(ready[1], &signal, 1) == 1) {
            ::pause(); // killed while it holds the lock
        }
        ::_exit(1);
    }
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    EXPECT_FALSE(lockIsFree(vault));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(lockIsFree(vault));
}

// The lock file sits beside the file a save really replaces, so a window that names the
// vault by its link and one that names the target take turns.
TEST(FileLock, LivesBesideTheFinalTargetAsAPrivateFile) {
    Folder folder;
    fs::create_directory(folder.path() / "synced");
    const fs::path target = folder.path() / "synced" / "personal-vault.json";
    const fs::path link = folder.path() / "personal-vault.json";
    fs::create_symlink("synced/personal-vault.json", link);

    FileLock byLink(link.string());
    EXPECT_FALSE(lockIsFree(target));
    struct stat status {};
    ASSERT_EQ(::lstat((folder.path() / "synced" / ".personal-vault.json.lock").c_str(), &status),
              0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_size, 0);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"personal-vault.json", "synced"}));
    byLink.release();
    EXPECT_TRUE(lockIsFree(target));
}

// Every way of failing to take the lock says why, and leaves nothing held.
struct LockFailure {
    const char* name;
    std::function<void(const fs::path& folder)> arrange; // before the lock is taken
    int (*open)(const char*, int, mode_t);               // null: the real one
    int (*flock)(int, int);
    const char* sentence;
};

void PrintTo(const LockFailure& c, std::ostream* out) {
    *out << c.name;
}

class FailingLock : public ::testing::TestWithParam<LockFailure> {};

TEST_P(FailingLock, SaysWhyAndHoldsNothing) {
    const LockFailure& c = GetParam();
    Folder folder;
    const fs::path vault = folder.path() / "personal-vault.json";
    writePlain(vault, "vault");
    c.arrange(folder.path());
    std::string failure;
    {
        Seam open(&seams::SystemCalls::open, c.open ? c.open : seams::systemCalls().open);
        Seam flock(&seams::SystemCalls::flock, c.flock ? c.flock : seams::systemCalls().flock);
        failure = fileErrorOf([&] { FileLock lock(vault.string()); });
    }
    EXPECT_EQ(failure, c.sentence);
    EXPECT_EQ(readAll(vault), "vault");
}

INSTANTIATE_TEST_SUITE_P(
    FileLock, FailingLock,
    ::testing::Values(
        LockFailure{"LockFileIsAFolder",
                    [](const fs::path& folder) {
                        fs::create_directory(folder / ".personal-vault.json.lock");
                    },
                    nullptr, nullptr,
                    "Could not save \u201Cpersonal-vault.json\u201D, because its lock file could "
                    "not be opened: Is a directory."},
        // Never through a link someone planted at the lock file's name.
        LockFailure{"LockFileIsALink",
                    [](const fs::path& folder) {
                        fs::create_symlink(folder / "elsewhere",
                                           folder / ".personal-vault.json.lock");
                    },
                    nullptr, nullptr,
                    "Could not save \u201Cpersonal-vault.json\u201D, because its lock file could "
                    "not be opened: Too many levels of symbolic links."},
        LockFailure{"ReadOnlyDisk", [](const fs::path&) {},
                    failing<&seams::SystemCalls::open, EROFS>(), nullptr,
                    "Could not save \u201Cpersonal-vault.json\u201D, because its lock file could "
                    "not be opened: the disk is read-only."},
        LockFailure{"NoLocksOnThisFileSystem", [](const fs::path&) {}, nullptr,
                    failing<&seams::SystemCalls::flock, ENOLCK>(),
                    "Could not save \u201Cpersonal-vault.json\u201D, because it could not be "
                    "locked: No locks available."}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing the lock file is its release: a failing close is reported, and the lock is gone
// all the same.
TEST(FileLock, AFailingReleaseIsReportedAndFreesTheLock) {
    Folder folder;
    const fs::path vault = folder.path() / "personal-vault.json";
    FileLock lock(vault.string());
    std::string failure;
    {
        Failing<&seams::SystemCalls::close, EIO> closing;
        failure = fileErrorOf([&] { lock.release(); });
    }
    EXPECT_EQ(failure,
              "Could not release the lock of \u201Cpersonal-vault.json\u201D: Input/output error.");
    EXPECT_TRUE(lockIsFree(vault));
}

} // namespace
