#include "platform/FileWatch.h"

#include "platform/VaultFile.h"

#include <QFileInfo>

namespace pellmora {

namespace {

// The final target when the link can be read; the path itself otherwise.
QString watchedFile(const QString& path) {
    try {
        return VaultFile::finalTarget(path);
    } catch (const PlatformError&) {
        return path;
    }
}

} // namespace

FileWatch::FileWatch(const QString& path, QObject* parent)
    : QObject(parent)
    , file_(watchedFile(path)) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(settle);
    connect(&quiet_, &QTimer::timeout, this, &FileWatch::changed);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FileWatch::noticed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileWatch::noticed);
    const QString folder = QFileInfo(file_).absolutePath();
    if (QFileInfo::exists(folder)) {
        watcher_.addPath(folder);
    }
    watchFile();
}

void FileWatch::noticed() {
    watchFile();
    // A folder that never falls quiet (a sync tool busy with other files) still gets its
    // report once `longest` has passed since the first event.
    if (!quiet_.isActive()) {
        waiting_.start();
    } else if (waiting_.elapsed() >= longest.count()) {
        return;
    }
    quiet_.start();
}

// Watched anew after every event: a file renamed over the old one is another file, and the
// old one's watch may still be listed. A write between the two is read by the merge that
// follows the quiet period, which starts after this.
void FileWatch::watchFile() {
    if (watcher_.files().contains(file_)) {
        watcher_.removePath(file_);
    }
    if (QFileInfo::exists(file_)) {
        watcher_.addPath(file_);
    }
}

} // namespace pellmora
