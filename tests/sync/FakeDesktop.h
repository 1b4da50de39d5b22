#pragma once

#include "HttpRequestReader.h"
#include "records/Json.h"
#include "sync/SyncMessages.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

namespace pellmora::testing {

// A desktop that speaks the protocol but answers whatever the test scripts: it hands each
// complete request to `answer`, which returns the raw HTTP body and status to send.
class FakeDesktop : public QObject {
public:
    // A `status` of 200 is sent as "200 OK"; any other value is sent as "409 Conflict".
    struct Reply {
        int status = 200;
        QByteArray body;
    };
    using Answer = std::function<Reply(const QString& route, const OuterRequest& request)>;

    explicit FakeDesktop(Answer answer, quint16 port = 0)
        : answer_(std::move(answer)) {
        // A port of 0 lets the system choose one; `port()` reports it. `listening()` tells whether
        // `listen` succeeded.
        listening_ = server_.listen(QHostAddress::LocalHost, port);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections_;
                // One reader per socket, so bytes from several reads accumulate into one request.
                // The lambda keeps the reader alive through its `shared_ptr` copy.
                auto reader = std::make_shared<peer::HttpRequestReader>();
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, reader] {
                    // Any state other than complete returns without answering; the next
                    // `readyRead` feeds more bytes.
                    if (reader->feed(socket->readAll()) !=
                        peer::HttpRequestReader::State::complete) {
                        return;
                    }
                    const OuterRequest request = readOuterRequest(json::parse(
                        std::string_view(reader->body().constData(), reader->body().size())));
                    const Reply reply = answer_(reader->route(), request);
                    // `Content-Length` is taken from the reply body's size, so the body can be any
                    // bytes.
                    socket->write(
                        (reply.status == 200 ? "HTTP/1.1 200 OK" : "HTTP/1.1 409 Conflict") +
                        QByteArray("\r\nContent-Length: ") + QByteArray::number(reply.body.size()) +
                        "\r\n\r\n" + reply.body);
                    // Qt's `disconnectFromHost` closes only after pending written data has been
                    // sent, so the response is not cut off.
                    socket->disconnectFromHost();
                });
            }
        });
    }

    bool listening() const { return listening_; }
    quint16 port() const { return server_.serverPort(); }
    int connections() const { return connections_; }

    // The body of a response sealed with the given key, route and direction.
    static QByteArray sealed(const SyncResponse& response, const Bytes& key,
                             const std::string& route, const std::string& direction = "response") {
        const std::string text =
            json::write(toJson(SyncPacket::seal(toJson(response), key, route, direction)));
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    }

private:
    Answer answer_;
    QTcpServer server_;
    bool listening_ = false;
    int connections_ = 0;
};

} // namespace pellmora::testing
