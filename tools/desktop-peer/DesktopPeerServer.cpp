#include "DesktopPeerServer.h"

#include "HttpRequestReader.h"
#include "sync/SyncAddress.h"
#include "vault/Json.h"
#include "vault/Random.h"

#include <QDateTime>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace pellmora::peer {

namespace {

QByteArray statusLine(int status) {
    switch (status) {
    case 200:
        return "HTTP/1.1 200 OK";
    case 409:
        return "HTTP/1.1 409 Conflict";
    case 400:
        return "HTTP/1.1 400 Bad Request";
    case 404:
        return "HTTP/1.1 404 Not Found";
    default:
        return "HTTP/1.1 403 Forbidden";
    }
}

void send(QTcpSocket* socket, int status, const QByteArray& body) {
    socket->write(statusLine(status) + "\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

double nowMilliseconds() {
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

DesktopPeerServer::DesktopPeerServer(PeerHistoryFile& history, Options options, QObject* parent)
    : QObject(parent)
    , history_(history)
    , options_(std::move(options))
    , server_(new QTcpServer(this))
    , approver_([](const QString&, std::function<void(bool)> answer) { answer(true); }) {
    connect(server_, &QTcpServer::newConnection, this, &DesktopPeerServer::acceptConnections);
}

DesktopPeerServer::~DesktopPeerServer() = default;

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
    code.key = secureRandomBytes(32);
    code.expires = nowMilliseconds() + static_cast<double>(options_.codeLifetime.count());
    code_ = std::move(code);
    emit pairingCodeChanged(pairingCode());
}

void DesktopPeerServer::editLogins(const std::vector<PasswordEntry>& logins) {
    history_.save(history_.history().reconciling(logins));
}

void DesktopPeerServer::acceptConnections() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        serve(socket);
    }
}

void DesktopPeerServer::serve(QTcpSocket* socket) {
    auto reader = std::make_shared<HttpRequestReader>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, reader] {
        const HttpRequestReader::State state = reader->feed(socket->readAll());
        if (state == HttpRequestReader::State::invalid) {
            refuse(socket, 400);
        } else if (state == HttpRequestReader::State::complete) {
            disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
            handle(socket, reader->route(), reader->body());
        }
    });
}

void DesktopPeerServer::handle(QTcpSocket* socket, const QString& route, const QByteArray& body) {
    OuterRequest outer;
    try {
        outer = readOuterRequest(json::parse(std::string_view(body.constData(), body.size())));
    } catch (const std::exception&) {
        refuse(socket, 400);
        return;
    }
    if (route == QLatin1String("/pair")) {
        pair(socket, outer);
    } else if (route == QLatin1String("/sync")) {
        sync(socket, outer);
    } else if (route == QLatin1String("/revoke")) {
        revoke(socket, outer);
    } else {
        refuse(socket, 404);
    }
}

// A pairing request must name the current, unexpired offer and open with its key; the
// offer is spent once a device is approved.
void DesktopPeerServer::pair(QTcpSocket* socket, const OuterRequest& outer) {
    if (!code_ || outer.pairingID != code_->pairingID || nowMilliseconds() >= code_->expires) {
        refuse(socket, 403);
        return;
    }
    const PairingCode offer = *code_;
    PairRequest request;
    try {
        request = outer.packet.open(offer.key, "/pair", readPairRequest, "request");
    } catch (const std::exception&) {
        refuse(socket, 403);
        return;
    }
    const QString device = QString::fromStdString(request.deviceName);
    QPointer<QTcpSocket> connection(socket);
    approver_(device, [this, connection, offer, request, device](bool approved) {
        if (!connection) {
            return;
        }
        if (!approved || !code_ || code_->pairingID != offer.pairingID) {
            refuse(connection, 403);
            return;
        }
        SyncResponse response;
        response.requestID = request.requestID;
        response.peerID = SyncDocument::identifier();
        response.peerKey = secureRandomBytes(32);
        peers_[*response.peerID] = Peer{*response.peerKey, device};
        respond(connection, 200, response, offer.key, QStringLiteral("/pair"));
        offerNewPairingCode();
        emit devicePaired(device);
    });
}

void DesktopPeerServer::sync(QTcpSocket* socket, const OuterRequest& outer) {
    const Peer* peer = knownPeer(outer);
    DocumentRequest request;
    try {
        if (peer == nullptr) {
            throw std::runtime_error("unknown device");
        }
        request = outer.packet.open(peer->key, "/sync", readDocumentRequest, "request");
    } catch (const std::exception&) {
        refuse(socket, 403);
        return;
    }
    SyncResponse response;
    response.requestID = request.requestID;
    try {
        history_.save(history_.history().merging(request.document));
        response.document = history_.history();
        emit historyMerged(static_cast<int>(history_.history().operations.size()));
        respond(socket, 200, response, peer->key, QStringLiteral("/sync"));
    } catch (const std::exception& error) {
        response.error = error.what();
        respond(socket, 409, response, peer->key, QStringLiteral("/sync"));
    }
}

void DesktopPeerServer::revoke(QTcpSocket* socket, const OuterRequest& outer) {
    const Peer* peer = knownPeer(outer);
    RevokeRequest request;
    try {
        if (peer == nullptr) {
            throw std::runtime_error("unknown device");
        }
        request = outer.packet.open(peer->key, "/revoke", readRevokeRequest, "request");
    } catch (const std::exception&) {
        refuse(socket, 403);
        return;
    }
    const Bytes key = peer->key;
    peers_.erase(*outer.peerID);
    SyncResponse response;
    response.requestID = request.requestID;
    response.revoked = true;
    respond(socket, 200, response, key, QStringLiteral("/revoke"));
    emit deviceForgotten(QString::fromStdString(*outer.peerID));
}

const DesktopPeerServer::Peer* DesktopPeerServer::knownPeer(const OuterRequest& outer) const {
    if (!outer.peerID) {
        return nullptr;
    }
    const auto found = peers_.find(*outer.peerID);
    return found == peers_.end() ? nullptr : &found->second;
}

void DesktopPeerServer::respond(QTcpSocket* socket, int status, const SyncResponse& response,
                                const Bytes& key, const QString& route) {
    const SyncPacket packet =
        SyncPacket::seal(toJson(response), key, route.toStdString(), "response");
    const std::string body = json::write(toJson(packet));
    send(socket, status, QByteArray(body.data(), static_cast<qsizetype>(body.size())));
}

void DesktopPeerServer::refuse(QTcpSocket* socket, int status) {
    send(socket, status, QByteArray());
}

} // namespace pellmora::peer
