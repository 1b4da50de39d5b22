/*
 * Runs the desktop peer's history file and server on a dedicated QThread. context_ is moved to
 * that thread, and onPeerThread queues work there and blocks until it finishes. Creation, pairing
 * and teardown all therefore run on the peer thread while the caller waits.
 */
#include "PeerOnItsOwnThread.h"

namespace pellmora {

PeerOnItsOwnThread::PeerOnItsOwnThread() {
    thread_.start();
    context_.moveToThread(&thread_);
    onPeerThread([this] {
        history_ = std::make_unique<peer::PeerHistoryFile>(
            folder_.filePath("peer.json").toStdString(), "the peer's own passphrase");
        server_ = std::make_unique<peer::DesktopPeerServer>(*history_,
                                                            peer::DesktopPeerServer::Options{});
        QString error;
        listening_ = server_->listen(error);
    });
}

PeerOnItsOwnThread::~PeerOnItsOwnThread() {
    onPeerThread([this] {
        // The server is reset before the history it was built on.
        server_.reset();
        history_.reset();
    });
    thread_.quit();
    thread_.wait();
}

QString PeerOnItsOwnThread::offerPairing() {
    QString code;
    // Capturing code by reference is valid because the call blocks until the lambda has run.
    onPeerThread([&] { code = server_->offerPairing(); });
    return code;
}

} // namespace pellmora
