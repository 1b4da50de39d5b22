#pragma once

#include "crypto/ByteSink.h"
#include "crypto/Bytes.h"
#include "platform/PlatformError.h"

#include <QString>
#include <functional>

// The vault file and exported backups on the disk, through the one atomic writer. Every
// failure is a PlatformError whose text names the file and the cause.
namespace pellmora::VaultFile {

// Whether anything (a file, a folder, a dangling link) exists at the path.
bool itemExists(const QString& path);

// All bytes of a regular file, at most `limit` + 1 of them, read from the one descriptor
// that was opened (never blocking on a FIFO or a device, which are refused).
Bytes read(const QString& path, std::size_t limit);

// Replaces the file atomically and durably: missing folders are created 0700, the new
// content goes to a 0600 temporary file in the same folder, which is flushed and renamed
// over the old file only once complete. On failure the old file is untouched.
void writeAtomically(const QString& path, ByteView contents);
// The same with contents made while they are written, piece by piece, through the sink
// `produce` is given; whatever it throws ends the save with the old file untouched.
void writeAtomically(const QString& path, const std::function<void(ByteSink&)>& produce);

// The same for a file that must not exist yet: fails with AlreadyExists, touching
// nothing, when any item appeared at the path.
void writeNew(const QString& path, ByteView contents);

class AlreadyExists : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// Removes temporary files that an interrupted save left next to the file.
void removeLeftovers(const QString& path);

} // namespace pellmora::VaultFile
