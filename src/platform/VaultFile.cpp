#include "platform/VaultFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace pellmora::VaultFile {

namespace {

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason) {
    throw PlatformError(QStringLiteral("%1 \u201C%2\u201D: %3.")
                            .arg(what, QFileInfo(path).fileName(), reason)
                            .toStdString());
}

// Creates each missing folder with 0700; folders that exist are left as they are.
void makeFolders(const QString& folder) {
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString path;
    for (const QString& part : absolute.split('/', Qt::SkipEmptyParts)) {
        path += '/' + part;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
            fail(QStringLiteral("Could not create the folder"), path,
                 QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    if (!QFileInfo(absolute).isDir()) {
        fail(QStringLiteral("Could not create the folder"), absolute,
             QStringLiteral("a file of that name is in the way"));
    }
}

} // namespace

bool itemExists(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

Bytes read(const QString& path, std::size_t limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Could not read"), path, file.errorString());
    }
    const QByteArray bytes = file.read(static_cast<qint64>(limit) + 1);
    if (file.error() != QFileDevice::NoError) {
        fail(QStringLiteral("Could not read"), path, file.errorString());
    }
    return Bytes(bytes.begin(), bytes.end());
}

void writeAtomically(const QString& path, ByteView contents) {
    makeFolders(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The temporary file has no name until commit (or a private one); making it 0600
    // before the first byte keeps the vault unreadable to others at every moment.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        fail(QStringLiteral("Could not save"), path, file.errorString());
    }
    const auto* data = reinterpret_cast<const char*>(contents.data());
    if (file.write(data, static_cast<qint64>(contents.size())) !=
            static_cast<qint64>(contents.size()) ||
        !file.commit()) {
        fail(QStringLiteral("Could not save"), path, file.errorString());
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace pellmora::VaultFile
