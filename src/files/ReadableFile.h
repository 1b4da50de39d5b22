#pragma once

#include "crypto/Bytes.h"
#include "files/FileError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace pellmora::files {

// A file named from outside (a chosen backup, the vault location), opened once: what it is
// and how large it is are read from the open descriptor, and its bytes come from that same
// descriptor, so nothing swapped in at the path afterwards is ever read. Opening never
// waits: a FIFO or a device answers at once and is then refused by its kind.
class ReadableFile {
public:
    // Throws FileError ("Could not read “name”: …") when the path cannot be opened.
    explicit ReadableFile(const std::string& path);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    bool isRegular() const { return S_ISREG(status_.st_mode); }
    std::uint64_t size() const { return static_cast<std::uint64_t>(status_.st_size); }
    // Who owns the file, and its permission bits (as chmod takes them).
    uid_t owner() const { return status_.st_uid; }
    mode_t permissions() const { return status_.st_mode & 07777; }

    // At most `limit` + 1 bytes, so a file that grew after its size was checked still
    // cannot make us read without bound. Throws FileError.
    Bytes readAtMost(std::size_t limit);

private:
    std::string path_;
    int descriptor_;
    struct stat status_ {};
};

// All bytes of the regular file at `path`, at most `limit` + 1 of them, from one open
// descriptor. Anything else (a folder, a FIFO, a device) is refused with
// "Could not read “name”: it is not a regular file." Throws FileError.
Bytes readRegularFile(const std::string& path, std::size_t limit);

// The same, or nothing when no file is at `path` (or a link there points nowhere).
std::optional<Bytes> readRegularFileIfPresent(const std::string& path, std::size_t limit);

} // namespace pellmora::files
