#pragma once

#include "files/FileError.h"

#include <chrono>
#include <string>

namespace pellmora::files {

// The advisory lock that every writer of a file holds from reading it to replacing it, so
// that two writers (two windows, a window and the command line, two sessions) take turns
// and each merges what the other wrote. It is a flock on an empty lock file beside the
// file's final target, ".<name>.lock", created 0600 and left in place: removing it would
// let a writer still waiting on the removed file run beside the next one.
//
// flock locks belong to an open file description, so two locks of one process on the same
// file also exclude each other. The kernel releases the lock of a process that dies.
class FileLock {
public:
    // How long a lock held by someone else is waited for before the save gives up.
    static constexpr std::chrono::milliseconds patience{10'000};

    // Takes the lock for the file at `path` (a link is followed to its final target),
    // waiting up to `wait` for another holder. Throws FileError with a sentence that names
    // the file and the cause; nothing is held then.
    explicit FileLock(const std::string& path, std::chrono::milliseconds wait = patience);
    // Releases the lock if release() was not reached (a failed save), without reporting.
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Releases the lock by closing the lock file. A failing close throws FileError ("Could
    // not release the lock of “personal-vault.json”: …"): the lock is gone all the same (the
    // descriptor is closed whatever close answers), and what the holder wrote stands.
    void release();

    // The lock file of the file whose final target is `target`.
    static std::string lockFileFor(const std::string& target);

private:
    std::string path_;
    int descriptor_ = -1;
};

} // namespace pellmora::files
