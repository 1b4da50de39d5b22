#include "DesktopPeerServer.h"

#include "PeerConnection.h"
#include "crypto/SecureRandom.h"
#include "records/Json.h"
#include "sync/SyncAddress.h"
#include "sync/WireBody.h"

#include <QDateTime>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <chrono>

namespace pellmora::peer {

namespace {

std::int64_t nowMilliseconds() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

DesktopPeerServer::DesktopPeerServer(PeerHistoryFile& history, Options options, QObject* parent)
    : QObject(parent)
    , history_(history)
    , options_(std::move(options))
    , server_(new QTcpServer(this))
    , codeExpiry_(new QTimer(this))
    , approver_([](const QString&, std::function<void(bool)> answer) { answer(true); }) {
    connect(server_, &QTcpServer::newConnection, this, &DesktopPeerServer::acceptConnections);
    codeExpiry_->setSingleShot(true);
    codeExpiry_->setTimerType(Qt::PreciseTimer); // never before the code's own expiry
    connect(codeExpiry_, &QTimer::timeout, this, &DesktopPeerServer::offerNewPairingCode);
}

DesktopPeerServer::~DesktopPeerServer() {
    for (PeerConnection* connection : connections_) {
        disconnect(connection, nullptr, this, nullptr);
    }
}

bool DesktopPeerServer::listen(QString& error) {
    if (!SyncAddress::isLocal(options_.address.toStdString())) {
        error = QStringLiteral("Listen on a private, loopback or link-local IPv4 address.");
        return false;
    }
    if (options_.codeLifetime <= std::chrono::milliseconds(0) ||
        options_.codeLifetime.count() > static_cast<long long>(pairingCodeLifetime)) {
        error = QStringLiteral("A pairing code lives at most eleven minutes.");
        return false;
    }
    if (options_.maxConnections < 1 || options_.headerDeadline.count() <= 0 ||
        options_.requestDeadline.count() <= 0 || options_.receiveBudget <= 0) {
        error = QStringLiteral("Connection limits and deadlines must be positive.");
        return false;
    }
    if (!server_->listen(QHostAddress(options_.address), options_.port)) {
        error = server_->errorString();
        return false;
    }
    offerNewPairingCode();
    return true;
}

quint16 DesktopPeerServer::port() const {
    return server_->serverPort();
}

QString DesktopPeerServer::pairingCode() const {
    return code_ ? QString::fromStdString(code_->text()) : QString();
}

void DesktopPeerServer::offerNewPairingCode() {
    PairingCode code;
    code.host = options_.address.toStdString();
    code.port = server_->serverPort();
    code.pairingID = SyncDocument::identifier();
    code.key = crypto::randomBytes(32);
    code.expires = static_cast<double>(nowMilliseconds() + options_.codeLifetime.count());
    code_ = std::move(code);
    codeExpiry_->start(options_.codeLifetime);
    emit pairingCodeChanged(pairingCode());
}

void DesktopPeerServer::editLogins(const std::vector<PasswordEntry>& logins) {
    history_.save(history_.history().reconciling(logins));
}

std::size_t DesktopPeerServer::pairedDevices() {
    return history_.devices().state().devices.size();
}

// At the limit a new connection takes the place of the oldest one that has not sent its
// header block yet (idle connections are cheap to open and tell nothing); when every slot
// holds a request in progress, the newcomer is closed at once.
void DesktopPeerServer::acceptConnections() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        if (static_cast<int>(connections_.size()) >= options_.maxConnections) {
            const auto idle = std::find_if(connections_.begin(), connections_.end(),
                                           [](PeerConnection* c) { return !c->headerComplete(); });
            if (idle == connections_.end()) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            (*idle)->drop(); // releases its slot through `closed`
        }
        admit(
            new PeerConnection(socket, {options_.headerDeadline, options_.requestDeadline}, this));
    }
}

void DesktopPeerServer::admit(PeerConnection* connection) {
    connections_.push_back(connection);
    connect(connection, &PeerConnection::bytesArrived, this, &DesktopPeerServer::readWhatFits);
    connect(connection, &PeerConnection::requestReady, this, &DesktopPeerServer::handle);
    connect(connection, &PeerConnection::closed, this, &DesktopPeerServer::release);
}

