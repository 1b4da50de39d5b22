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

SyncResponse openResponse(const Bytes& body, ByteView key, const std::string& route) {
    const SyncPacket packet = readSyncPacket(json::parse(asText(body)));
    return packet.open(key, route, readSyncResponse);
}

} // namespace

PersonalSyncClient::PersonalSyncClient(QObject* parent)
    : QObject(parent) {}

void PersonalSyncClient::cancel() {
    if (running_) {
        running_->cancel();
    }
}

QCoro::Task<SyncResponse> PersonalSyncClient::request(OuterRequest outer, std::string host,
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
    Background<QByteArray> writing =
        inBackground([outer = std::move(outer)] { return wireBody(outer); });
    Outcome<QByteArray> written = co_await writing;
    LocalHTTPExchange::Running running =
        LocalHTTPExchange::start(QString::fromStdString(host), port, QString::fromStdString(route),
                                 takeOrRethrow(written), timeout_, cancellation);
    TakenFuture<ExchangeOutcome> answer = running.result;
    ExchangeOutcome outcome = co_await answer;
    if (running_ == cancellation) {
        running_.reset();
    }
    if (outcome.cancelled) {
        throw SyncCancelled(outcome.error.toStdString());
    }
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
    if (response.requestID != id) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "An old sync response was rejected."));
    }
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
    OuterRequest outer{std::nullopt, pairing.pairingID,
                       SyncPacket::seal(toJson(inner), pairing.key, "/pair")};
    QCoro::Task<SyncResponse> requesting =
        request(std::move(outer), pairing.host, pairing.port, "/pair",
                crypto::SecretBytes(pairing.key.begin(), pairing.key.end()), id);
    SyncResponse response = co_await requesting;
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
    const auto sent = std::make_shared<const NormalizedHistory>(std::move(history));
    Background<SyncPacket> sealing = inBackground([sent, id, key = peer.key] {
        return SyncPacket::seal(toJson(DocumentRequest{id, sent->document()}), key, "/sync");
    });
    Outcome<SyncPacket> sealed = co_await sealing;
    OuterRequest outer{peer.peerID, std::nullopt, takeOrRethrow(sealed)};
    QCoro::Task<SyncResponse> requesting =
        request(std::move(outer), peer.host, peer.port, "/sync", peer.key, id);
    SyncResponse response = co_await requesting;
    if (!response.document) {
        throw VaultError(
            QT_TRANSLATE_NOOP("pellmora::core", "The desktop did not return a sync document."));
    }
    // A desktop with nothing new answers with exactly what it was sent, which is valid
    // already; anything else is checked whole.
    Background<NormalizedHistory> checking =
        inBackground([sent, received = std::move(*response.document)] {
            return *sent == received ? *sent : received.normalized();
        });
    Outcome<NormalizedHistory> checked = co_await checking;
    co_return takeOrRethrow(checked);
}

QCoro::Task<> PersonalSyncClient::revoke(SyncPeer peer) {
    const std::string id = SyncDocument::identifier();
    OuterRequest outer{peer.peerID, std::nullopt,
                       SyncPacket::seal(toJson(RevokeRequest{id, SyncDocument::timestamp()}),
                                        peer.key, "/revoke")};
    QCoro::Task<SyncResponse> requesting =
        request(std::move(outer), peer.host, peer.port, "/revoke", peer.key, id);
    SyncResponse response = co_await requesting;
    if (!response.revoked || !*response.revoked) {
        throw VaultError(
            QT_TRANSLATE_NOOP("pellmora::core", "The desktop did not confirm disconnection."));
    }
}

} // namespace pellmora
