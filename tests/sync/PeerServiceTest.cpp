// The reference desktop peer as a long-running service: what survives a restart, pairing
// offers and how each ends, request ids answered once, and the limits that keep hostile
// connections from starving a real device.
#include "DesktopPeerServer.h"
#include "FileOutput.h"
#include "crypto/Base64.h"
#include "records/Json.h"
#include "support/Failures.h"
#include "support/Flood.h"
#include "support/SampleLogin.h"
#include "support/WaitFor.h"
#include "sync/PairingCode.h"
#include "sync/PersonalSyncClient.h"
#include "sync/ScriptedServer.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace pellmora;
using namespace pellmora::testing;
using namespace std::chrono_literals;

namespace {

constexpr const char* passphrase = "the peer's own passphrase";
constexpr const char* refused =
    "The desktop refused sync. Unlock it or generate a new pairing code.";

// Another machine on the network, for the peer's per-address rules.
const QHostAddress otherMachine("127.0.0.2");

// Sends raw bytes and returns everything the peer answers until it closes (or `limit`).
QByteArray exchangeRaw(quint16 port, const QByteArray& request,
                       std::chrono::milliseconds limit = 10s) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write(request);
    QByteArray answer;
    runEventsUntil(
        [&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        limit);
    return answer + socket.readAll();
}

QByteArray statusLineOf(const QByteArray& answer) {
    return answer.left(answer.indexOf("\r\n"));
}

class PeerService : public ::testing::Test {
protected:
    void SetUp() override { start({}); }

    void start(peer::DesktopPeerServer::Options options) {
        server.reset();
        history.reset();
        history = std::make_unique<peer::PeerHistoryFile>(historyPath(), passphrase);
        server = std::make_unique<peer::DesktopPeerServer>(*history, options);
        QString error;
        ASSERT_TRUE(server->listen(error)) << error.toStdString();
        client.setTimeout(10s);
    }

    // The same files and port, as after a restart of the program.
    void restart(peer::DesktopPeerServer::Options options = {}) {
        options.port = server->port();
        start(options);
    }

    std::string historyPath() const { return folder.filePath("peer.json").toStdString(); }

    SyncPeer pairNow() { return waitOrThrow(client.pair(server->offerPairing(), "Laptop")); }

    // An offer whose approver's answers the test gives, and how it ended.
    struct WatchedOffer {
        std::function<void(bool)> answer;
        QString asked; // the device the approver was asked about
        std::optional<peer::DesktopPeerServer::PairingEnd> end;
        QString endedWith;
        QString code;
    };
    std::shared_ptr<WatchedOffer> watchOffer() {
        auto watched = std::make_shared<WatchedOffer>();
        peer::DesktopPeerServer::PairingOffer offer;
        offer.approve = [watched](const QString& device, std::function<void(bool)> answer) {
            watched->asked = device;
            watched->answer = std::move(answer);
        };
        offer.ended = [watched](peer::DesktopPeerServer::PairingEnd end, const QString& device) {
            EXPECT_FALSE(watched->end) << "an offer ends once";
            watched->end = end;
            watched->endedWith = device;
        };
        watched->code = server->offerPairing(offer);
        return watched;
    }