// Every connection with bytes waiting takes what still fits in the shared budget.
void DesktopPeerServer::readWhatFits() {
    qsizetype held = 0;
    for (PeerConnection* connection : connections_) {
        held += connection->held();
    }
    const std::list<PeerConnection*> snapshot = connections_;
    for (PeerConnection* connection : snapshot) {
        if (std::find(connections_.begin(), connections_.end(), connection) == connections_.end() ||
            !connection->waiting()) {
            continue;
        }
        const qsizetype before = connection->held();
        connection->readAtMost(options_.receiveBudget - held);
        if (std::find(connections_.begin(), connections_.end(), connection) != connections_.end()) {
            held += connection->held() - before;
        }
    }
}

void DesktopPeerServer::release(PeerConnection* connection) {
    connections_.remove(connection);
    readWhatFits(); // room may have been freed for a waiting connection
}

void DesktopPeerServer::handle(PeerConnection* connection, const QString& route,
                               const QByteArray& body) {
    OuterRequest outer;
    try {
        outer = readOuterRequest(json::parse(std::string_view(body.constData(), body.size())));
    } catch (const std::exception&) {
        connection->respond(400, QByteArray());
        return;
    }
    if (route == QLatin1String("/pair")) {
        pair(connection, outer);
    } else if (route == QLatin1String("/sync")) {
        sync(connection, outer);
    } else if (route == QLatin1String("/revoke")) {
        revoke(connection, outer);
    } else {
        connection->respond(404, QByteArray());
    }
    // Its ciphertext is megabytes: freed once the answer has left.
    connection->keepUntilClosed(std::make_shared<const OuterRequest>(std::move(outer)));
}

// A pairing request must name the current, unexpired offer and open with its key; the
// offer is spent once a device is approved.
void DesktopPeerServer::pair(PeerConnection* connection, const OuterRequest& outer) {
    if (!code_ || outer.pairingID != code_->pairingID ||
        static_cast<double>(nowMilliseconds()) >= code_->expires) {
        connection->respond(403, QByteArray());
        return;
    }
    const PairingCode offer = *code_;
    PairRequest request;
    try {
        request = outer.packet.open(offer.key, "/pair", readPairRequest, "request");
    } catch (const std::exception&) {
        connection->respond(403, QByteArray());
        return;
    }
    const QString device = QString::fromStdString(request.deviceName);
    QPointer<PeerConnection> waiting(connection);
    approver_(device, [this, waiting, offer, request, device](bool approved) {
        if (!waiting) {
            return;
        }
        if (!approved || !code_ || code_->pairingID != offer.pairingID) {
            waiting->respond(403, QByteArray());
            return;
        }
        PairedDevice paired;
        paired.id = SyncDocument::identifier();
        paired.name = request.deviceName;
        const Bytes key = crypto::randomBytes(32);
        paired.key.assign(key.begin(), key.end());
        paired.pairedAt = nowMilliseconds();
        try {
            history_.devices().update(
                [&paired](PeerState& state) { state.devices[paired.id] = paired; });
        } catch (const std::exception&) {
            waiting->respond(403, QByteArray()); // not kept, so not paired
            return;
        }
        SyncResponse response;
        response.requestID = request.requestID;
        response.peerID = paired.id;
        response.peerKey = key;
        respond(waiting, 200, response, offer.key, QStringLiteral("/pair"));
        offerNewPairingCode();
        emit devicePaired(device);
    });
}

template <class Request, class Read, class Accept>
std::optional<DesktopPeerServer::DeviceRequest<Request>>
DesktopPeerServer::openFromDevice(PeerConnection* connection, const OuterRequest& outer,
                                  const std::string& route, Read read, Accept accept) {
    std::optional<DeviceRequest<Request>> opened;
    try {
        const PeerState& state = history_.devices().state();
        const auto found = outer.peerID ? state.devices.find(*outer.peerID) : state.devices.end();
        if (found != state.devices.end()) {
            const PairedDevice& device = found->second;
            Request request = outer.packet.openText(ByteView(device.key.data(), device.key.size()),
                                                    route, read, "request");
            // A request id already answered is a replay.
            if (!device.wasAnswered(request.requestID) && accept(request)) {
                opened = DeviceRequest<Request>{device, std::move(request), {}};
                opened->response.requestID = opened->request.requestID;
            }
        }
    } catch (const std::exception&) {
        opened.reset();
    }
    if (!opened) {
        connection->respond(403, QByteArray());
    }
    return opened;
}

