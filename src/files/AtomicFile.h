#pragma once

#include "crypto/ByteSink.h"
#include "crypto/Bytes.h"
#include "files/FileError.h"

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

// The one writer of user data (the vault, exported backups, the desktop peer's files).
// A save either replaces the file completely and durably, or reports why it could not and
// leaves the old file exactly as it was.
namespace pellmora::files {

// What a save does with an item already at the path.
enum class Existing { replace, refuse };

// Thrown by a save with Existing::refuse when any item (file, folder, link) is at the path.
class ItemExists : public FileError {
public:
    using FileError::FileError;
};

// Writes `contents` to `path`: a temporary file, 0600 from its creation, in the target's
// folder receives every byte, is flushed to the disk and closed, then renamed over the
// target, and the folder is flushed. Any failing step throws FileError and removes the
// temporary file; the old file is untouched unless the rename itself was done.
// When `path` is a symbolic link, the target is the link's final target (finalTarget): the
// temporary file, the rename and the flushed folder are all in that folder, and the link
// stays as it is. Existing::refuse never follows a link: a link at the path refuses.
void writeAtomically(const std::string& path, ByteView contents,
                     Existing existing = Existing::replace);

// The same save with contents made while they are written: `produce` writes them through
// the sink it is given, each piece going to the temporary file at once and every write
// checked, and the save goes on as above once it returns. Whatever `produce` throws ends
// the save like a failed write: the temporary file goes and the old file stays.
using Producer = std::function<void(ByteSink& contents)>;
void writeAtomically(const std::string& path, const Producer& produce,
                     Existing existing = Existing::replace);

// Removes the temporary files of this writer that an interrupted save left beside `path`
// (beside its final target, when it is a link).
// A save in progress holds a lock on its file, so another process's running save is never
// disturbed. Best effort: what cannot be removed stays.
void removeLeftovers(const std::string& path);

// Whether `name` names a temporary file of this writer for a target named `target`.
bool isTemporaryName(std::string_view name, std::string_view target);

// Creates each missing folder of `folder` with 0700; folders that exist stay as they are.
void makePrivateFolders(const std::string& folder);

// Whether anything (a file, a folder, a dangling link) is at the path.
bool itemExists(const std::string& path);

namespace seams {

// The system calls a save, its lock, its read of the file or an erasure makes on the way to
// the disk. Tests replace one of them to make that step fail; nothing else may change them.
struct SystemCalls {
    int (*open)(const char*, int, mode_t);
    int (*flock)(int, int);
    ssize_t (*read)(int, void*, std::size_t);
    ssize_t (*write)(int, const void*, std::size_t);
    int (*fsync)(int);
    int (*close)(int);
    int (*rename)(const char*, const char*);
    int (*renameNoReplace)(const char*, const char*);
    int (*syncFolder)(int);
    int (*unlink)(const char*);
};

SystemCalls& systemCalls();

} // namespace seams

} // namespace pellmora::files
