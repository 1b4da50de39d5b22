#include "sync/LocalHTTPExchange.h"

#include "BuildSettings.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace pellmora {

namespace {

const QString unavailable = QString::fromUtf8(QT_TRANSLATE_NOOP(
    "pellmora::core",
    "The desktop is unavailable on this network. Check its address and local-network permission."));
const QString unreachable = QString::fromUtf8(QT_TRANSLATE_NOOP(
    "pellmora::core", "Could not reach the desktop. Keep both apps open and unlocked on the same "
                      "network, enable local-network access, and start desktop sync."));

constexpr std::size_t bufferLimit = LocalHTTPExchange::maximum + LocalHTTPExchange::headerLimit;

// Connection failures that mean "not reachable for now" get the first message: the
// desktop refused the connection (nothing listening), the host or network is unreachable,
// or connecting timed out. Every other failure to connect gets the second.
QString connectionMessage(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketTimeoutError:
        return unavailable;
    default:
        return unreachable;
    }
}

} // namespace

void LocalHTTPExchange::Cancellation::cancel() {
    const std::lock_guard lock(mutex_);
    requested_ = true;
    if (exchange_ != nullptr) {
        QMetaObject::invokeMethod(exchange_, &LocalHTTPExchange::cancelNow, Qt::QueuedConnection);
    }
}

QByteArray LocalHTTPExchange::requestHead(const QString& host, quint16 port, const QString& route,
                                          qsizetype bodySize) {
    return "POST " + route.toUtf8() + " HTTP/1.1\r\nHost: " + host.toUtf8() + ":" +
           QByteArray::number(port) +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(bodySize) +
           "\r\nConnection: close\r\n\r\n";
}

QByteArray LocalHTTPExchange::requestBytes(const QString& host, quint16 port, const QString& route,
                                           const QByteArray& body) {
    return requestHead(host, port, route, body.size()) + body;
}

LocalHTTPExchange::Running LocalHTTPExchange::start(const QString& host, quint16 port,
                                                    const QString& route, const QByteArray& body,
                                                    std::chrono::milliseconds timeout,
                                                    std::shared_ptr<Cancellation> cancellation) {
    const auto bodySize = static_cast<std::size_t>(body.size());
    // A body over the limit is refused before anything is copied.
    return startRequest(host, port,
                        bodySize > maximum ? QByteArray() : requestBytes(host, port, route, body),
                        bodySize, timeout, std::move(cancellation));
}

LocalHTTPExchange::Running
LocalHTTPExchange::startRequest(const QString& host, quint16 port, QByteArray request,
                                std::size_t bodySize, std::chrono::milliseconds timeout,
                                std::shared_ptr<Cancellation> cancellation) {
    if (!cancellation) {
        cancellation = std::make_shared<Cancellation>();
    }
    QPromise<ExchangeOutcome> promise;
    QFuture<ExchangeOutcome> result = promise.future();
    promise.start();
    if (bodySize > maximum) {
        promise.addResult(ExchangeOutcome{
            std::nullopt,
            QString::fromUtf8(QT_TRANSLATE_NOOP("pellmora::core", "Sync message is too large.")),
            false});
        promise.finish();
        return {result, cancellation};
    }
    auto* thread = new QThread;
    thread->setObjectName(QString::fromUtf8(build::identifierPrefix) +
                          QStringLiteral("personal-sync.transport"));
    auto* exchange = new LocalHTTPExchange(host, port, std::move(request), timeout, cancellation,
                                           std::move(promise));
    exchange->moveToThread(thread);
    // The exchange is deleted on its own thread once that thread stops; the thread object
    // itself where it was made.
    connect(thread, &QThread::started, exchange, &LocalHTTPExchange::begin);
    connect(thread, &QThread::finished, exchange, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return {result, cancellation};
}

LocalHTTPExchange::LocalHTTPExchange(QString host, quint16 port, QByteArray request,
                                     std::chrono::milliseconds timeout,
                                     std::shared_ptr<Cancellation> cancellation,
                                     QPromise<ExchangeOutcome> promise)
    : host_(std::move(host))
    , port_(port)
    , request_(std::move(request))
    , timeout_(timeout)
    , cancellation_(std::move(cancellation))
    , promise_(std::move(promise)) {
    const std::lock_guard lock(cancellation_->mutex_);
    cancellation_->exchange_ = this;
}

LocalHTTPExchange::~LocalHTTPExchange() {
    const std::lock_guard lock(cancellation_->mutex_);
    cancellation_->exchange_ = nullptr;
}

void LocalHTTPExchange::begin() {
    {
        const std::lock_guard lock(cancellation_->mutex_);
        if (cancellation_->requested_) {
            cancelNow();
            return;
        }
    }
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5% early
    connect(timer_, &QTimer::timeout, this, [this] {
        fail(QString::fromUtf8(QT_TRANSLATE_NOOP(
            "pellmora::core", "Sync timed out. Keep the desktop app open and try again.")));
    });
    timer_->start(timeout_);

    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, &LocalHTTPExchange::sendRequest);
    connect(socket_, &QTcpSocket::readyRead, this, &LocalHTTPExchange::readAvailable);
    connect(socket_, &QTcpSocket::disconnected, this, &LocalHTTPExchange::streamEnded);
    connect(socket_, &QTcpSocket::errorOccurred, this, &LocalHTTPExchange::socketFailed);
    socket_->connectToHost(QHostAddress(host_), port_);
}

