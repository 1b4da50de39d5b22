/*
 * Deletes a file after overwriting its contents with zeros. eraseFile opens it without following
 * links and checks, on the descriptor, that it is a regular file with one name. It then writes
 * st_size zeros, flushes, closes and unlinks it, and flushes the folder. OpenFile closes the
 * descriptor on any exit, and failRemoval marks the case where only the name remains.
 */
#include "files/FileErasure.h"

#include "files/AtomicFile.h"
#include "files/Folder.h"
#include "text/Sentence.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pellmora::files {

namespace {

constexpr const char* eraseFailure = failure::erase;

[[noreturn]] void refuseKind(const std::string& path) {
    throw FileError(
        {QT_TRANSLATE_NOOP("pellmora::core", "Could not delete “%1”: it is not a regular file."),
         {fileNameOf(path)}},
        0);
}

[[noreturn]] void refuseLink(const std::string& path) {
    throw FileError({QT_TRANSLATE_NOOP("pellmora::core", "“%1” is a link, not the export itself."),
                     {fileNameOf(path)}},
                    ELOOP);
}

// Zeros written through one name would empty the file under its other names too.
[[noreturn]] void refuseOtherNames(const std::string& path) {
    throw FileError({QT_TRANSLATE_NOOP("pellmora::core",
                                       "“%1” has other names; delete it in your file manager."),
                     {fileNameOf(path)}},
                    EMLINK);
}

bool isSymbolicLink(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Opens the file for writing without following a link and without waiting on a FIFO.
int openForOverwrite(const std::string& path) {
    // O_NONBLOCK makes opening a FIFO with no reader fail at once with ENXIO instead of waiting.
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor >= 0) {
        return descriptor;
    }
    const int code = errno;
    // ELOOP can also come from a loop among the folders, so only a path that lstat confirms is a
    // link gets the link message.
    if (code == ELOOP && isSymbolicLink(path)) {
        refuseLink(path);
    }
    if (code == EISDIR || code == ENXIO) { // a folder, a FIFO
        refuseKind(path);
    }
    fail(eraseFailure, path, code);
}

// The removal failed after the zeros reached the disk: the name is left, the secrets not.
[[noreturn]] void failRemoval(const std::string& path, int code) {
    throw FileError(
        {QT_TRANSLATE_NOOP("pellmora::core", "Could not delete “%1”: %2. Its contents are already "
                                             "gone: only zeros are left in it."),
         {fileNameOf(path), reasonFor(code)}},
        code);
}

void writeZeros(int descriptor, std::uint64_t size, const std::string& path) {
    // One 64 KiB block of zeros serves every write: a 150000-byte file takes pieces of 65536,
    // 65536 and 18928.
    static const std::array<char, 64 * 1024> zeros{};
    std::uint64_t written = 0;
    while (written < size) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), size - written));
        const ssize_t done = seams::systemCalls().write(descriptor, zeros.data(), piece);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            fail(eraseFailure, path, done == 0 ? ENOSPC : errno);
        }
        written += static_cast<std::uint64_t>(done);
    }
}

// Closes the descriptor on every path; a failed close is reported, never retried.
class OpenFile {
public:
    explicit OpenFile(int descriptor)
        : descriptor_(descriptor) {}
    ~OpenFile() {
        if (descriptor_ >= 0) {
            seams::systemCalls().close(descriptor_);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int descriptor() const { return descriptor_; }
    // std::exchange sets the member to -1 before close runs, so the destructor never closes it
    // again, even after a failure.
    int close() { return seams::systemCalls().close(std::exchange(descriptor_, -1)); }

private:
    int descriptor_;
};

} // namespace

void eraseFile(const std::string& path) {
    const seams::SystemCalls& calls = seams::systemCalls();
    OpenFile file(openForOverwrite(path));
    struct stat status {};
    // fstat on the open descriptor judges the very file that will be zeroed, whatever the path
    // names afterwards.
    if (::fstat(file.descriptor(), &status) != 0) {
        fail(eraseFailure, path, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        refuseKind(path);
    }
    if (status.st_nlink > 1) {
        refuseOtherNames(path);
    }
    // The file was opened without O_APPEND or O_TRUNC, so writing starts at offset 0 and covers
    // exactly the old size.
    writeZeros(file.descriptor(), static_cast<std::uint64_t>(status.st_size), path);
    if (calls.fsync(file.descriptor()) != 0) {
        fail(eraseFailure, path, errno);
    }
    if (file.close() != 0) {
        fail(eraseFailure, path, errno);
    }
    // By now the zeros are flushed, hence the separate message that says the contents are gone.
    if (calls.unlink(path.c_str()) != 0) {
        failRemoval(path, errno);
    }
    syncFolder(folderOf(path), path, eraseFailure);
}

} // namespace pellmora::files
