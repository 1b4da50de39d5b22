// The reference desktop peer as a long-running service: what survives a restart, codes
// that renew themselves, request ids answered once, and the limits that keep hostile
// connections from starving a real device.
#include "DesktopPeerServer.h"
#include "FileOutput.h"
#include "crypto/Base64.h"
#include "records/Json.h"
#include "support/Failures.h"
#include "support/SampleLogin.h"
#include "support/WaitFor.h"
#include "sync/PairingCode.h"
#include "sync/PersonalSyncClient.h"
#include "sync/ScriptedServer.h"

#include <QDateTime>
#include <QDeadlineTimer>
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

    SyncPeer pairNow() { return waitOrThrow(client.pair(server->pairingCode(), "Laptop")); }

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

TEST_F(PeerService, AnExpiredCodeIsReplacedByANewOne) {
    peer::DesktopPeerServer::Options options;
    options.codeLifetime = 300ms;
    start(options);
    const QString first = server->pairingCode();
    QStringList offered;
    QObject::connect(server.get(), &peer::DesktopPeerServer::pairingCodeChanged,
                     [&](const QString& code) { offered.append(code); });
    ASSERT_TRUE(runEventsUntil([&] { return !offered.isEmpty(); }, 5s));
    EXPECT_NE(offered.first(), first);
    EXPECT_NE(failureOf([&] { waitOrThrow(client.pair(first, "Laptop")); }), "");
    EXPECT_EQ(server->pairedDevices(), 0u);
    // A code of 300 ms may expire while it is being used on a slow machine: a refusal
    // counts only while the code used is still the one offered.
    std::optional<SyncPeer> paired;
    const QDeadlineTimer deadline(20s);
    while (!paired && !deadline.hasExpired()) {
        const QString code = server->pairingCode();
        try {
            paired = waitOrThrow(client.pair(code, "Laptop"));
        } catch (const std::exception&) {
            if (!runEventsUntil([&] { return server->pairingCode() != code; }, 1s)) {
                throw;
            }
        }
    }
    ASSERT_TRUE(paired) << "no code was used before it expired";
    EXPECT_EQ(paired->host, "127.0.0.1");
    EXPECT_EQ(server->pairedDevices(), 1u);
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
    // Well before the default deadlines (10 s for a header, 60 s for a request), so only
    // the ones set here can have closed the connection, with room for a slow machine.
    constexpr std::chrono::milliseconds within = 8s;
    const Case cases[] = {
        {"idle", "", ""},
        {"half a header", "POST /sync HTTP/1.1\r\nContent-Le", ""},
        {"bare line feeds", "POST /sync HTTP/1.1\nContent-Length: 2\n\n{}",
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
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, server->port());
    }
    runEventsFor(300ms);
    EXPECT_LE(server->openConnections(), 8u);
    const SyncPeer peer = pairNow();
    EXPECT_EQ(waitOrThrow(client.exchange(NormalizedHistory(), peer)).operations().size(), 0u);
    EXPECT_LE(server->openConnections(), 8u);
}

} // namespace