    // The status line the peer answers a pairing request with `code` with, sent as a device
    // sends it, whether or not the code has expired by the device's clock.
    QByteArray pairingStatus(const QString& text) {
        const PairingCode code = PairingCode::parse(
            text.toStdString(), static_cast<double>(QDateTime::currentMSecsSinceEpoch() - 60'000));
        const OuterRequest outer{
            std::nullopt, code.pairingID,
            SyncPacket::seal(toJson(PairRequest{SyncDocument::identifier(), "Phone"}), code.key,
                             "/pair")};
        const std::string body = json::write(toJson(outer));
        return statusLineOf(exchangeRaw(
            server->port(), LocalHTTPExchange::requestBytes(
                                "127.0.0.1", server->port(), "/pair",
                                QByteArray(body.data(), static_cast<qsizetype>(body.size())))));
    }

    // Starts a pairing with `code` as the device does; its result once the peer answers.
    QCoro::Task<SyncPeer> pairLater(const QString& code) { return client.pair(code, "Laptop"); }

    // A sealed "/sync" request exactly as a device sends it, to be delivered at will.
    QByteArray syncRequest(const SyncPeer& peer, const SyncDocument& document) {
        const OuterRequest outer{
            peer.peerID, std::nullopt,
            SyncPacket::seal(toJson(DocumentRequest{SyncDocument::identifier(), document}),
                             peer.key, "/sync")};
        const std::string body = json::write(toJson(outer));
        return LocalHTTPExchange::requestBytes(
            "127.0.0.1", server->port(), "/sync",
            QByteArray(body.data(), static_cast<qsizetype>(body.size())));
    }

    // A connection to the peer from `from`.
    std::unique_ptr<QTcpSocket> connectFrom(const QHostAddress& from) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(from);
        socket->connectToHost(QHostAddress::LocalHost, server->port());
        return socket;
    }

    QTemporaryDir folder;
    std::unique_ptr<peer::PeerHistoryFile> history;
    std::unique_ptr<peer::DesktopPeerServer> server;
    PersonalSyncClient client;
};

TEST_F(PeerService, ARestartKeepsPairingsAndTheHistory) {
    const SyncPeer peer = pairNow();
    waitOrThrow(client.exchange(NormalizedHistory().reconciling({sampleLogin("Mail")}), peer));
    const SyncDocument before = server->history();

    restart();
    EXPECT_EQ(server->pairedDevices(), 1u);
    EXPECT_EQ(server->history(), before);
    const NormalizedHistory after =
        waitOrThrow(client.exchange(NormalizedHistory().reconciling({sampleLogin("Bank")}), peer));
    EXPECT_EQ(after.entries().size(), 2u);

    // The devices file is sealed: neither the key nor the name is in it in the clear.
    const std::string sealed = peer::readTextFile(historyPath() + ".devices");
    EXPECT_EQ(sealed.find("Laptop"), std::string::npos);
    EXPECT_EQ(sealed.find(crypto::base64Encode(ByteView(peer.key.data(), peer.key.size()))),
              std::string::npos);

    // Under another passphrase nothing opens.
    history.reset();
    server.reset();
    EXPECT_ANY_THROW(peer::PeerHistoryFile(historyPath(), "another passphrase, long enough"));
}

TEST_F(PeerService, ASyncThatBringsNothingNewLeavesTheHistoryFileAsItIs) {
    const SyncPeer peer = pairNow();
    const NormalizedHistory mail = NormalizedHistory().reconciling({sampleLogin("Mail")});
    waitOrThrow(client.exchange(mail, peer));
    // Every save seals with a fresh nonce, so any rewrite changes the bytes.
    const std::string saved = peer::readTextFile(historyPath());

    EXPECT_EQ(waitOrThrow(client.exchange(mail, peer)), mail);
    EXPECT_EQ(waitOrThrow(client.exchange(NormalizedHistory(), peer)), mail);
    EXPECT_EQ(peer::readTextFile(historyPath()), saved);

    const NormalizedHistory both = mail.reconciling({sampleLogin("Mail"), sampleLogin("Bank")});
    EXPECT_EQ(waitOrThrow(client.exchange(both, peer)), both);
    EXPECT_NE(peer::readTextFile(historyPath()), saved);
    restart();
    EXPECT_EQ(server->history(), both);
}

using PairingEnd = peer::DesktopPeerServer::PairingEnd;

// The device that uses a code is the one the approver is asked about; once it says yes, the
// device is paired, the offer's owner hears so, and the code pairs nobody else.
TEST_F(PeerService, ACodePairsTheOneDeviceItsApproverAccepts) {
    const auto offer = watchOffer();
    QCoro::Task<SyncPeer> pairing = pairLater(offer->code);
    ASSERT_TRUE(runEventsUntil([&] { return bool(offer->answer); }, 10s));
    EXPECT_EQ(offer->asked, "Laptop");
    EXPECT_FALSE(offer->end);
    // Meanwhile the code is used up: a second device with it is refused at once.
    EXPECT_EQ(failureOf([&] { waitOrThrow(client.pair(offer->code, "Intruder")); }), refused);

    offer->answer(true);
    EXPECT_EQ(waitOrThrow(std::move(pairing)).host, "127.0.0.1");
    EXPECT_EQ(offer->end, PairingEnd::paired);
    EXPECT_EQ(offer->endedWith, "Laptop");
    EXPECT_EQ(server->pairedDevices(), 1u);
    EXPECT_EQ(failureOf([&] { waitOrThrow(client.pair(offer->code, "Phone")); }), refused);
    EXPECT_EQ(server->pairedDevices(), 1u);
}

// Every other way an offer ends kills its code: nobody pairs with it afterwards, and the
// offer's owner hears how it ended, once.
TEST_F(PeerService, ACodeDiesWhenRefusedReplacedWithdrawnOrExpired) {
    peer::DesktopPeerServer::Options shortLived;
    shortLived.codeLifetime = 300ms;
    QElapsedTimer sinceOffered; // started before the offer, so it never reads less than its age
    struct Case {
        const char* name;
        std::function<void(WatchedOffer&)> end; // ends the open offer
        PairingEnd expected;
        QString device; // the device named at the end
    };
    const Case cases[] = {
        {"refused",
         [&](WatchedOffer& offer) {
             QCoro::Task<SyncPeer> pairing = pairLater(offer.code);
             ASSERT_TRUE(runEventsUntil([&] { return bool(offer.answer); }, 10s));
             offer.answer(false);
             EXPECT_EQ(failureOf([&] { waitOrThrow(std::move(pairing)); }), refused);
         },
         PairingEnd::refused, "Laptop"},
        {"replaced", [&](WatchedOffer&) { server->offerPairing(); }, PairingEnd::replaced, ""},
        {"withdrawn", [&](WatchedOffer&) { server->withdrawPairing(); }, PairingEnd::withdrawn, ""},
        {"expired",
         [&](WatchedOffer& offer) {
             ASSERT_TRUE(runEventsUntil([&] { return offer.end.has_value(); }, 10s));
             EXPECT_GE(sinceOffered.elapsed(), 300) << "the code expired early";
         },
         PairingEnd::expired, ""},
    };
    for (const Case& c : cases) {
        start(shortLived);
        sinceOffered.start();
        const auto offer = watchOffer();
        c.end(*offer);
        EXPECT_EQ(offer->end, c.expected) << c.name;
        EXPECT_EQ(offer->endedWith, c.device) << c.name;
        EXPECT_EQ(pairingStatus(offer->code), "HTTP/1.1 403 Forbidden") << c.name;
        EXPECT_EQ(server->pairedDevices(), 0u) << c.name;
    }
}

// A device gives up waiting for the answer after its own time limit: the offer ends, and a
// yes that comes later pairs nobody.
TEST_F(PeerService, ADeviceThatStopsWaitingEndsTheOffer) {
    const auto offer = watchOffer();
    client.setTimeout(500ms);
    QCoro::Task<SyncPeer> pairing = pairLater(offer->code);
    ASSERT_TRUE(runEventsUntil([&] { return bool(offer->answer); }, 10s));
    EXPECT_NE(failureOf([&] { waitOrThrow(std::move(pairing)); }), "");
    ASSERT_TRUE(runEventsUntil([&] { return offer->end.has_value(); }, 10s));
    EXPECT_EQ(offer->end, PairingEnd::deviceLeft);
    EXPECT_EQ(offer->endedWith, "Laptop");
    offer->answer(true);
    EXPECT_EQ(server->pairedDevices(), 0u);
}

TEST_F(PeerService, ARequestIdIsAnsweredOnceEvenAcrossARestart) {
    const SyncPeer peer = pairNow();
    const QByteArray recorded =
        syncRequest(peer, NormalizedHistory().reconciling({sampleLogin("Mail")}));
    EXPECT_EQ(statusLineOf(exchangeRaw(server->port(), recorded)), "HTTP/1.1 200 OK");
    EXPECT_EQ(statusLineOf(exchangeRaw(server->port(), recorded)), "HTTP/1.1 403 Forbidden");
    restart();
    EXPECT_EQ(statusLineOf(exchangeRaw(server->port(), recorded)), "HTTP/1.1 403 Forbidden");
    // The device itself, with fresh ids, carries on.
    EXPECT_EQ(waitOrThrow(client.exchange(NormalizedHistory(), peer)).entries().size(), 1u);
}

// A revoke delivered again (recorded on the way) finds the device gone and is refused.
TEST_F(PeerService, ARevokeIsAnsweredOnce) {
    const SyncPeer peer = pairNow();
    const OuterRequest outer{
        peer.peerID, std::nullopt,
        SyncPacket::seal(toJson(RevokeRequest{SyncDocument::identifier()}), peer.key, "/revoke")};
    const std::string body = json::write(toJson(outer));
    const QByteArray recorded = LocalHTTPExchange::requestBytes(
        "127.0.0.1", server->port(), "/revoke",
        QByteArray(body.data(), static_cast<qsizetype>(body.size())));
    EXPECT_EQ(statusLineOf(exchangeRaw(server->port(), recorded)), "HTTP/1.1 200 OK");
    EXPECT_EQ(statusLineOf(exchangeRaw(server->port(), recorded)), "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(server->pairedDevices(), 0u);
}

// A revoke recorded on the way and delivered minutes later is refused by its sealed time;
// the device stays paired and syncs. The device's own revoke, made now, is honoured.
TEST_F(PeerService, ARevokeHeldBackAndDeliveredLaterIsRefused) {
    const SyncPeer peer = pairNow();
    const auto revokeMadeAt = [&](const std::string& time) {
        const OuterRequest outer{
            peer.peerID, std::nullopt,
            SyncPacket::seal(toJson(RevokeRequest{SyncDocument::identifier(), time}), peer.key,
                             "/revoke")};
        const std::string body = json::write(toJson(outer));
        return LocalHTTPExchange::requestBytes(
            "127.0.0.1", server->port(), "/revoke",
            QByteArray(body.data(), static_cast<qsizetype>(body.size())));
    };
    const auto timeFromNow = [](std::chrono::minutes offset) {
        return QDateTime::currentDateTimeUtc()
            .addSecs(offset.count() * 60)
            .toString(Qt::ISODateWithMs)
            .toStdString();
    };
    for (const auto offset :
         {std::chrono::minutes(-10), std::chrono::minutes(-6), std::chrono::minutes(10)}) {
        EXPECT_EQ(statusLineOf(exchangeRaw(server->port(), revokeMadeAt(timeFromNow(offset)))),
                  "HTTP/1.1 403 Forbidden")
            << offset.count() << " minutes";
    }
    EXPECT_EQ(server->pairedDevices(), 1u);
    EXPECT_EQ(waitOrThrow(client.exchange(NormalizedHistory(), peer)).entries().size(), 0u);

    waitOrThrow(client.revoke(peer)); // the device's own, with the time of now
    EXPECT_EQ(server->pairedDevices(), 0u);
}

TEST_F(PeerService, DeadlinesCloseIdleSlowAndMalformedConnections) {
    peer::DesktopPeerServer::Options options;
    options.headerDeadline = 300ms;
    options.requestDeadline = 800ms;
    start(options);
    struct Case {
        const char* name;
        QByteArray sent;
        QByteArray answer; // the status line, or empty: closed without an answer
    };
    // A well-formed "/sync" request that names no device, with `field` among its header lines.
    const auto knownToNobody = [](const QByteArray& field) {
        const QByteArray body = R"({"packet":{"iv":"AAAAAAAAAAAAAAAA","ciphertext":")"
                                R"(AAAAAAAAAAAAAAAAAAAAAA=="}})";
        return "POST /sync HTTP/1.1\r\n" + field +
               "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    // Well before the default deadlines (10 s for a header, 60 s for a request), so only
    // the ones set here can have closed the connection, with room for a slow machine.
    constexpr std::chrono::milliseconds within = 8s;
    const Case cases[] = {
        {"idle", "", ""},
        {"half a header", "POST /sync HTTP/1.1\r\nContent-Le", ""},
        {"bare line feeds", "POST /sync HTTP/1.1\nContent-Length: 2\n\n{}",
         "HTTP/1.1 400 Bad Request"},
        {"a request from no known device", knownToNobody("Host: 127.0.0.1"),
         "HTTP/1.1 403 Forbidden"},
        {"the same with a field line without a colon", knownToNobody("Host 127.0.0.1"),
         "HTTP/1.1 400 Bad Request"},
        {"body never finished", "POST /sync HTTP/1.1\r\nContent-Length: 1000\r\n\r\n{", ""},
        {"declared body above 40 MiB", "POST /sync HTTP/1.1\r\nContent-Length: 41943041\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
    };
    for (const Case& c : cases) {
        QDeadlineTimer clock(within);
        const QByteArray answer = exchangeRaw(server->port(), c.sent, 9s);
        EXPECT_FALSE(clock.hasExpired()) << c.name << ": still open";
        EXPECT_EQ(statusLineOf(answer), c.answer) << c.name;
    }
    EXPECT_TRUE(runEventsUntil([&] { return server->openConnections() == 0; }, 8s));
}

TEST_F(PeerService, IdleConnectionsAtTheLimitGiveWayToARealDevice) {
    peer::DesktopPeerServer::Options options;
    options.maxConnections = 8;
    start(options);
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(connectFrom(QHostAddress::LocalHost));
    }
    runEventsFor(300ms);
    EXPECT_LE(server->openConnections(), 8u);
    const SyncPeer peer = pairNow();
    EXPECT_EQ(waitOrThrow(client.exchange(NormalizedHistory(), peer)).operations().size(), 0u);
    EXPECT_LE(server->openConnections(), 8u);
}

