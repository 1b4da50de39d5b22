/*
 * Carries out pairing, history exchange and revocation, each as one sealed request answered by one
 * sealed response. Every operation goes through request. It checks the address, builds the request
 * bytes on the thread pool and runs a LocalHTTPExchange. It then maps transport outcomes to
 * exceptions, opens the response on the pool, and rejects answers with another request ID or an
 * error member. The operations differ in the writer they pass and in what they require of the
 * opened response.
 */
#include "sync/PersonalSyncClient.h"

#include "background/Background.h"
#include "platform/PlatformError.h"
#include "records/Json.h"
#include "records/VaultError.h"
#include "sync/PairingCode.h"
#include "sync/SyncAddress.h"
#include "sync/WireBody.h"
#include "text/Sentence.h"

#include <QPointer>

namespace pellmora {

namespace {

// A request of a few hundred bytes: its body is written, then joined to its header block.
auto smallRequest(OuterRequest outer) {
    // The returned writer serializes the outer request, asks `headFor` for the header block
    // matching that size, and appends the body, giving one buffer plus the body length.
    return [outer = std::move(outer)](const auto& headFor) {
        const QByteArray body = wireBody(outer);
        const auto bodySize = static_cast<std::size_t>(body.size());
        return WireRequest{headFor(bodySize) + body, bodySize};
    };
}

// Parses the packet from the response body, then opens its text with the request's key and route
// and reads it as a SyncResponse.
SyncResponse openResponse(const Bytes& body, ByteView key, const std::string& route) {
    const SyncPacket packet = readSyncPacket(json::parse(asText(body)));
    return packet.openText(key, route, readSyncResponseText);
}

} // namespace

PersonalSyncClient::PersonalSyncClient(QObject* parent)
    : QObject(parent) {}

void PersonalSyncClient::cancel() {
    // Only the latest request's cancellation is kept, so an earlier request that is still running
    // is not reached from here.
    if (running_) {
        running_->cancel();
    }
}

QCoro::Task<SyncResponse> PersonalSyncClient::request(RequestWriter write, std::string host,
                                                      std::uint16_t port, std::string route,
                                                      crypto::SecretBytes key, std::string id) {
    if (!SyncAddress::isUsable(host, port)) {
        throw VaultError(
            QT_TRANSLATE_NOOP("pellmora::core", "Sync supports local-network addresses only."));
    }
    // The exchange can be cancelled from here on, while its body is still being written too:
    // it then ends before it connects.
    const auto cancellation = std::make_shared<LocalHTTPExchange::Cancellation>();
    running_ = cancellation;
    // A history's request is megabytes of text: written on the pool, not the window's thread.
    const QString address = QString::fromStdString(host);
    Background<WireRequest> writing =
        inBackground([write = std::move(write), address, port, route] {
            // `headFor` is called only during write, on the pool thread, to build the header block
            // for the final body length.
            return write([&](std::size_t bodySize) {
                return LocalHTTPExchange::requestHead(address, port, QString::fromStdString(route),
                                                      static_cast<qsizetype>(bodySize));
            });
        });
    Outcome<WireRequest> written = co_await writing;
    // Rethrows any exception the writer threw, before any connection is made.
    WireRequest made = takeOrRethrow(written);
    LocalHTTPExchange::Running running = LocalHTTPExchange::startRequest(
        address, port, std::move(made.bytes), made.bodySize, timeout_, cancellation);
    TakenFuture<ExchangeOutcome> answer = running.result;
    ExchangeOutcome outcome = co_await answer;
    // Cleared only if no later request has replaced it, so a newer exchange stays cancellable.
    if (running_ == cancellation) {
        running_.reset();
    }
    if (outcome.cancelled) {
        throw SyncCancelled(outcome.error.toStdString());
    }
    // A 403 to /revoke means the desktop no longer knows this device, which the caller can handle
    // apart from other failures.
    if (!outcome.body && outcome.refusedStatus == 403 && route == "/revoke") {
        throw DesktopForgotDevice(outcome.error.toStdString());
    }
    if (!outcome.body) {
        throw PlatformError(outcome.error.toStdString());
    }
    Background<SyncResponse> opening = inBackground(
        [body = std::move(*outcome.body), key, route] { return openResponse(body, key, route); });
    Outcome<SyncResponse> opened = co_await opening;
    SyncResponse response = takeOrRethrow(opened);
    // A response carrying any other request ID is refused, even when it opens with the right key.
    if (response.requestID != id) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "An old sync response was rejected."));
    }
    // Any error member fails the operation with a fixed sentence; the desktop's own text is not
    // shown.
    if (response.error) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core",
                                           "Sync could not finish. Keep the desktop vault "
                                           "unlocked, close editing dialogs, and try again."));
    }
    co_return response;
}

