/*
 * Saves files through a hidden temporary file in the target's folder. writeAtomically creates it,
 * lets the producer write through a TemporarySink, flushes and closes it, renames it onto the
 * target and flushes the folder. Until markClosed and markRenamed record those steps, the
 * Temporary guard closes and unlinks the file on any throw. removeLeftovers removes orphaned
 * temporary names only when it can take their lock, which a running save holds. The write, flush,
 * close and rename steps go through the seams table.
 */
#include "files/AtomicFile.h"

#include "files/Folder.h"
#include "files/Links.h"
#include "text/Sentence.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::files {

namespace {

constexpr std::string_view temporaryMarker = ".saving-";
// isTemporaryName expects exactly this many characters after the marker.
constexpr std::size_t randomLength = 6; // mkostemp's XXXXXX

// Refuses to replace anything: renameat2 where the file system supports it, otherwise a
// hard link (which fails on an existing name) followed by removing the temporary name.
int renameNoReplace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // Only a missing RENAME_NOREPLACE (EINVAL, ENOSYS) falls back; any other failure, EEXIST
    // included, is returned as it is.
    if (errno != EINVAL && errno != ENOSYS) {
        return -1;
    }
    // link fails with EEXIST on any existing name, so the fallback refuses to replace just as
    // renameat2 does.
    if (::link(from, to) != 0) {
        return -1;
    }
    ::unlink(from);
    return 0;
}

// open(2) with its mode always passed, as a plain function the seams can hold.
int openFile(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

// The temporary file of one save: closed and removed unless the save got past its rename.
class Temporary {
public:
    Temporary(const std::string& path, int descriptor)
        : path_(path)
        , descriptor_(descriptor) {}
    // Runs on every early exit of a save: it closes a descriptor still held and unlinks a path not
    // yet cleared.
    ~Temporary() {
        if (descriptor_ >= 0) {
            seams::systemCalls().close(descriptor_);
        }
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int descriptor() const { return descriptor_; }
    const std::string& path() const { return path_; }
    // Closed, whatever close answered: retrying a close on Linux may close another file.
    void markClosed() { descriptor_ = -1; }
    // After the rename the temporary name no longer belongs to this save, so the destructor must
    // not unlink it.
    void markRenamed() { path_.clear(); }

private:
    std::string path_;
    int descriptor_;
};

// Loops because write may take fewer bytes than asked. EINTR retries the same piece, and a
// zero-byte write sets no errno, so it is reported as ENOSPC.
void writeAll(const Temporary& file, ByteView contents, const std::string& target) {
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t done = seams::systemCalls().write(
            file.descriptor(), contents.data() + written, contents.size() - written);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            fail(failure::save, target, done == 0 ? ENOSPC : errno);
        }
        written += static_cast<std::size_t>(done);
    }
}

} // namespace

namespace seams {

SystemCalls& systemCalls() {
    // Built once with the real calls. Every save reads the entries through this reference, so a
    // test that overwrites one entry changes it for later saves.
    static SystemCalls calls{openFile, ::flock,  ::read,          ::write, ::fsync,
                             ::close,  ::rename, renameNoReplace, ::fsync, ::unlink};
    return calls;
}

} // namespace seams

void writeAtomically(const std::string& path, ByteView contents, Existing existing) {
    writeAtomically(
        path, [&](ByteSink& file) { file.write(contents); }, existing);
}

namespace {

// The temporary file as a sink: each piece is written at once.
class TemporarySink final : public ByteSink {
public:
    TemporarySink(const Temporary& file, const std::string& target)
        : file_(file)
        , target_(target) {}
    using ByteSink::write;
    void write(ByteView piece) override { writeAll(file_, piece, target_); }

private:
    const Temporary& file_;
    const std::string& target_;
};

} // namespace