// Another machine that floods the peer holds no more than its share of the slots, however it
// floods; the device is served at its first attempt.
TEST_F(PeerService, AFloodingAddressHoldsOnlyItsShare) {
    peer::DesktopPeerServer::Options options;
    options.maxConnections = 8;
    options.connectionsPerAddress = 2;
    for (const Flood::Kind kind :
         {Flood::Kind::idle, Flood::Kind::slowHeader, Flood::Kind::slowBody}) {
        start(options);
        Flood flood(otherMachine, server->port(), kind, 30, 50ms);
        ASSERT_TRUE(runEventsUntil([&] { return flood.closed() > 30; }, 10s))
            << "the peer let the flood keep every connection";
        EXPECT_LE(server->openConnections(), 2u);
        const SyncPeer peer = pairNow();
        EXPECT_NO_THROW(waitOrThrow(client.exchange(NormalizedHistory(), peer)));
    }
}

// At the limit a newcomer never takes the slot of a request that is complete: a pairing
// waiting for its approval goes through while newcomers are turned away.
TEST_F(PeerService, ACompleteRequestIsNeverDroppedForANewcomer) {
    peer::DesktopPeerServer::Options options;
    options.maxConnections = 1;
    start(options);
    const auto offer = watchOffer();
    QCoro::Task<SyncPeer> pairing = pairLater(offer->code);
    ASSERT_TRUE(runEventsUntil([&] { return bool(offer->answer); }, 10s));
    std::vector<std::unique_ptr<QTcpSocket>> newcomers;
    for (const QHostAddress& from : {QHostAddress(QHostAddress::LocalHost), otherMachine}) {
        newcomers.push_back(connectFrom(from));
        EXPECT_TRUE(runEventsUntil(
            [&] { return newcomers.back()->state() == QAbstractSocket::UnconnectedState; }, 10s))
            << "a newcomer was let in at the limit";
    }
    offer->answer(true);
    EXPECT_EQ(waitOrThrow(std::move(pairing)).host, "127.0.0.1");
    EXPECT_EQ(offer->end, PairingEnd::paired);
}

