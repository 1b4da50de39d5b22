#pragma once

#include "HttpRequestReader.h"

#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <memory>
#include <vector>

class QTcpSocket;
class QTimer;

namespace pellmora::peer {

// One accepted connection of the desktop peer: reads one request within its limits, hands
// it on once complete, writes one response and closes. It holds only the bytes it received
// (read in pieces of at most 64 KiB, never more than the server allows it), and deletes
// itself once closed. Its deadlines are precise timers: they never fire early.
class PeerConnection : public QObject {
    Q_OBJECT
public:
    struct Limits {
        std::chrono::milliseconds header;  // from accepting to the end of the header block
        std::chrono::milliseconds request; // from accepting to the last byte of the body, and
                                           // again for the response to leave
        qsizetype minimumRate;             // body bytes per second, over every rateWindow
        std::chrono::milliseconds rateWindow;
    };

    // Where the request stands: its header block arriving, its body arriving, or complete
    // (being handled, waiting for an approval, or its response leaving).
    enum class Stage { header, body, answered };

    PeerConnection(QTcpSocket* socket, Limits limits, QObject* parent);

    Stage stage() const { return stage_; }
    // The sender's IPv4 address.
    quint32 address() const { return address_; }
    // Bytes of the request held in memory now.
    qsizetype held() const { return reader_.held(); }
    // Whether bytes wait that the connection did not take for lack of room.
    bool waiting() const;

    // Reads what arrived, at most `room` bytes; emits requestReady or refuses as the bytes say.
    void readAtMost(qsizetype room);
    // Sends the response and closes once it has left (or its deadline passed).
    void respond(int status, const QByteArray& body);
    // The same with the whole response made already: its header block (responseHead) and its
    // body in one buffer, so that an answer of megabytes is not copied to join them.
    void respondWith(QByteArray response);
    // The header block of a response with `status` and a body of `bodySize` bytes.
    static QByteArray responseHead(int status, std::size_t bodySize);
    // Closes at once.
    void drop();
    // Keeps `value` until the connection is gone: large requests are freed once their
    // answer has left, not while it waits in the socket.
    void keepUntilClosed(std::shared_ptr<const void> value);

signals:
    void bytesArrived(PeerConnection* connection);
    void requestReady(PeerConnection* connection, const QString& route, const QByteArray& body);
    void closed(PeerConnection* connection);

private:
    void startDeadline(std::chrono::milliseconds total);
    void checkProgress();
    void end();

    QTcpSocket* socket_;
    QTimer* deadline_;
    QTimer* progress_;
    Limits limits_;
    quint32 address_;
    QElapsedTimer age_;
    HttpRequestReader reader_;
    Stage stage_ = Stage::header;
    qsizetype windowStart_ = 0; // body bytes held when the current rate window began
    bool ended_ = false;
    std::vector<std::shared_ptr<const void>> kept_;
};

} // namespace pellmora::peer
