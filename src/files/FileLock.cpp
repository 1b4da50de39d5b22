/*
 * Takes and drops the lock beside a file's final target. The constructor finds the lock file's
 * name, then loops: it opens the lock file, tries a non-blocking exclusive flock, and checks that
 * the locked file still has that name. It retries every 20 ms until the deadline, after which it
 * throws. Each error path closes the descriptor it opened, so nothing is held after a throw.
 * release() marks the descriptor -1 before closing it, so the destructor closes it only when
 * release() was not reached.
 */
#include "files/FileLock.h"

#include "files/AtomicFile.h"
#include "files/Folder.h"
#include "files/Links.h"
#include "text/Sentence.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace pellmora::files {

namespace {

// The deadline is checked before each pause, so the last attempt may start up to one pause after
// it.
constexpr std::chrono::milliseconds retryAfter{20};

[[noreturn]] void failToOpen(const std::string& path, int code) {
    throw FileError({QT_TRANSLATE_NOOP("pellmora::core",
                                       "Could not save “%1”, because its lock file could not be "
                                       "opened: %2."),
                     {fileNameOf(path), reasonFor(code)}},
                    code);
}

[[noreturn]] void failToLock(const std::string& path, int code) {
    throw FileError({QT_TRANSLATE_NOOP("pellmora::core",
                                       "Could not save “%1”, because it could not be locked: %2."),
                     {fileNameOf(path), reasonFor(code)}},
                    code);
}

void closeQuietly(int descriptor) {
    seams::systemCalls().close(descriptor);
}

// Opens (creating it 0600) the lock file, never through a link planted at its name.
int openLockFile(const std::string& lockFile, const std::string& path) {
    // A signal during open (EINTR) retries the open; any other error throws.
    for (;;) {
        // flock needs no write access, so read-only is enough. With O_NOFOLLOW, a symbolic link at
        // the name makes the open fail instead of being followed.
        const int descriptor = seams::systemCalls().open(
            lockFile.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            return descriptor;
        }
        if (errno != EINTR) {
            failToOpen(path, errno);
        }
    }
}

// Whether the locked descriptor is still the file at the lock's name: another writer may
// have removed or replaced it meanwhile, and a lock on a file that has no name any more
// excludes nobody.
// A failure closes the descriptor.
bool stillNamed(int descriptor, const std::string& lockFile, const std::string& path) {
    struct stat held {};
    struct stat named {};
    if (::fstat(descriptor, &held) != 0 || ::stat(lockFile.c_str(), &named) != 0) {
        const int code = errno;
        // The lock file lost its name after it was opened; false makes the caller open the file
        // now at that name.
        if (code == ENOENT) {
            return false;
        }
        // The caller cannot close the descriptor once failToLock throws, so it is closed here.
        closeQuietly(descriptor);
        failToLock(path, code);
    }
    // The same device and inode means the same file; a lock file created anew at the name after
    // this one was removed is a different file.
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// "10 seconds", "1 second", "250 milliseconds".
// The sentence for a lock another program kept longer than `wait`, in whole seconds when the
// wait is a number of seconds.
FileError keptLocked(const std::string& path, std::chrono::milliseconds wait) {
    // 10'000 ms is whole seconds, so it reads as "10 seconds". 1'000 gives "1 second", and 250
    // gives "250 milliseconds".
    const bool seconds = wait.count() % 1000 == 0;
    const long long count = seconds ? wait.count() / 1000 : wait.count();
    const char* pattern = nullptr;
    if (seconds) {
        pattern = count == 1 ? QT_TRANSLATE_NOOP("pellmora::core",
                                                 "Could not save “%1”, because another program "
                                                 "has kept it locked for %2 second.")
                             : QT_TRANSLATE_NOOP("pellmora::core",
                                                 "Could not save “%1”, because another program "
                                                 "has kept it locked for %2 seconds.");
    } else {
        pattern = count == 1 ? QT_TRANSLATE_NOOP("pellmora::core",
                                                 "Could not save “%1”, because another program "
                                                 "has kept it locked for %2 millisecond.")
                             : QT_TRANSLATE_NOOP("pellmora::core",
                                                 "Could not save “%1”, because another program "
                                                 "has kept it locked for %2 milliseconds.");
    }
    return FileError({pattern, {fileNameOf(path), std::to_string(count)}}, EWOULDBLOCK);
}

} // namespace

std::string FileLock::lockFileFor(const std::string& target) {
    const std::string folder = folderOf(target);
    // "/home/u/vault.json" gives "/home/u/.vault.json.lock". For "/vault.json" the folder "/" is
    // dropped so the result is "/.vault.json.lock", not "//.vault.json.lock".
    return (folder == "/" ? "" : folder) + "/." + fileNameOf(target) + ".lock";
}

FileLock::FileLock(const std::string& path, std::chrono::milliseconds wait)
    : path_(path) {
    // The lock is named after the final target, so writers that reach one file through different
    // links wait on one lock.
    const std::string lockFile = lockFileFor(finalTarget(path, failure::save));
    // A steady clock keeps changes to the wall clock from stretching or cutting the wait.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int descriptor = openLockFile(lockFile, path);
        if (seams::systemCalls().flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            if (stillNamed(descriptor, lockFile, path)) {
                descriptor_ = descriptor;
                return;
            }
            closeQuietly(descriptor); // locked a removed file: lock the one there now
            continue;
        }
        const int code = errno;
        closeQuietly(descriptor);
        // An interrupted flock is retried like a held lock; any other error throws at once.
        if (code != EWOULDBLOCK && code != EINTR) {
            failToLock(path, code);
        }
        // Only a refused attempt reaches this check, so even a zero wait makes one attempt.
        if (std::chrono::steady_clock::now() >= deadline) {
            throw keptLocked(path, wait);
        }
        std::this_thread::sleep_for(retryAfter);
    }
}

FileLock::~FileLock() {
    if (descriptor_ >= 0) {
        closeQuietly(descriptor_);
    }
}

void FileLock::release() {
    // std::exchange sets -1 before close runs, so the destructor skips the descriptor even when
    // close fails and fail throws.
    if (seams::systemCalls().close(std::exchange(descriptor_, -1)) != 0) {
        fail(failure::releaseLock, path_, errno);
    }
}

} // namespace pellmora::files
