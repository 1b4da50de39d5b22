#include "platform/VaultFile.h"

#include "files/AtomicFile.h"
#include "files/ReadableFile.h"

#include <QFile>
#include <QFileInfo>

namespace pellmora::VaultFile {

namespace {

std::string native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

template <class Step> auto asPlatformError(Step step) {
    try {
        return step();
    } catch (const files::ItemExists& error) {
        throw AlreadyExists(error.what());
    } catch (const files::FileError& error) {
        throw PlatformError(error.what());
    }
}

void write(const QString& path, ByteView contents, files::Existing existing) {
    asPlatformError([&] {
        files::makePrivateFolders(native(QFileInfo(path).absolutePath()));
        files::writeAtomically(native(path), contents, existing);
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

void writeAtomically(const QString& path, const std::function<void(ByteSink&)>& produce) {
    asPlatformError([&] {
        files::makePrivateFolders(native(QFileInfo(path).absolutePath()));
        files::writeAtomically(native(path), produce);
    });
}

void writeNew(const QString& path, ByteView contents) {
    write(path, contents, files::Existing::refuse);
}

void removeLeftovers(const QString& path) {
    files::removeLeftovers(native(path));
}

} // namespace pellmora::VaultFile
