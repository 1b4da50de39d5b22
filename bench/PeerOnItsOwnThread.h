#pragma once

#include "DesktopPeerServer.h"
#include "PeerHistoryFile.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace pellmora {

// The desktop peer on a thread of its own, as if on another machine: its work must not
// count as the window's, and its cleanup after answering must not delay the device.
class PeerOnItsOwnThread {
public:
    PeerOnItsOwnThread();
    ~PeerOnItsOwnThread();
    PeerOnItsOwnThread(const PeerOnItsOwnThread&) = delete;
    PeerOnItsOwnThread& operator=(const PeerOnItsOwnThread&) = delete;

    bool listening() const { return listening_; }
    QString offerPairing();

private:
    template <class Work> void onPeerThread(Work work) {
        QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
    }

    QTemporaryDir folder_;
    QThread thread_;
    QObject context_;
    std::unique_ptr<peer::PeerHistoryFile> history_;
    std::unique_ptr<peer::DesktopPeerServer> server_;
    bool listening_ = false;
};

} // namespace pellmora