// After its header block, a body must keep a minimum pace: a sender that stops, or trickles,
// is cut well before the request deadline; one that keeps the pace is answered.
TEST_F(PeerService, ABodyBelowTheMinimumRateIsCut) {
    peer::DesktopPeerServer::Options options;
    options.minimumRate = 1000;
    options.rateWindow = 300ms;
    start(options);
    struct Case {
        const char* name;
        int bytesPerBeat;  // every 50 ms, after the header block
        QByteArray answer; // the status line, or empty: cut without an answer
    };
    const Case cases[] = {
        {"stops after its header", 0, ""},
        {"one byte a beat (20 bytes a second)", 1, ""},
        {"100 bytes a beat (2,000 bytes a second)", 100, "HTTP/1.1 400 Bad Request"},
    };
    constexpr int body = 3000; // 1.5 s at the good pace, five rate windows
    for (const Case& c : cases) {
        const std::unique_ptr<QTcpSocket> socket = connectFrom(QHostAddress::LocalHost);
        socket->write("POST /sync HTTP/1.1\r\nContent-Length: " + QByteArray::number(body) +
                      "\r\n\r\n");
        QTimer beat;
        int sent = 0;
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const int now = std::min(c.bytesPerBeat, body - sent);
            socket->write(QByteArray(now, 'x'));
            sent += now;
        });
        beat.start(50ms);
        QByteArray answer;
        // Well within the request deadline of 60 s: only the pace can have ended it.
        EXPECT_TRUE(runEventsUntil(
            [&] {
                answer += socket->readAll();
                return socket->state() == QAbstractSocket::UnconnectedState;
            },
            20s))
            << c.name << ": still open";
        EXPECT_EQ(statusLineOf(answer + socket->readAll()), c.answer) << c.name;
    }
}

