#include "files/FileLock.h"

#include "files/AtomicFile.h"
#include "files/Folder.h"
#include "files/Links.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace pellmora::files {

namespace {

constexpr std::chrono::milliseconds retryAfter{20};

std::string quoted(const std::string& path) {
    return "\u201C" + fileNameOf(path) + "\u201D";
}

[[noreturn]] void failToOpen(const std::string& path, int code) {
    throw FileError("Could not save " + quoted(path) +
                        ", because its lock file could not be opened: " + reasonFor(code) + ".",
                    code);
}

[[noreturn]] void failToLock(const std::string& path, int code) {
    throw FileError("Could not save " + quoted(path) +
                        ", because it could not be locked: " + reasonFor(code) + ".",
                    code);
}

void closeQuietly(int descriptor) {
    seams::systemCalls().close(descriptor);
}

// Opens (creating it 0600) the lock file, never through a link planted at its name.
int openLockFile(const std::string& lockFile, const std::string& path) {
    for (;;) {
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
        if (code == ENOENT) {
            return false;
        }
        closeQuietly(descriptor);
        failToLock(path, code);
    }
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// "10 seconds", "1 second", "250 milliseconds".
std::string spoken(std::chrono::milliseconds span) {
    const long long count = span.count() % 1000 == 0 ? span.count() / 1000 : span.count();
    const std::string unit = span.count() % 1000 == 0 ? "second" : "millisecond";
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

} // namespace

std::string FileLock::lockFileFor(const std::string& target) {
    const std::string folder = folderOf(target);
    return (folder == "/" ? "" : folder) + "/." + fileNameOf(target) + ".lock";
}

FileLock::FileLock(const std::string& path, std::chrono::milliseconds wait)
    : path_(path) {
    const std::string lockFile = lockFileFor(finalTarget(path, "Could not save"));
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
        if (code != EWOULDBLOCK && code != EINTR) {
            failToLock(path, code);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw FileError("Could not save " + quoted(path) +
                                ", because another program has kept it locked for " + spoken(wait) +
                                ".",
                            EWOULDBLOCK);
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
    if (seams::systemCalls().close(std::exchange(descriptor_, -1)) != 0) {
        fail("Could not release the lock of", path_, errno);
    }
}

} // namespace pellmora::files