void writeAtomically(const std::string& path, const Producer& produce, Existing existing) {
    // A link is written through: its final target is replaced and the link stays. A new
    // file is never written through one: any item at the path, a link too, refuses it.
    const std::string target =
        existing == Existing::replace ? finalTarget(path, failure::save) : path;
    const std::string folder = folderOf(target);
    // For target /d/v.json the pattern is /d/.v.json.saving-XXXXXX, which keeps the rename inside
    // one folder and one file system.
    std::string pattern =
        folder + "/." + fileNameOf(target) + std::string(temporaryMarker) + "XXXXXX";
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC); // 0600 from creation
    if (descriptor < 0) {
        fail(failure::save, path, errno);
    }
    // From here on, any throw, including one from produce, closes and removes the temporary file.
    Temporary file(pattern, descriptor);
    // Keeps removeLeftovers of another process away from this save while it runs.
    ::flock(descriptor, LOCK_EX | LOCK_NB);

    // Write errors name the path the caller gave, not the resolved target.
    TemporarySink sink(file, path);
    produce(sink);
    const seams::SystemCalls& calls = seams::systemCalls();
    // The data is flushed before the rename, so the target's name never points at bytes not yet on
    // disk.
    if (calls.fsync(descriptor) != 0) {
        fail(failure::save, path, errno);
    }
    // The file is marked closed before close runs, so even a failing close is never repeated by
    // the destructor.
    file.markClosed();
    if (calls.close(descriptor) != 0) {
        fail(failure::save, path, errno);
    }
    if (existing == Existing::refuse) {
        // With refuse, EEXIST becomes ItemExists, so callers can tell an occupied name from other
        // failures.
        if (calls.renameNoReplace(file.path().c_str(), target.c_str()) != 0) {
            const int code = errno;
            if (code == EEXIST) {
                throw ItemExists({QT_TRANSLATE_NOOP("pellmora::core",
                                                    "Could not save “%1”: an item of that name "
                                                    "already exists."),
                                  {fileNameOf(path)}},
                                 code);
            }
            fail(failure::save, path, code);
        }
    } else if (calls.rename(file.path().c_str(), target.c_str()) != 0) {
        fail(failure::save, path, errno);
    }
    file.markRenamed();
    // Flushing the folder makes the rename survive a crash. If it throws, the saved file already
    // stands under its name.
    syncFolder(folder, path, failure::save);
}

bool isTemporaryName(std::string_view name, std::string_view target) {
    // For target v.json, stem is 1 + 6 + 8 = 15, so a match such as .v.json.saving-a1B2c3 has
    // exactly 21 characters.
    const std::size_t stem = 1 + target.size() + temporaryMarker.size();
    if (name.size() != stem + randomLength || !name.starts_with('.') ||
        name.substr(1, target.size()) != target ||
        name.substr(1 + target.size(), temporaryMarker.size()) != temporaryMarker) {
        return false;
    }
    for (const char c : name.substr(stem)) {
        const bool alphanumeric =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alphanumeric) {
            return false;
        }
    }
    return true;
}

void removeLeftovers(const std::string& path) {
    std::string finalPath;
    // A path whose final target cannot be resolved has nothing to clean, so the error is dropped.
    try {
        finalPath = finalTarget(path, failure::read);
    } catch (const FileError&) {
        return;
    }
    DIR* folder = ::opendir(folderOf(finalPath).c_str());
    if (folder == nullptr) {
        return;
    }
    const std::string target = fileNameOf(finalPath);
    while (const dirent* item = ::readdir(folder)) {
        if (!isTemporaryName(item->d_name, target)) {
            continue;
        }
        // O_NOFOLLOW skips a link that has a temporary name, and O_NONBLOCK keeps a FIFO from
        // blocking the open.
        const int descriptor =
            ::openat(::dirfd(folder), item->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) {
            continue;
        }
        struct stat status {};
        // Only a regular file of this user whose lock is free is removed. A running save holds
        // LOCK_EX on its file, so this flock fails and that file stays.
        if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid() && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(::dirfd(folder), item->d_name, 0);
        }
        ::close(descriptor);
    }
    ::closedir(folder);
}

void makePrivateFolders(const std::string& folder) {
    std::string path;
    std::size_t start = 0;
    // Builds the path one component at a time: for /a/b it tries /a, then /a/b. The check end >
    // start skips the empty piece before a leading slash or between doubled slashes.
    while (start <= folder.size()) {
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos) {
            end = folder.size();
        }
        path.append(folder, path.size(), end - path.size());
        if (end > start && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            fail(failure::createFolder, path, errno);
        }
        start = end + 1;
    }
    struct stat status {};
    // This catches an existing non-folder at the path, which mkdir's EEXIST let through.
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        fail(failure::createFolder, folder, ENOTDIR);
    }
}

// lstat does not follow a link, so a dangling link still counts as present.
bool itemExists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

} // namespace pellmora::files
