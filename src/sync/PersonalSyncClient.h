#pragma once

#include "history/SyncDocument.h"
#include "sync/LocalHTTPExchange.h"
#include "sync/SyncMessages.h"
#include "sync/SyncPeer.h"
#include "sync/WireBody.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace pellmora {

// This device's side of the sync protocol: pairing, exchanging histories and revoking a
// pairing, each one sealed request and one sealed response over a LocalHTTPExchange.
// Operations are coroutines awaited on the main thread; sealing and opening large bodies
// run on the thread pool. Failures are thrown: VaultError with the sentence to show, or
// the parts' own errors (JSON reader, transport).
class PersonalSyncClient : public QObject {
    Q_OBJECT
public:
    explicit PersonalSyncClient(QObject* parent = nullptr);

    QCoro::Task<SyncPeer> pair(QString code, QString deviceName);
    QCoro::Task<NormalizedHistory> exchange(NormalizedHistory history, SyncPeer peer);
    QCoro::Task<> revoke(SyncPeer peer);

    // Ends the running exchange at once; its operation then fails with the cancellation.
    void cancel();

    // Tests shorten the exchange time-out; the product keeps 30 seconds.
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

private:
    // Writes a request, its header block (which `headFor` gives for its body's length) and
    // its body in one buffer.
    using RequestWriter =
        std::function<WireRequest(const std::function<QByteArray(std::size_t bodySize)>& headFor)>;

    // `write` runs on the thread pool: a history's request is megabytes of sealed text.
    QCoro::Task<SyncResponse> request(RequestWriter write, std::string host, std::uint16_t port,
                                      std::string route, crypto::SecretBytes key, std::string id);

    std::shared_ptr<LocalHTTPExchange::Cancellation> running_;
    std::chrono::milliseconds timeout_ = LocalHTTPExchange::defaultTimeout;
};

// Thrown by revoke when the desktop answers 403: it does not know this device (any more).
class DesktopForgotDevice : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error thrown when a running exchange was cancelled.
class SyncCancelled : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pellmora