void DesktopPeerServer::sync(PeerConnection* connection, const OuterRequest& outer) {
    auto opened =
        openFromDevice<DocumentRequest>(connection, outer, "/sync", readDocumentRequestText,
                                        [](const DocumentRequest&) { return true; });
    if (!opened) {
        return;
    }
    const PairedDevice& device = opened->device;
    SyncResponse& response = opened->response;
    std::optional<NormalizedHistory> answer; // shares the history held here
    int status = 200;
    try {
        // One validation of what the device sent, one of the union; a device that brings
        // nothing new leaves the file as it is, and one that sends exactly the history
        // held here (the usual case once both are in step) needs no validation at all.
        const SyncDocument& sent = opened->request.document;
        if (!(history_.history() == sent)) {
            const NormalizedHistory received = sent.normalized();
            if (!history_.history().includes(received)) {
                history_.save(history_.history().merging(received));
            }
        }
        answer = history_.history();
    } catch (const std::exception& error) {
        response.error = error.what();
        status = 409;
    }
    try {
        const std::int64_t now = nowMilliseconds();
        history_.devices().update([&](PeerState& state) {
            PairedDevice& stored = state.devices.at(device.id);
            stored.rememberAnswered(response.requestID);
            if (status == 200) {
                stored.lastSync = now;
            }
        });
    } catch (const std::exception& error) {
        // Not remembered, so not answered: the request could be replayed otherwise.
        answer.reset();
        response.error = error.what();
        status = 409;
    }
    if (status == 200) {
        emit historyMerged(static_cast<int>(history_.history().operations().size()));
    }
    respond(connection, status, response, opened->key(), QStringLiteral("/sync"),
            answer ? &*answer : nullptr);
    // Freeing the 20,000 operations the device sent takes a while: not before the answer
    // has left.
    connection->keepUntilClosed(std::make_shared<DocumentRequest>(std::move(opened->request)));
}

namespace {

RevokeRequest readRevokeRequestText(std::string_view text) {
    return readRevokeRequest(json::parse(text, json::wipingArena()));
}

// How far a revoke's own time may lie from ours: the device sends it the moment the user
// disconnects, and two machines' clocks agree within seconds.
constexpr std::chrono::minutes revokeWindow{5};

// The time a timestamp names (already checked to be one).
std::chrono::system_clock::time_point timeOf(const std::string& stamp) {
    using namespace std::chrono;
    const auto number = [&](std::size_t at, std::size_t length) {
        return std::stoi(stamp.substr(at, length));
    };
    const sys_days date{year(number(0, 4)) / number(5, 2) / number(8, 2)};
    return date + hours(number(11, 2)) + minutes(number(14, 2)) + seconds(number(17, 2)) +
           milliseconds(number(20, 3));
}

// A revoke held back on the way and delivered later is refused: its sealed time says when
// the device asked. Devices that send no time are taken at their word.
bool isTimely(const RevokeRequest& request) {
    if (!request.requestedAt) {
        return true;
    }
    const auto age = std::chrono::system_clock::now() - timeOf(*request.requestedAt);
    return age < revokeWindow && age > -revokeWindow;
}

} // namespace

// The device disconnects itself: its pairing and key are gone for good, so whoever else
// holds that key can no longer sync either.
void DesktopPeerServer::revoke(PeerConnection* connection, const OuterRequest& outer) {
    auto opened = openFromDevice<RevokeRequest>(connection, outer, "/revoke", readRevokeRequestText,
                                                isTimely);
    if (!opened) {
        return;
    }
    const PairedDevice& device = opened->device;
    const ByteView key = opened->key();
    SyncResponse& response = opened->response;
    try {
        history_.devices().update([&](PeerState& state) { state.devices.erase(device.id); });
    } catch (const std::exception& error) {
        response.error = error.what(); // the device keeps its pairing and may try again
        respond(connection, 409, response, key, QStringLiteral("/revoke"));
        return;
    }
    response.revoked = true;
    respond(connection, 200, response, key, QStringLiteral("/revoke"));
    emit deviceForgotten(QString::fromStdString(device.id));
}

void DesktopPeerServer::respond(PeerConnection* connection, int status,
                                const SyncResponse& response, ByteView key, const QString& route,
                                const NormalizedHistory* document) {
    if (document != nullptr) {
        // Sealed while the body is written, behind its header block: a history's answer is
        // megabytes.
        connection->respondWith(
            sealedResponse(responseText(response, *document), key, route.toStdString(),
                           [status](std::size_t bodySize) {
                               return PeerConnection::responseHead(status, bodySize);
                           })
                .bytes);
        return;
    }
    connection->respond(
        status, wireBody(SyncPacket::seal(toJson(response), key, route.toStdString(), "response")));
}

} // namespace pellmora::peer
