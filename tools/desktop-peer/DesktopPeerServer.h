#pragma once

#include "PeerHistoryFile.h"
#include "crypto/Bytes.h"
#include "sync/PairingCode.h"
#include "sync/SyncMessages.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <list>
#include <optional>

class QTcpServer;
class QTimer;

namespace pellmora::peer {

class PeerConnection;
struct PairedDevice;

// The sync side of the reference desktop peer: listens on a local address, offers a
// one-time pairing code (a new one whenever the current one is used or expires), pairs
// devices it approves, merges every history it receives into its own and answers with the
// result, and marks a device disconnected on its revoke. Paired devices and the request
// ids answered for each live in the history's devices file, so they survive restarts, and
// a request id is answered once. Anything it cannot open, or that comes from a device it
// does not know, is refused.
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
        int maxConnections = 64;
        std::chrono::milliseconds headerDeadline{10'000};
        std::chrono::milliseconds requestDeadline{60'000};
        // Request bytes held by all connections together; a connection waits (TCP slows its
        // sender) while it would pass this.
        qsizetype receiveBudget = 96 * 1024 * 1024;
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

    const NormalizedHistory& history() const { return history_.history(); }
    // The desktop's own edits: the logins as they should now be.
    void editLogins(const std::vector<PasswordEntry>& logins);
    // Devices paired and not disconnected, as the devices file says now.
    std::size_t pairedDevices();
    std::size_t openConnections() const { return connections_.size(); }

signals:
    void pairingCodeChanged(const QString& code);
    void devicePaired(const QString& deviceName);
    void deviceForgotten(const QString& peerID);
    void historyMerged(int operations);

private:
    void acceptConnections();
    void admit(PeerConnection* connection);
    void readWhatFits();
    void release(PeerConnection* connection);
    void handle(PeerConnection* connection, const QString& route, const QByteArray& body);
    void pair(PeerConnection* connection, const OuterRequest& outer);
    void sync(PeerConnection* connection, const OuterRequest& outer);
    void revoke(PeerConnection* connection, const OuterRequest& outer);
    // A request from a paired device: the device, the request it sealed, and the response
    // that answers it (its requestID set).
    template <class Request> struct DeviceRequest {
        PairedDevice device;
        Request request;
        SyncResponse response;
        ByteView key() const { return ByteView(device.key.data(), device.key.size()); }
    };
    // The device that sealed `outer` and the request it holds (`read` reads it from the
    // packet's text), when `accept` takes it; or nothing, answered with 403: an unknown
    // device, a packet that does not open, a request id already answered, or a request
    // `accept` refuses.
    template <class Request, class Read, class Accept>
    std::optional<DeviceRequest<Request>>
    openFromDevice(PeerConnection* connection, const OuterRequest& outer, const std::string& route,
                   Read read, Accept accept);
    // Seals and sends `response`, carrying `document` when there is one (written from the
    // texts the history keeps of its operations).
    void respond(PeerConnection* connection, int status, const SyncResponse& response, ByteView key,
                 const QString& route, const NormalizedHistory* document = nullptr);

    PeerHistoryFile& history_;
    Options options_;
    QTcpServer* server_;
    QTimer* codeExpiry_;
    std::optional<PairingCode> code_;
    std::list<PeerConnection*> connections_; // oldest first
    Approver approver_;
};

} // namespace pellmora::peer
