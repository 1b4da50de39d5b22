#include "PeerConnection.h"

#include "sync/LocalHTTPExchange.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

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

// Qt's default coarse timers fire up to 5% early; a deadline must never cut a sender that
// is still within it.
QTimer* preciseSingleShot(QObject* parent) {
    auto* timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

} // namespace

PeerConnection::PeerConnection(QTcpSocket* socket, Limits limits, QObject* parent)
    : QObject(parent)
    , socket_(socket)
    , deadline_(preciseSingleShot(this))
    , progress_(preciseSingleShot(this))
    , limits_(limits)
    , address_(socket->peerAddress().toIPv4Address()) {
    socket_->setParent(this);
    // Qt stops reading from the kernel once this much waits unread, so a sender that
    // outpaces the server is slowed by TCP instead of filling memory.
    socket_->setReadBufferSize(static_cast<qint64>(LocalHTTPExchange::readLimit));
    // One answer per connection: its last segment need not wait for the others' acknowledgement.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    age_.start();
    connect(deadline_, &QTimer::timeout, this, &PeerConnection::drop);
    connect(progress_, &QTimer::timeout, this, &PeerConnection::checkProgress);
    connect(socket_, &QTcpSocket::readyRead, this, [this] { emit bytesArrived(this); });
    connect(socket_, &QTcpSocket::disconnected, this, &PeerConnection::end);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
        if (socket_->state() != QAbstractSocket::ConnectedState) {
            end();
        }
    });
    startDeadline(limits_.header);
}

bool PeerConnection::waiting() const {
    return !ended_ && stage_ != Stage::answered && socket_->bytesAvailable() > 0;
}

void PeerConnection::readAtMost(qsizetype room) {
    while (!ended_ && stage_ != Stage::answered && room > 0 && socket_->bytesAvailable() > 0) {
        const QByteArray data = socket_->read(
            std::min<qint64>(room, static_cast<qint64>(LocalHTTPExchange::readLimit)));
        room -= data.size();
        const HttpRequestReader::State state = reader_.feed(data);
        if (state == HttpRequestReader::State::invalid) {
            respond(400, QByteArray());
            return;
        }
        if (state == HttpRequestReader::State::complete) {
            stage_ = Stage::answered;
            deadline_->stop(); // handling, and waiting for an approval, are not the sender's time
            progress_->stop();
            // Kept until the connection goes, so freeing (and wiping) megabytes never
            // delays the answer.
            const auto body = std::make_shared<const QByteArray>(reader_.body());
            const QString route = reader_.route();
            reader_ = HttpRequestReader(); // the handler holds the body from here on
            keepUntilClosed(body);
            emit requestReady(this, route, *body);
            return;
        }
        if (stage_ == Stage::header && reader_.headerComplete()) {
            stage_ = Stage::body;
            startDeadline(limits_.request);
            progress_->start(limits_.rateWindow); // the body's pace is measured from here
        }
    }
}

// A body that gained less than the minimum rate over the last window is cut, unless its
// bytes wait only because the server gave it no room.
void PeerConnection::checkProgress() {
    if (ended_ || stage_ != Stage::body) {
        return;
    }
    const qsizetype needed = limits_.minimumRate * limits_.rateWindow.count() / 1000;
    if (reader_.bodyHeld() - windowStart_ < needed && !waiting()) {
        drop();
        return;
    }
    windowStart_ = reader_.bodyHeld();
    progress_->start(limits_.rateWindow);
}

QByteArray PeerConnection::responseHead(int status, std::size_t bodySize) {
    return statusLine(status) + "\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(static_cast<qulonglong>(bodySize)) + "\r\nConnection: close\r\n\r\n";
}

void PeerConnection::respond(int status, const QByteArray& body) {
    QByteArray response = responseHead(status, static_cast<std::size_t>(body.size()));
    response.reserve(response.size() + body.size());
    response.append(body);
    respondWith(std::move(response));
}

// One write: a small header block written before a large body made the kernel hold back the
// body's end for tens of milliseconds at some sizes.
void PeerConnection::respondWith(QByteArray response) {
    if (ended_) {
        return;
    }
    stage_ = Stage::answered;
    progress_->stop();
    reader_ = HttpRequestReader();
    age_.restart();
    startDeadline(limits_.request);
    socket_->write(response);
    socket_->disconnectFromHost();
}

void PeerConnection::drop() {
    if (!ended_) {
        socket_->abort();
        end();
    }
}

void PeerConnection::keepUntilClosed(std::shared_ptr<const void> value) {
    kept_.push_back(std::move(value));
}

void PeerConnection::startDeadline(std::chrono::milliseconds total) {
    const auto elapsed = std::chrono::milliseconds(age_.elapsed());
    deadline_->start(std::max(total - elapsed, std::chrono::milliseconds(0)));
}

// Once: the server learns the slot is free, and the connection goes.
void PeerConnection::end() {
    if (ended_) {
        return;
    }
    ended_ = true;
    deadline_->stop();
    progress_->stop();
    reader_ = HttpRequestReader();
    emit closed(this);
    deleteLater();
}

} // namespace pellmora::peer
