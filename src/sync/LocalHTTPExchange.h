#pragma once

#include "crypto/Bytes.h"
#include "sync/HttpFraming.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

class QTcpSocket;
class QTimer;

namespace pellmora {

// The result of one exchange: the response body, or the sentence to show.
struct ExchangeOutcome {
    std::optional<Bytes> body;
    QString error;
    bool cancelled = false;
    int refusedStatus = 0; // the status of a response refused for its status, else 0
};

// One HTTP/1.1 POST to the desktop and its one response, over plain TCP (the bodies are
// sealed packets). The exchange lives on a thread of its own: its socket, its time-out and
// its cancellation all run there, and it completes exactly once. It is created per
// request and not reused.
class LocalHTTPExchange final : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t maximum = http::bodyLimit;       // largest body sent or accepted
    static constexpr std::size_t headerLimit = http::headerLimit; // the header block ends here
    static constexpr std::size_t readLimit = 65'536;              // largest single read
    static constexpr std::chrono::milliseconds defaultTimeout{30'000};

    // Ends a running exchange at once, from any thread; harmless once it has finished.
    class Cancellation {
    public:
        void cancel();

    private:
        friend class LocalHTTPExchange;
        std::mutex mutex_;
        LocalHTTPExchange* exchange_ = nullptr;
        bool requested_ = false;
    };

    struct Running {
        QFuture<ExchangeOutcome> result;
        std::shared_ptr<Cancellation> cancellation;
    };

    // Starts the exchange. A body above `maximum` fails at once, before any connection.
    // `cancellation` may be one the caller made earlier; one cancelled already ends the
    // exchange before it connects.
    static Running start(const QString& host, quint16 port, const QString& route,
                         const QByteArray& body, std::chrono::milliseconds timeout = defaultTimeout,
                         std::shared_ptr<Cancellation> cancellation = nullptr);
    // The same with the request made already: its header block (requestHead) and its body of
    // `bodySize` bytes in one buffer, so that a body of megabytes is not copied to join them.
    static Running startRequest(const QString& host, quint16 port, QByteArray request,
                                std::size_t bodySize,
                                std::chrono::milliseconds timeout = defaultTimeout,
                                std::shared_ptr<Cancellation> cancellation = nullptr);

    ~LocalHTTPExchange() override;

    // The request bytes exactly as they go out: the header block, then the body.
    static QByteArray requestHead(const QString& host, quint16 port, const QString& route,
                                  qsizetype bodySize);
    static QByteArray requestBytes(const QString& host, quint16 port, const QString& route,
                                   const QByteArray& body);

private:
    LocalHTTPExchange(QString host, quint16 port, QByteArray request,
                      std::chrono::milliseconds timeout, std::shared_ptr<Cancellation> cancellation,
                      QPromise<ExchangeOutcome> promise);

    void begin();
    void sendRequest();
    void readAvailable();
    void streamEnded();
    void socketFailed();
    void receive(qint64 available);
    bool readHeaderBlock();
    void cancelNow();
    void fail(const QString& message);
    void finish(ExchangeOutcome outcome);

    QString host_;
    quint16 port_;
    // The header block and the body, sent in one write: written one after the other, a small
    // header block and a large body made the kernel hold back the body's end for tens of
    // milliseconds at some sizes (a sync of 2,000 logins took longer than one of 5,000).
    QByteArray request_;
    std::chrono::milliseconds timeout_;
    std::shared_ptr<Cancellation> cancellation_;
    QPromise<ExchangeOutcome> promise_;
    QTcpSocket* socket_ = nullptr;
    QTimer* timer_ = nullptr;
    bool connected_ = false;
    bool finished_ = false;
    Bytes buffer_; // the response as it arrives; once complete, its body
    std::optional<std::size_t> headerEnd_;
    std::size_t bodyLength_ = 0;
};

} // namespace pellmora
