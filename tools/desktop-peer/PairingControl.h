#pragma once

#include "DesktopPeerServer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace pellmora::peer {

// `desktop-peer serve`'s end of the pairing channel (PairingChannel.h). The socket is 0600
// in a folder of the runtime folder that is private to this user, and every connection is
// checked once more against the kernel's word on who made it (SO_PEERCRED): a process of
// any other user is cut off before anything is sent. Each connection of this user gets one
// offer of the server: its code, the name of the device that uses it, a chance to approve
// it, and how it ended. A newer connection's offer replaces an older one's.
class PairingControl : public QObject {
    Q_OBJECT
public:
    PairingControl(DesktopPeerServer& server, std::string socketPath, QObject* parent = nullptr);
    // Withdraws an open offer and removes the socket file.
    ~PairingControl() override;

    // Creates the socket; the error is the sentence to show when it cannot (another peer
    // already serves this history, the folder is not private, a system call failed).
    bool listen(QString& error);

signals:
    // For the service's log, which never sees a code: who asked, who was refused (-1 when
    // the kernel would not say), how it ended.
    void offered(qint64 processID);
    void strangerRefused(qint64 userID);
    void ended(const QString& how, const QString& deviceName);

private:
    void accept();
    void serve(QLocalSocket* socket);
    void read(QLocalSocket* socket);
    void send(QLocalSocket* socket, const std::string& line);

    DesktopPeerServer& server_;
    std::string path_;
    QLocalServer* listener_;
    dev_t device_ = 0; // the socket file this peer made, so that only it is removed
    ino_t inode_ = 0;
    QPointer<QLocalSocket> owner_;     // the connection whose offer is open
    std::function<void(bool)> answer_; // the open offer's question, once a device asks
};

} // namespace pellmora::peer
