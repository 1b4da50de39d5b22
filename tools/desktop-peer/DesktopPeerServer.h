#pragma once

#include "PeerHistoryFile.h"
#include "crypto/Bytes.h"
#include "sync/PairingCode.h"
#include "sync/SyncMessages.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace pellmora::peer {

// The sync side of the reference desktop peer: listens on a local address, offers a
// one-time pairing code, pairs devices it approves, merges every history it receives into
// its own and answers with the result, and forgets a device on revoke. Anything it cannot
// open, or that comes from a device it does not know, is refused.
class DesktopPeerServer : public QObject {
    Q_OBJECT
public:
    // Decides whether a device may pair; answers through the callback, now or later.
    using Approver =
        std::function<void(const QString& deviceName, std::function<void(bool)> answer)>;

    struct Options {
        QString address = QStringLiteral("127.0.0.1");
        quint16 port = 0; // 0: any free port
        std::chrono::milliseconds codeLifetime{600'000};
    };

    DesktopPeerServer(PeerHistoryFile& history, Options options, QObject* parent = nullptr);
    ~DesktopPeerServer() override;

    // Starts listening; the error is the sentence to show when it cannot.
    bool listen(QString& error);
    quint16 port() const;

    // The current one-time code, and a fresh one in its place.
    QString pairingCode() const;
    void offerNewPairingCode();

    void setApprover(Approver approver) { approver_ = std::move(approver); }

    const SyncDocument& history() const { return history_.history(); }
    // The desktop's own edits: the logins as they should now be.
    void editLogins(const std::vector<PasswordEntry>& logins);
    std::size_t pairedDevices() const { return peers_.size(); }

signals:
    void pairingCodeChanged(const QString& code);
    void devicePaired(const QString& deviceName);
    void deviceForgotten(const QString& peerID);
    void historyMerged(int operations);

private:
    struct Peer {
        Bytes key;
        QString deviceName;
    };

    void acceptConnections();
    void serve(QTcpSocket* socket);
    void handle(QTcpSocket* socket, const QString& route, const QByteArray& body);
    void pair(QTcpSocket* socket, const OuterRequest& outer);
    void sync(QTcpSocket* socket, const OuterRequest& outer);
    void revoke(QTcpSocket* socket, const OuterRequest& outer);
    const Peer* knownPeer(const OuterRequest& outer) const;
    void respond(QTcpSocket* socket, int status, const SyncResponse& response, const Bytes& key,
                 const QString& route);
    static void refuse(QTcpSocket* socket, int status);

    PeerHistoryFile& history_;
    Options options_;
    QTcpServer* server_;
    std::optional<PairingCode> code_;
    std::map<std::string, Peer> peers_;
    Approver approver_;
};

} // namespace pellmora::peer