QCoro::Task<SyncPeer> PersonalSyncClient::pair(QString code, QString deviceName) {
    const PairingCode pairing = PairingCode::parse(code.toStdString());
    const std::string id = SyncDocument::identifier();
    const PairRequest inner{id, deviceName.toStdString()};
    // Pairing has no peer yet, so the outer request names the pairing offer and is sealed with the
    // code's key.
    OuterRequest outer{std::nullopt, pairing.pairingID,
                       SyncPacket::seal(toJson(inner), pairing.key, "/pair")};
    QCoro::Task<SyncResponse> requesting =
        request(smallRequest(std::move(outer)), pairing.host, pairing.port, "/pair",
                crypto::SecretBytes(pairing.key.begin(), pairing.key.end()), id);
    SyncResponse response = co_await requesting;
    // The desktop must return a valid peer ID and a 32-byte key; these become the saved pairing's
    // identity and key for later requests.
    if (!response.peerID || !SyncDocument::validID(*response.peerID) || !response.peerKey ||
        response.peerKey->size() != 32) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Incomplete pairing response."));
    }
    co_return SyncPeer{pairing.host, pairing.port, *response.peerID,
                       crypto::SecretBytes(response.peerKey->begin(), response.peerKey->end()),
                       "Desktop " + pairing.host};
}

QCoro::Task<NormalizedHistory> PersonalSyncClient::exchange(NormalizedHistory history,
                                                            SyncPeer peer) {
    const std::string id = SyncDocument::identifier();
    // The history is shared and immutable, so the writer on the pool and the later comparison use
    // one copy of a history that may be megabytes.
    const auto sent = std::make_shared<const NormalizedHistory>(std::move(history));
    // Sealed while the body is written, from the texts the history keeps of its operations.
    QCoro::Task<SyncResponse> requesting = request(
        [sent, id, peerID = peer.peerID, key = peer.key](const auto& headFor) {
            return sealedRequest(peerID, std::nullopt, documentRequestText(id, *sent), key, "/sync",
                                 headFor);
        },
        peer.host, peer.port, "/sync", peer.key, id);
    SyncResponse response = co_await requesting;
    if (!response.document) {
        throw VaultError(
            QT_TRANSLATE_NOOP("pellmora::core", "The desktop did not return a sync document."));
    }
    // A desktop with nothing new answers with exactly what it was sent, which is valid
    // already; anything else is checked whole.
    Background<NormalizedHistory> checking =
        inBackground([sent, received = std::move(*response.document)]() mutable {
            // normalized() may throw on an invalid document; takeOrRethrow then rethrows that
            // exception in this coroutine.
            return *sent == received ? *sent : std::move(received).normalized();
        });
    Outcome<NormalizedHistory> checked = co_await checking;
    co_return takeOrRethrow(checked);
}

QCoro::Task<> PersonalSyncClient::revoke(SyncPeer peer) {
    const std::string id = SyncDocument::identifier();
    // Revocation names the known peer and is sealed with its key, and it carries the time it was
    // asked.
    OuterRequest outer{peer.peerID, std::nullopt,
                       SyncPacket::seal(toJson(RevokeRequest{id, SyncDocument::timestamp()}),
                                        peer.key, "/revoke")};
    QCoro::Task<SyncResponse> requesting =
        request(smallRequest(std::move(outer)), peer.host, peer.port, "/revoke", peer.key, id);
    SyncResponse response = co_await requesting;
    // A missing revoked member and a false one both count as failure.
    if (!response.revoked || !*response.revoked) {
        throw VaultError(
            QT_TRANSLATE_NOOP("pellmora::core", "The desktop did not confirm disconnection."));
    }
}

} // namespace pellmora
