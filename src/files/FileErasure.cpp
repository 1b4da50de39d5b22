#include "files/FileErasure.h"

#include "files/AtomicFile.h"
#include "files/Folder.h"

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

constexpr const char* failure = "Could not delete";

[[noreturn]] void refuseKind(const std::string& path) {
    throw FileError(std::string(failure) + " \u201C" + fileNameOf(path) +
                        "\u201D: it is not a regular file.",
                    0);
}

// Opens the file for writing without following a link and without waiting on a FIFO.
int openForOverwrite(const std::string& path) {
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor >= 0) {
        return descriptor;
    }
    const int code = errno;
    if (code == ELOOP || code == EISDIR || code == ENXIO) { // a link, a folder, a FIFO
        refuseKind(path);
    }
    fail(failure, path, code);
}

void writeZeros(int descriptor, std::uint64_t size, const std::string& path) {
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
            fail(failure, path, done == 0 ? ENOSPC : errno);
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
    int close() { return seams::systemCalls().close(std::exchange(descriptor_, -1)); }

private:
    int descriptor_;
};

} // namespace

void eraseFile(const std::string& path) {
    const seams::SystemCalls& calls = seams::systemCalls();
    OpenFile file(openForOverwrite(path));
    struct stat status {};
    if (::fstat(file.descriptor(), &status) != 0) {
        fail(failure, path, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        refuseKind(path);
    }
    writeZeros(file.descriptor(), static_cast<std::uint64_t>(status.st_size), path);
    if (calls.fsync(file.descriptor()) != 0) {
        fail(failure, path, errno);
    }
    if (file.close() != 0) {
        fail(failure, path, errno);
    }
    if (calls.unlink(path.c_str()) != 0) {
        fail(failure, path, errno);
    }
    syncFolder(folderOf(path), path, failure);
}

} // namespace pellmora::files
