#pragma once

#include "crypto/Bytes.h"
#include "platform/PlatformError.h"

#include <QString>

namespace pellmora {

namespace VaultFile {

// Whether anything (a file, a folder, a dangling link) exists at the path.
bool itemExists(const QString& path);

// All bytes of a file, at most `limit` + 1 of them. Throws PlatformError.
Bytes read(const QString& path, std::size_t limit);

// Replaces the file atomically: missing folders are created 0700, the new content goes to
// a temporary file that is 0600 before any byte is written, and is renamed over the old
// file only once complete. Throws PlatformError; the old file is then untouched.
void writeAtomically(const QString& path, ByteView contents);

} // namespace VaultFile

} // namespace pellmora
