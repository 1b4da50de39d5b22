/*
 * Reads a file through the one descriptor opened at construction. The constructor opens and fstats
 * it, and readAtMost fills a growing buffer capped at limit + 1 bytes. The free functions refuse
 * anything but a regular file before reading. readRegularFileIfPresent turns only a missing file
 * into nothing.
 */
#include "files/ReadableFile.h"

#include "files/AtomicFile.h"
#include "text/Sentence.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pellmora::files {

ReadableFile::ReadableFile(const std::string& path)
    : path_(path)
    , descriptor_(seams::systemCalls().open(path.c_str(),
                                            O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0)) {
    if (descriptor_ < 0) {
        fail(failure::read, path_, errno);
    }
    // A throwing constructor never runs the destructor, so this path closes the descriptor itself,
    // after saving errno.
    if (::fstat(descriptor_, &status_) != 0) {
        const int code = errno;
        ::close(descriptor_);
        fail(failure::read, path_, code);
    }
}

ReadableFile::~ReadableFile() {
    ::close(descriptor_);
}

Bytes ReadableFile::readAtMost(std::size_t limit) {
    // The size from the attributes sizes the buffer; the loop still stops at limit + 1.
    const std::size_t expected = std::min<std::uint64_t>(size(), limit) + 1;
    Bytes data(expected);
    std::size_t filled = 0;
    while (filled <= limit) {
        if (filled == data.size()) {
            // Growth doubles but stops at limit + 1. With size 0 and limit 10, the buffer grows 1,
            // 2, 4, 8, 11.
            data.resize(std::min(data.size() * 2, limit + 1));
        }
        const ssize_t done =
            seams::systemCalls().read(descriptor_, data.data() + filled, data.size() - filled);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done < 0) {
            fail(failure::read, path_, errno);
        }
        if (done == 0) {
            break;
        }
        filled += static_cast<std::size_t>(done);
    }
    data.resize(filled);
    return data;
}

namespace {

Bytes readRegular(ReadableFile& file, const std::string& path, std::size_t limit) {
    if (!file.isRegular()) {
        throw FileError(
            {QT_TRANSLATE_NOOP("pellmora::core", "Could not read “%1”: it is not a regular file."),
             {fileNameOf(path)}},
            0);
    }
    return file.readAtMost(limit);
}

} // namespace

Bytes readRegularFile(const std::string& path, std::size_t limit) {
    ReadableFile file(path);
    return readRegular(file, path, limit);
}

std::optional<Bytes> readRegularFileIfPresent(const std::string& path, std::size_t limit) {
    std::optional<ReadableFile> file;
    try {
        file.emplace(path);
    } catch (const FileError& error) {
        // Only a missing file or a dangling link yields nothing; every other open failure
        // propagates.
        if (error.code() == ENOENT) {
            return std::nullopt;
        }
        throw;
    }
    return readRegular(*file, path, limit);
}

} // namespace pellmora::files
