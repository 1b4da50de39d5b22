#pragma once

#include "support/WaitFor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFuture>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <vector>

namespace pellmora::testing {

// Runs this thread's event loop until the future has its result.
template <class T> T waitForResult(QFuture<T> future) {
    while (!future.isFinished()) {
        waitForEvents();
    }
    return future.result();
}

// A loopback server that reads one request completely, then answers with scripted pieces
// (each written after a short pause, so they arrive as separate reads) and closes, resets
// the connection right behind the last piece, or leaves it open.
class ScriptedServer : public QObject {
public:
    enum class End { close, reset, stayOpen };

    struct Script {
        std::vector<QByteArray> pieces;
        End end = End::close;
    };

    explicit ScriptedServer(Script script)
        : script_(std::move(script)) {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections_;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    quint16 port() const { return server_.serverPort(); }
    int connections() const { return connections_; }
    const QByteArray& received() const { return received_; }

    // A response with the given status line, headers and body.
    static QByteArray response(const QByteArray& status, const QByteArray& headers,
                               const QByteArray& body) {
        return status + "\r\n" + headers + "\r\n" + body;
    }
    static QByteArray ok(const QByteArray& body) {
        return response("HTTP/1.1 200 OK",
                        "Content-Length: " + QByteArray::number(body.size()) + "\r\n", body);
    }

private:
    void read(QTcpSocket* socket) {
        received_.append(socket->readAll());
        const qsizetype end = received_.indexOf("\r\n\r\n");
        if (end < 0 || answered_) {
            return;
        }
        const qsizetype lengthAt = received_.indexOf("Content-Length: ");
        const qsizetype length =
            received_.mid(lengthAt + 16, received_.indexOf("\r\n", lengthAt) - lengthAt - 16)
                .toLongLong();
        if (received_.size() < end + 4 + length) {
            return;
        }
        answered_ = true;
        writePiece(socket, 0);
    }

    void writePiece(QTcpSocket* socket, std::size_t index) {
        if (index == script_.pieces.size()) {
            finish(socket);
            return;
        }
        socket->write(script_.pieces[index]);
        socket->flush();
        if (index + 1 == script_.pieces.size() && script_.end == End::reset) {
            finish(socket); // at once, so the reset arrives right behind the last piece
            return;
        }
        QTimer::singleShot(1, socket, [this, socket, index] { writePiece(socket, index + 1); });
    }

    void finish(QTcpSocket* socket) {
        if (script_.end == End::close) {
            socket->disconnectFromHost();
        } else if (script_.end == End::reset) {
            reset(socket);
        }
    }

    // Closing with a zero linger time sends a reset (RST) instead of the orderly end (FIN).
    static void reset(QTcpSocket* socket) {
        const linger abortive{1, 0};
        ASSERT_EQ(::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                               &abortive, sizeof abortive),
                  0);
        socket->abort();
    }

    Script script_;
    QTcpServer server_;
    QByteArray received_;
    bool answered_ = false;
    int connections_ = 0;
};

} // namespace pellmora::testing
