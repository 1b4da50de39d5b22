/*
 * Adapts the std::string-based files library to QString paths and to the platform's errors. Paths
 * are converted with QFile::encodeName and decodeName. Calls that can fail run inside
 * asPlatformError, which turns files::ItemExists into AlreadyExists and any other files::FileError
 * into PlatformError, keeping the message. Each write first creates the file's missing parent
 * folders, then hands the content to files::writeAtomically with a replace or refuse policy.
 * Locked runs those same writes while holding a files::FileLock taken in its constructor.
 */
#include "platform/VaultFile.h"

#include "files/AtomicFile.h"
#include "files/ConflictCopies.h"
#include "files/Folder.h"
#include "files/Links.h"
#include "files/ReadableFile.h"

#include <QFile>
#include <QFileInfo>

namespace pellmora::VaultFile {

namespace {

std::string native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString fromNative(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Returns whatever the step returns, so void steps and value-returning steps share one wrapper.
template <class Step> auto asPlatformError(Step step) {
    try {
        return step();
    } catch (const files::ItemExists& error) {
        throw AlreadyExists(error.what());
    } catch (const files::FileError& error) {
        throw PlatformError(error.what());
    }
}

void makeFolders(const QString& path) {
    // Only the folders holding the file are created. The path is made absolute first, so a bare
    // file name still has a folder.
    files::makePrivateFolders(native(QFileInfo(path).absolutePath()));
}

void write(const QString& path, ByteView contents, files::Existing existing) {
    asPlatformError([&] {
        makeFolders(path);
        files::writeAtomically(native(path), contents, existing);
    });
}

void write(const QString& path, const Producer& produce) {
    asPlatformError([&] {
        makeFolders(path);
        files::writeAtomically(native(path), produce, files::Existing::replace);
    });
}

// The folders are made first, so a lock can be taken before the vault file exists.
files::FileLock lockOf(const QString& path) {
    return asPlatformError([&] {
        makeFolders(path);
        return files::FileLock(native(path));
    });
}

} // namespace

bool itemExists(const QString& path) {
    return files::itemExists(native(path));
}

Bytes read(const QString& path, std::size_t limit) {
    return asPlatformError([&] { return files::readRegularFile(native(path), limit); });
}

void writeAtomically(const QString& path, ByteView contents) {
    write(path, contents, files::Existing::replace);
}

void writeAtomically(const QString& path, const Producer& produce) {
    write(path, produce);
}

void writeNew(const QString& path, ByteView contents) {
    write(path, contents, files::Existing::refuse);
}

Locked::Locked(const QString& path)
    : path_(path)
    , lock_(lockOf(path)) {}

std::optional<Bytes> Locked::read(std::size_t limit) const {
    // Read under the lock. A missing file gives nullopt rather than an error.
    return asPlatformError([&] { return files::readRegularFileIfPresent(native(path_), limit); });
}

void Locked::replace(ByteView contents) const {
    write(path_, contents, files::Existing::replace);
}

void Locked::replace(const Producer& produce) const {
    write(path_, produce);
}

void Locked::create(ByteView contents) const {
    write(path_, contents, files::Existing::refuse);
}

void Locked::release() {
    asPlatformError([&] { lock_.release(); });
}

void removeLeftovers(const QString& path) {
    files::removeLeftovers(native(path));
}

QString finalTarget(const QString& path) {
    return asPlatformError(
        [&] { return fromNative(files::finalTarget(native(path), files::failure::read)); });
}

QStringList conflictCopies(const QString& path) {
    QStringList copies;
    // Copies are looked for beside the final target, not beside a link to it. finalTarget has
    // already turned its failures into PlatformError.
    for (const std::string& copy : files::conflictCopiesOf(native(finalTarget(path)))) {
        copies.append(fromNative(copy));
    }
    return copies;
}

QString keepMergedCopy(const QString& copy) {
    return asPlatformError([&] {
        // The local name shadows the helper, hence the qualified call.
        const std::string native = VaultFile::native(copy);
        // The kept folder sits beside the copy, in the copy's own folder.
        const std::string kept = files::folderOf(native) + "/" + files::keptCopiesFolder;
        return fromNative(files::moveIntoFolder(native, kept));
    });
}

} // namespace pellmora::VaultFile