void LocalHTTPExchange::sendRequest() {
    connected_ = true;
    // One message, then the answer: nothing is gained by holding back its last segment until
    // the ones before it are acknowledged.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_->write(request_);
    request_.clear();
}

void LocalHTTPExchange::readAvailable() {
    while (!finished_ && socket_->bytesAvailable() > 0) {
        receive(std::min(socket_->bytesAvailable(), static_cast<qint64>(readLimit)));
    }
}

// The peer closed its side: whatever it sent first still counts.
void LocalHTTPExchange::streamEnded() {
    readAvailable();
    if (!finished_) {
        fail(QString::fromUtf8(
            QT_TRANSLATE_NOOP("pellmora::core", "The sync response was incomplete.")));
    }
}

void LocalHTTPExchange::socketFailed() {
    if (finished_) {
        return;
    }
    if (!connected_) {
        fail(connectionMessage(socket_->error()));
        return;
    }
    // Qt reports the end of the stream as an error, and a reset alike (a read that meets
    // ECONNRESET counts as a close): both are the response ending early.
    if (socket_->error() == QAbstractSocket::RemoteHostClosedError) {
        streamEnded();
        return;
    }
    readAvailable();
    if (!finished_) {
        fail(socket_->errorString()); // the network's own account, unchanged
    }
}

// Reads straight into the buffer, which is sized for the whole response once its length
// is known, so the megabytes of a history are neither copied piecewise nor moved as it grows.
void LocalHTTPExchange::receive(qint64 available) {
    const std::size_t held = buffer_.size();
    if (held + static_cast<std::size_t>(available) > bufferLimit) {
        fail(QString::fromUtf8(
            QT_TRANSLATE_NOOP("pellmora::core", "Sync response exceeds the size limit.")));
        return;
    }
    buffer_.resize(held + static_cast<std::size_t>(available));
    const qint64 read = socket_->read(reinterpret_cast<char*>(buffer_.data() + held), available);
    buffer_.resize(held + static_cast<std::size_t>(std::max<qint64>(read, 0)));
    if (!headerEnd_ && !readHeaderBlock()) {
        return; // finished with an error
    }
    if (!headerEnd_) {
        return;
    }
    switch (http::bodyProgress(*headerEnd_, bodyLength_, buffer_.size())) {
    case http::BodyProgress::incomplete:
        return;
    case http::BodyProgress::extraData:
        fail(QString::fromUtf8(
            QT_TRANSLATE_NOOP("pellmora::core", "Unexpected sync response data.")));
        return;
    case http::BodyProgress::complete:
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(*headerEnd_));
        finish({std::move(buffer_), {}, false});
        return;
    }
}

// Reads the header block once it has arrived. False when the exchange finished with an
// error. The status decides before the length: a refusal may come without a body. A bare
// line feed is an ordinary byte here: such a response lacks its end or its length line.
bool LocalHTTPExchange::readHeaderBlock() {
    const auto read = http::readHead(asText(buffer_), http::BareLineFeeds::ordinary);
    if (const auto* error = std::get_if<http::FramingError>(&read)) {
        fail(
            *error == http::FramingError::headerTooLong
                ? QString::fromUtf8(
                      QT_TRANSLATE_NOOP("pellmora::core", "Invalid sync response headers."))
                : QString::fromUtf8(QT_TRANSLATE_NOOP("pellmora::core", "Invalid sync response.")));
        return false;
    }
    const auto* head = std::get_if<http::Head>(&read);
    if (head == nullptr) {
        return true; // not all there yet
    }
    const http::StatusLine status = http::readStatusLine(head->startLine);
    if (status.code != "200" && status.code != "409") {
        finish({std::nullopt,
                QString::fromUtf8(QT_TRANSLATE_NOOP(
                    "pellmora::core",
                    "The desktop refused sync. Unlock it or generate a new pairing code.")),
                false, status.number});
        return false;
    }
    const auto length = http::contentLength(*head);
    const auto* bodyLength = std::get_if<std::size_t>(&length);
    if (bodyLength == nullptr || *bodyLength == 0) { // a response always carries a packet
        fail(QString::fromUtf8(QT_TRANSLATE_NOOP("pellmora::core", "Invalid sync response size.")));
        return false;
    }
    // Only the code decides, but a first line that does not start with a version is no
    // status line: a header line such as "X-Status: 200" there means a broken response.
    if (!status.version.starts_with("HTTP/")) {
        fail(QString::fromUtf8(QT_TRANSLATE_NOOP("pellmora::core", "Invalid sync response.")));
        return false;
    }
    headerEnd_ = head->length;
    bodyLength_ = *bodyLength;
    buffer_.reserve(head->length + *bodyLength); // both below the limit, checked as read
    return true;
}

void LocalHTTPExchange::cancelNow() {
    finish({std::nullopt,
            QString::fromUtf8(QT_TRANSLATE_NOOP("pellmora::core", "Sync was cancelled.")), true});
}

void LocalHTTPExchange::fail(const QString& message) {
    finish({std::nullopt, message, false});
}

// Only the first call counts; it closes the connection and ends the exchange's thread.
void LocalHTTPExchange::finish(ExchangeOutcome outcome) {
    if (finished_) {
        return;
    }
    finished_ = true;
    if (timer_ != nullptr) {
        timer_->stop();
    }
    if (socket_ != nullptr) {
        socket_->disconnect(this);
        socket_->abort();
    }
    buffer_ = Bytes();
    promise_.addResult(std::move(outcome));
    promise_.finish();
    thread()->quit();
}

} // namespace pellmora
