#pragma once

#include "crypto/ByteSink.h"
#include "crypto/Bytes.h"
#include "files/FileLock.h"
#include "platform/PlatformError.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The vault file and exported backups on the disk, through the one atomic writer. Every
// failure is a PlatformError whose text names the file and the cause. A path that is a
// symbolic link is written through: its final target is replaced, the link stays.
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
using Producer = std::function<void(ByteSink& contents)>;
void writeAtomically(const QString& path, const Producer& produce);

// The same for a file that must not exist yet: fails with AlreadyExists, touching
// nothing, when any item appeared at the path.
void writeNew(const QString& path, ByteView contents);

class AlreadyExists : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// The vault file held by one writer from reading it to replacing it: every save of the
// vault, here or in another process, takes its turn through one of these (files::FileLock).
class Locked {
public:
    // Creates the file's missing folders (0700) and takes the lock, waiting for another
    // holder up to files::FileLock::patience.
    explicit Locked(const QString& path);

    // The file as it is now; nothing when there is no file.
    std::optional<Bytes> read(std::size_t limit) const;
    // writeAtomically and writeNew, while the lock is held.
    void replace(ByteView contents) const;
    void replace(const Producer& produce) const;
    void create(ByteView contents) const;
    // Ends the turn; a failure is thrown (the lock is released all the same).
    void release();

private:
    QString path_;
    files::FileLock lock_;
};

// Removes temporary files that an interrupted save left next to the file.
void removeLeftovers(const QString& path);

// Where a save of `path` writes: the path, or a link's final target.
QString finalTarget(const QString& path);

// The conflict copies that file-sync tools left beside the vault's final target, sorted.
QStringList conflictCopies(const QString& path);

// Moves a merged conflict copy into the "Merged copies" folder beside it (created 0700);
// never replaces or deletes anything. Gives the new path.
QString keepMergedCopy(const QString& copy);

} // namespace pellmora::VaultFile