// Qt's default timers may fire 5% early; the peer's deadlines never do. Each is measured
// from before the client connects (or sends its header block), so the time seen here is
// never shorter than the time the peer counted.
TEST_F(PeerService, DeadlinesNeverFireEarly) {
    constexpr std::chrono::milliseconds limit = 1000ms;
    struct Case {
        const char* name;
        peer::DesktopPeerServer::Options options;
        QByteArray sent; // at once
    };
    peer::DesktopPeerServer::Options header;
    header.connectionsPerAddress = 64; // all 20 connections come from here
    header.headerDeadline = limit;
    peer::DesktopPeerServer::Options request = header;
    request.headerDeadline = 10s;
    request.requestDeadline = limit;
    request.rateWindow = 60s;
    peer::DesktopPeerServer::Options rate = request;
    rate.requestDeadline = 60s;
    rate.rateWindow = limit;
    const QByteArray headerBlock = "POST /sync HTTP/1.1\r\nContent-Length: 10\r\n\r\n";
    const Case cases[] = {
        {"header deadline", header, ""},
        {"request deadline", request, headerBlock},
        {"rate window", rate, headerBlock},
    };
    for (const Case& c : cases) {
        start(c.options);
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        std::vector<QElapsedTimer> since(20);
        std::vector<qint64> closedAfter(since.size(), -1);
        // Spread over a second: a coarse timer fires early only when its due time falls just
        // after one of its boundaries.
        for (QElapsedTimer& clock : since) {
            clock.start();
            sockets.push_back(connectFrom(QHostAddress::LocalHost));
            sockets.back()->write(c.sent);
            runEventsFor(47ms);
        }
        ASSERT_TRUE(runEventsUntil(
            [&] {
                bool all = true;
                for (std::size_t i = 0; i < sockets.size(); ++i) {
                    if (closedAfter[i] < 0 &&
                        sockets[i]->state() == QAbstractSocket::UnconnectedState) {
                        closedAfter[i] = since[i].elapsed();
                    }
                    all = all && closedAfter[i] >= 0;
                }
                return all;
            },
            20s))
            << c.name;
        for (const qint64 elapsed : closedAfter) {
            EXPECT_GE(elapsed, limit.count()) << c.name << " fired early";
        }
    }
}

} // namespace
