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
#include <map>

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
    , codeExpiry_(new QTimer(this)) {
    connect(server_, &QTcpServer::newConnection, this, &DesktopPeerServer::acceptConnections);
    codeExpiry_->setSingleShot(true);
    codeExpiry_->setTimerType(Qt::PreciseTimer); // never before the code's own expiry
    connect(codeExpiry_, &QTimer::timeout, this, [this] { endOffer(PairingEnd::expired); });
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
    if (options_.maxConnections < 1 || options_.connectionsPerAddress < 1 ||
        options_.headerDeadline.count() <= 0 || options_.requestDeadline.count() <= 0 ||
        options_.minimumRate < 0 || options_.rateWindow.count() <= 0 ||
        options_.receiveBudget <= 0) {
        error = QStringLiteral("Connection limits and deadlines must be positive.");
        return false;
    }
    if (!server_->listen(QHostAddress(options_.address), options_.port)) {
        error = server_->errorString();
        return false;
    }
    return true;
}

quint16 DesktopPeerServer::port() const {
    return server_->serverPort();
}

QString DesktopPeerServer::offerPairing(PairingOffer offer) {
    endOffer(PairingEnd::replaced);
    PairingCode code;
    code.host = options_.address.toStdString();
    code.port = server_->serverPort();
    code.pairingID = SyncDocument::identifier();
    code.key = crypto::randomBytes(32);
    code.expires = static_cast<double>(nowMilliseconds() + options_.codeLifetime.count());
    offer_.emplace();
    offer_->code = std::move(code);
    offer_->offer = std::move(offer);
    offer_->number = ++offersMade_;
    codeExpiry_->start(options_.codeLifetime);
    return QString::fromStdString(offer_->code.text());
}

QString DesktopPeerServer::offerPairing() {
    return offerPairing(PairingOffer());
}

void DesktopPeerServer::withdrawPairing() {
    endOffer(PairingEnd::withdrawn);
}

void DesktopPeerServer::endOffer(PairingEnd end) {
    if (!offer_) {
        return;
    }
    const OpenOffer ended = std::move(*offer_);
    offer_.reset(); // first: whoever hears of the end may offer again at once
    codeExpiry_->stop();
    disconnect(ended.deviceLeaving);
    if (ended.device && end != PairingEnd::paired) {
        ended.device->respond(403, QByteArray());
    }
    ended.offer.ended(end, ended.deviceName);
}

void DesktopPeerServer::editLogins(const std::vector<PasswordEntry>& logins) {
    history_.save(history_.history().reconciling(logins));
}

std::size_t DesktopPeerServer::pairedDevices() {
    return history_.devices().state().devices.size();
}

namespace {

using Stage = PeerConnection::Stage;

// The oldest connection at `stage`, from `address` when one is given.
PeerConnection* oldestAt(const std::list<PeerConnection*>& connections, Stage stage,
                         std::optional<quint32> address = std::nullopt) {
    const auto found = std::find_if(connections.begin(), connections.end(), [&](PeerConnection* c) {
        return c->stage() == stage && (!address || c->address() == *address);
    });
    return found == connections.end() ? nullptr : *found;
}

} // namespace

// Room for a newcomer from `address`, made by dropping one connection when needed; false
// when there is none to drop. An address at its share gives way only to itself: its oldest
// connection still sending its header block makes room. At the limit, the address that
// holds the most slots gives one up when it holds more than the newcomer's would (an idle or
// slow connection first); otherwise the oldest connection still sending its header block
// anywhere goes, since idle connections are cheap to open and tell nothing. A connection
// whose request is complete is never dropped.
bool DesktopPeerServer::makeRoomFor(quint32 address) {
    std::map<quint32, int> held;
    for (PeerConnection* connection : connections_) {
        ++held[connection->address()];
    }
    PeerConnection* victim = nullptr;
    if (held[address] >= std::min(options_.connectionsPerAddress, options_.maxConnections)) {
        victim = oldestAt(connections_, Stage::header, address);
    } else if (static_cast<int>(connections_.size()) < options_.maxConnections) {
        return true;
    } else {
        const auto most = std::max_element(held.begin(), held.end(),
                                           [](auto& a, auto& b) { return a.second < b.second; });
        if (most->second > held[address] + 1) {
            victim = oldestAt(connections_, Stage::header, most->first);
            victim = victim != nullptr ? victim : oldestAt(connections_, Stage::body, most->first);
        }
        victim = victim != nullptr ? victim : oldestAt(connections_, Stage::header);
    }
    if (victim == nullptr) {
        return false;
    }
    victim->drop(); // releases its slot through `closed`
    return true;
}

