#pragma once

#include "PeerHistoryFile.h"
#include "crypto/Bytes.h"
#include "sync/PairingCode.h"
#include "sync/SyncMessages.h"

#include <QObject>
#include <QPointer>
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
// one-time pairing code when asked (one offer at a time, for one device), pairs the device
// that uses it once the offer's approver says yes, merges every history it receives into
// its own and answers with the result, and marks a device disconnected on its revoke.
// Paired devices and the request ids answered for each live in the history's devices file,
// so they survive restarts, and a request id is answered once. Anything it cannot open, or
// that comes from a device it does not know, is refused.
//
// Connections share the slots fairly: an address holds at most its share of them, a
// connection that stops sending is cut long before the request deadline, and a connection
// whose request is complete is never the one dropped to make room.
class DesktopPeerServer : public QObject {
    Q_OBJECT
public:
    // Decides whether a device may pair; answers through the callback, now or later.
    using Approver =
        std::function<void(const QString& deviceName, std::function<void(bool)> answer)>;

    // How an offered pairing ended.
    enum class PairingEnd {
        paired,     // the device that used the code is paired
        refused,    // the approver said no
        expired,    // nobody used the code, or the approver did not answer, in its lifetime
        replaced,   // a newer offer took its place
        withdrawn,  // whoever asked for it let it go
        deviceLeft, // the device that used the code stopped waiting for the answer
        notKept,    // approved, but the devices file could not be written
    };

    // One offer: who decides on the device that uses its code, and who hears how it ended
    // (with the device's name once one used the code).
    struct PairingOffer {
        Approver approve = [](const QString&, std::function<void(bool)> answer) {
            answer(true);
        };
        std::function<void(PairingEnd, const QString& deviceName)> ended = [](PairingEnd,
                                                                              const QString&) {
        };
    };

    struct Options {
        QString address = QStringLiteral("127.0.0.1");
        quint16 port = 0; // 0: any free port
        std::chrono::milliseconds codeLifetime{600'000};
        int maxConnections = 64;
        // The most slots one address holds: a small part of them, so that one machine
        // cannot crowd out the others.
        int connectionsPerAddress = 8;
        std::chrono::milliseconds headerDeadline{10'000};
        std::chrono::milliseconds requestDeadline{60'000};
        // After the header block, a body must gain this many bytes per second over every
        // `rateWindow`; a sender that stalls or trickles is cut.
        qsizetype minimumRate = 8 * 1024;
        std::chrono::milliseconds rateWindow{5'000};
        // Request bytes held by all connections together; a connection waits (TCP slows its
        // sender) while it would pass this, or while its address holds half of it.
        qsizetype receiveBudget = 96 * 1024 * 1024;
    };

    DesktopPeerServer(PeerHistoryFile& history, Options options, QObject* parent = nullptr);
    ~DesktopPeerServer() override;

    // Starts listening; the error is the sentence to show when it cannot.
    bool listen(QString& error);
    quint16 port() const;

    // Offers a new one-time code for one device and returns its text; an offer still open
    // ends as replaced. The code dies when a device has used it (approved or not), when it
    // expires, and when the offer is withdrawn. By default every device that carries the
    // code is approved: the caller that asked for the code is the one who decides.
    QString offerPairing(PairingOffer offer);
    QString offerPairing();
    // Ends the open offer, if any, as withdrawn.
    void withdrawPairing();

    const NormalizedHistory& history() const { return history_.history(); }
    // The desktop's own edits: the logins as they should now be.
    void editLogins(const std::vector<PasswordEntry>& logins);
    // Devices paired and not disconnected, as the devices file says now.
    std::size_t pairedDevices();
    std::size_t openConnections() const { return connections_.size(); }

signals:
    void devicePaired(const QString& deviceName);
    void deviceForgotten(const QString& peerID);
    void historyMerged(int operations);

private:
    // The open offer: its code, and once a device used it, the connection waiting for the
    // approver's answer.
    struct OpenOffer {
        PairingCode code;
        PairingOffer offer;
        quint64 number = 0;
        bool used = false;
        QPointer<PeerConnection> device;
        QString deviceName;
        QMetaObject::Connection deviceLeaving;
    };

    void acceptConnections();
    bool makeRoomFor(quint32 address);
    void admit(PeerConnection* connection);
    void readWhatFits();
    void release(PeerConnection* connection);
    void handle(PeerConnection* connection, const QString& route, const QByteArray& body);
    void pair(PeerConnection* connection, const OuterRequest& outer);
    void answerPairing(quint64 offer, const PairRequest& request, bool approved);
    // Ends the open offer once: a device still waiting is refused, and the offer's owner is
    // told how it ended.
    void endOffer(PairingEnd end);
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
    std::optional<OpenOffer> offer_;
    quint64 offersMade_ = 0;
    std::list<PeerConnection*> connections_; // oldest first
};

} // namespace pellmora::peer
