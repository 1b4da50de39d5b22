#pragma once

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

namespace pellmora {

// Tells when a file may have changed on the disk, whoever changed it: a rewrite in place,
// and a file replaced by a rename over it (as file-sync tools and our own writer do), which
// only the folder sees. Watches (inotify, through QFileSystemWatcher) the folder of the
// file's final target and the file itself, and reports once things have been quiet for
// `settle`, so that a burst of events (a sync tool's temporary file, then its rename) is
// one report; a folder that never falls quiet is reported `longest` after its first event.
// Whether the content really changed is the listener's question: the folder also changes
// for other files, and for our own saves.
class FileWatch : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds settle{250};
    static constexpr std::chrono::milliseconds longest{750};

    explicit FileWatch(const QString& path, QObject* parent = nullptr);

signals:
    void changed();

private:
    void noticed();
    void watchFile();

    QString file_;
    QFileSystemWatcher watcher_;
    QTimer quiet_;
    QElapsedTimer waiting_;
};

} // namespace pellmora