void DesktopPeerServer::acceptConnections() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        if (!makeRoomFor(socket->peerAddress().toIPv4Address())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        admit(new PeerConnection(socket,
                                 {options_.headerDeadline, options_.requestDeadline,
                                  options_.minimumRate, options_.rateWindow},
                                 this));
    }
}

void DesktopPeerServer::admit(PeerConnection* connection) {
    connections_.push_back(connection);
    connect(connection, &PeerConnection::bytesArrived, this, &DesktopPeerServer::readWhatFits);
    connect(connection, &PeerConnection::requestReady, this, &DesktopPeerServer::handle);
    connect(connection, &PeerConnection::closed, this, &DesktopPeerServer::release);
}

// Every connection with bytes waiting takes what still fits in the shared budget and in its
// address's half of it.
void DesktopPeerServer::readWhatFits() {
    qsizetype held = 0;
    std::map<quint32, qsizetype> heldBy;
    for (PeerConnection* connection : connections_) {
        held += connection->held();
        heldBy[connection->address()] += connection->held();
    }
    const qsizetype share = options_.receiveBudget / 2;
    const std::list<PeerConnection*> snapshot = connections_;
    for (PeerConnection* connection : snapshot) {
        if (std::find(connections_.begin(), connections_.end(), connection) == connections_.end() ||
            !connection->waiting()) {
            continue;
        }
        const quint32 address = connection->address();
        const qsizetype before = connection->held();
        connection->readAtMost(std::min(options_.receiveBudget - held, share - heldBy[address]));
        if (std::find(connections_.begin(), connections_.end(), connection) != connections_.end()) {
            held += connection->held() - before;
            heldBy[address] += connection->held() - before;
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

// A pairing request must name the open, unexpired offer, and open with its key. The first
// such request uses the code up: the approver decides on that device alone.
void DesktopPeerServer::pair(PeerConnection* connection, const OuterRequest& outer) {
    if (!offer_ || offer_->used || outer.pairingID != offer_->code.pairingID ||
        static_cast<double>(nowMilliseconds()) >= offer_->code.expires) {
        connection->respond(403, QByteArray());
        return;
    }
    PairRequest request;
    try {
        request = outer.packet.open(offer_->code.key, "/pair", readPairRequest, "request");
    } catch (const std::exception&) {
        connection->respond(403, QByteArray());
        return;
    }
    offer_->used = true;
    offer_->device = connection;
    offer_->deviceName = QString::fromStdString(request.deviceName);
    offer_->deviceLeaving = connect(connection, &PeerConnection::closed, this,
                                    [this] { endOffer(PairingEnd::deviceLeft); });
    // Copies: an approver that answers at once ends the offer that holds them.
    const Approver approve = offer_->offer.approve;
    const QString device = offer_->deviceName;
    const quint64 number = offer_->number;
    approve(device, [self = QPointer(this), number, request](bool approved) {
        if (self) { // an answer may come after the server is gone
            self->answerPairing(number, request, approved);
        }
    });
}

// The approver's answer, when its offer is still open: an answer that comes after the offer
// ended (expired, replaced, the device gone) changes nothing.
void DesktopPeerServer::answerPairing(quint64 number, const PairRequest& request, bool approved) {
    if (!offer_ || offer_->number != number || !offer_->device) {
        return;
    }
    if (!approved) {
        endOffer(PairingEnd::refused);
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
        endOffer(PairingEnd::notKept); // not kept, so not paired
        return;
    }
    SyncResponse response;
    response.requestID = request.requestID;
    response.peerID = paired.id;
    response.peerKey = key;
    respond(offer_->device, 200, response, offer_->code.key, QStringLiteral("/pair"));
    const QString device = offer_->deviceName;
    endOffer(PairingEnd::paired);
    emit devicePaired(device);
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
