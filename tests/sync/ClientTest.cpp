/*
 * Tests of the personal sync client against two kinds of desktop. The PeerTest fixture runs the
 * reference desktop peer in this process, with its own encrypted history file, and pairs, syncs
 * and revokes against it. The Client tests use scripted desktops that answer with crafted or
 * broken responses. Each check compares the sentence the user would see, taken through failureOf,
 * while waitOrThrow runs the event loop until the client's task ends.
 */
#include "DesktopPeerServer.h"
#include "support/Failures.h"
#include "support/SampleLogin.h"
#include "support/TinyValues.h"
#include "support/WaitFor.h"
#include "sync/FakeDesktop.h"
#include "sync/PairingCode.h"
#include "sync/PersonalSyncClient.h"
#include "sync/ScriptedServer.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

// The reference peer, in process, with a history file of its own.
class PeerTest : public ::testing::Test {
protected:
    // The server keeps a reference to the history, so the history is built first. The members are
    // declared folder, history, server, so the server is destroyed before the history, and the
    // folder outlives both.
    void SetUp() override {
        history = std::make_unique<peer::PeerHistoryFile>(
            folder.filePath("peer.json").toStdString(), "the peer's own passphrase");
        server =
            std::make_unique<peer::DesktopPeerServer>(*history, peer::DesktopPeerServer::Options{});
        QString error;
        // Asserting here stops the test when no port can be opened, so no test runs against a
        // server that isn't listening.
        ASSERT_TRUE(server->listen(error)) << error.toStdString();
        // Ten seconds bounds every call of the client, so a broken exchange fails the test instead
        // of hanging it.
        client.setTimeout(std::chrono::seconds(10));
    }

    // Offers a fresh code on every call, so a test can pair again after earlier codes are spent or
    // refused.
    SyncPeer pairNow() { return waitOrThrow(client.pair(server->offerPairing(), "Pellmora Mac")); }

    QTemporaryDir folder;
    std::unique_ptr<peer::PeerHistoryFile> history;
    std::unique_ptr<peer::DesktopPeerServer> server;
    PersonalSyncClient client;
};

// The client's view of the peer comes from the pairing code: the loopback host, the server's port,
// and a name built from that host.
TEST_F(PeerTest, PairsSyncsAndRevokes) {
    const SyncPeer peer = pairNow();
    EXPECT_EQ(peer.host, "127.0.0.1");
    EXPECT_EQ(peer.port, server->port());
    EXPECT_EQ(peer.name, "Desktop 127.0.0.1");
    EXPECT_TRUE(SyncDocument::validID(peer.peerID));
    EXPECT_EQ(peer.key.size(), 32u);
    EXPECT_EQ(server->pairedDevices(), 1u);

    server->editLogins({sampleLogin("On the desktop")});
    // A history holding only one login of this device, reconciled from an empty history.
    const NormalizedHistory mine = NormalizedHistory().reconciling({sampleLogin("On this device")});
    const NormalizedHistory theirs = waitOrThrow(client.exchange(mine, peer));
    EXPECT_EQ(theirs.entries().size(), 2u);
    EXPECT_EQ(theirs, server->history());
    // The desktop already holds what it received, so merging this device's history again changes
    // nothing.
    EXPECT_EQ(theirs, theirs.merging(mine)); // the desktop merged what it received

    // A second reader with the same passphrase sees the same history, which shows the file on disk
    // was written.
    peer::PeerHistoryFile reopened(folder.filePath("peer.json").toStdString(),
                                   "the peer's own passphrase");
    EXPECT_EQ(reopened.history(), theirs); // kept, encrypted, across restarts

    waitOrThrow(client.revoke(peer));
    EXPECT_EQ(server->pairedDevices(), 0u);
    // After the revoke the desktop no longer knows the key, so the exchange gets the same refusal
    // as any unknown device.
    EXPECT_EQ(failureOf([&] { waitOrThrow(client.exchange(mine, peer)); }),
              "The desktop refused sync. Unlock it or generate a new pairing code.");
}

// A pairing code works once; the second use of the same code is refused.
TEST_F(PeerTest, RefusesSpentCodesAndUnknownDevices) {
    const QString spent = server->offerPairing();
    waitOrThrow(client.pair(spent, "Pellmora Mac"));
    EXPECT_EQ(failureOf([&] { waitOrThrow(client.pair(spent, "Pellmora Mac")); }),
              "The desktop refused sync. Unlock it or generate a new pairing code.");

    // A device the desktop never paired, with a fresh id and a key of 32 bytes of 9; both sync and
    // revoke are refused.
    SyncPeer stranger{"127.0.0.1", server->port(), SyncDocument::identifier(),
                      crypto::SecretBytes(32, 9), "Desktop"};
    EXPECT_EQ(failureOf([&] { waitOrThrow(client.exchange(NormalizedHistory(), stranger)); }),
              "The desktop refused sync. Unlock it or generate a new pairing code.");
    EXPECT_EQ(failureOf([&] { waitOrThrow(client.revoke(stranger)); }),
              "The desktop refused sync. Unlock it or generate a new pairing code.");

    // An offer whose approval answers false refuses the pairing. The count stays at 1, the pairing
    // from the spent code.
    peer::DesktopPeerServer::PairingOffer refusing;
    refusing.approve = [](const QString&, std::function<void(bool)> answer) {
        answer(false);
    };
    const QString refusedCode = server->offerPairing(refusing);
    EXPECT_EQ(failureOf([&] { waitOrThrow(client.pair(refusedCode, "Pellmora Mac")); }),
              "The desktop refused sync. Unlock it or generate a new pairing code.");
    EXPECT_EQ(server->pairedDevices(), 1u);

    // Garbage on the wire is refused and the peer carries on.
    ScriptedServer::Script none;
    // A body that isn't JSON at all gets no body back. The next pairing still succeeds, showing
    // the server kept serving.
    LocalHTTPExchange::Running junk =
        LocalHTTPExchange::start("127.0.0.1", server->port(), "/sync", "not json at all");
    EXPECT_FALSE(waitForResult(junk.result).body);
    EXPECT_EQ(pairNow().host, "127.0.0.1");
}

// The status line the server answers `body` on `route` with, read over a plain socket.
QByteArray statusLineFor(quint16 port, const QString& route, const std::string& body) {
    // Builds the request bytes itself and reads the raw reply, so the test sees the HTTP status
    // and not the client's interpretation of it.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write(LocalHTTPExchange::requestBytes(
        "127.0.0.1", port, route, QByteArray(body.data(), static_cast<qsizetype>(body.size()))));
    QByteArray answer;
    QDeadlineTimer deadline(std::chrono::seconds(60));
    // Reads until the first CRLF ends the status line, for at most 60 seconds. Each turn of the
    // loop sleeps until an event arrives or 10 ms pass.
    while (!answer.contains("\r\n") && !deadline.hasExpired()) {
        pellmora::testing::waitForEvents();
        answer += socket.readAll();
    }
    return answer.left(answer.indexOf("\r\n"));
}

// A valid pairing request padded with tiny values to the largest body is refused as
// unreadable JSON, before the pairing code is looked at; without the padding it pairs.
TEST_F(PeerTest, RefusesRequestsOfTinyValuesAsJson) {
    // Builds a valid pairing request by hand: the code supplies the pairing id and the key that
    // seals the inner request for "/pair".
    const PairingCode code = PairingCode::parse(server->offerPairing().toStdString());
    const OuterRequest outer{
        std::nullopt, code.pairingID,
        SyncPacket::seal(toJson(PairRequest{SyncDocument::identifier(), "Pellmora Mac"}), code.key,
                         "/pair")};
    const std::string request = json::write(toJson(outer));
    // Padded to LocalHTTPExchange::maximum, the request is refused with 400 and nothing is paired.
    // The unpadded request then pairs with the same code, so the refused request never spent it.
    EXPECT_EQ(
        statusLineFor(server->port(), "/pair", withTinyValues(request, LocalHTTPExchange::maximum)),
        "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(server->pairedDevices(), 0u);
    EXPECT_EQ(statusLineFor(server->port(), "/pair", request), "HTTP/1.1 200 OK");
    EXPECT_EQ(server->pairedDevices(), 1u);
}

// The desktop refuses the merge, and the client reports its general sentence, not the desktop's
// own error text.
TEST_F(PeerTest, ARejectedMergeIsReportedWithoutTheDesktopsText) {
    const SyncPeer peer = pairNow();
    server->editLogins({sampleLogin("Mail")});
    SyncDocument tampered = server->history();
    // The first operation keeps its id but gets another modification time, so the two histories
    // disagree about the same operation.
    tampered.operations[0].modifiedAt = "2020-01-01T00:00:00.000Z"; // same id, other metadata
    EXPECT_EQ(failureOf([&] { waitOrThrow(client.exchange(tampered.normalized(), peer)); }),
              "Sync could not finish. Keep the desktop vault unlocked, close editing dialogs, and "
              "try again.");
}

// The reply of a scripted desktop to every request.
using Misbehaviour = std::function<FakeDesktop::Reply(const SyncResponse& echo, const Bytes& key,
                                                      const std::string& route)>;

// One row of the table below: the route the client calls, how the desktop answers, and the
// sentence the user must see.
struct MisbehaviourCase {
    const char* name;
    const char* route;
    Misbehaviour reply;
    const char* expected;
};

// Each row changes one thing in an otherwise well-formed reply and expects the client to refuse
// the whole response.
TEST(Client, RefusesEveryResponseItCannotTrust) {
    const Bytes key(32, 0x5A);
    const std::string unauthenticated =
        "The sync response could not be authenticated. No passwords were imported.";
    // Seals the response with the given key and route and answers 200, as an honest desktop would.
    const auto sealed = [](SyncResponse response, const Bytes& k, const std::string& route) {
        return FakeDesktop::Reply{200, FakeDesktop::sealed(response, k, route)};
    };
    SyncDocument invalid = NormalizedHistory().reconciling({sampleLogin("Mail")});
    // A valid history with its version changed to 2, so it breaks the rules only in its version.
    invalid.version = 2;
    const MisbehaviourCase cases[] = {
        {"replayed request id", "/sync",
         [&](SyncResponse r, const Bytes& k, const std::string& route) {
             // A request id the client never sent, so the reply can't belong to this request.
             r.requestID = SyncDocument::identifier();
             r.document = SyncDocument();
             return sealed(r, k, route);
         },
         "An old sync response was rejected."},
        {"sealed for another route", "/sync",
         [&](SyncResponse r, const Bytes& k, const std::string&) {
             r.document = SyncDocument();
             // Sealed under "/revoke" while the client asked "/sync", so the reply fails
             // authentication.
             return sealed(r, k, "/revoke");
         },
         unauthenticated.c_str()},
        {"sealed as a request", "/sync",
         [&](SyncResponse r, const Bytes& k, const std::string& route) {
             r.document = SyncDocument();
             // The direction label is "request" rather than that of a response, so it fails
             // authentication as well.
             return FakeDesktop::Reply{200, FakeDesktop::sealed(r, k, route, "request")};
         },
         unauthenticated.c_str()},
        {"error member under 409", "/sync",
         [&](SyncResponse r, const Bytes& k, const std::string& route) {
             // Under 409 with an error member, the client gives its general sentence and not the
             // desktop's "vault locked".
             r.error = "vault locked";
             return FakeDesktop::Reply{409, FakeDesktop::sealed(r, k, route)};
         },
         "Sync could not finish. Keep the desktop vault unlocked, close editing dialogs, and try "
         "again."},
        {"no document", "/sync",
         [&](SyncResponse r, const Bytes& k, const std::string& route) {
             return sealed(r, k, route);
         },
         "The desktop did not return a sync document."},
        {"a history that breaks the rules", "/sync",
         [&](SyncResponse r, const Bytes& k, const std::string& route) {
             r.document = invalid;
             return sealed(r, k, route);
         },
         "Invalid or incomplete personal sync history."},
        {"a sealed answer padded with tiny values to the largest body", "/sync",
         [&](SyncResponse r, const Bytes& k, const std::string& route) {
             r.document = SyncDocument();
             // The padding goes into the outer JSON, so the JSON reader refuses the body for its
             // count of values before the packet is opened.
             const QByteArray body = FakeDesktop::sealed(r, k, route);
             const std::string padded = withTinyValues(
                 std::string_view(body.constData(), static_cast<std::size_t>(body.size())),
                 LocalHTTPExchange::maximum);
             return FakeDesktop::Reply{
                 200, QByteArray(padded.data(), static_cast<qsizetype>(padded.size()))};
         },
         "The data couldn't be read because it isn't valid JSON (too many values)."},
        {"an answer whose sealed text is over the value budget", "/sync",
         [&](SyncResponse r, const Bytes& k, const std::string& route) {
             r.document = SyncDocument();
             boost::json::value inner = toJson(r);
             // Here the padding goes inside the sealed text, json::maximumValues zeros of it. The
             // user sees the same sentence as a failed authentication.
             inner.as_object()["padding"] = boost::json::array(json::maximumValues, 0);
             const std::string text =
                 json::write(toJson(SyncPacket::seal(inner, k, route, "response")));
             return FakeDesktop::Reply{
                 200, QByteArray(text.data(), static_cast<qsizetype>(text.size()))};
         },
         unauthenticated.c_str()},
        {"no revoked", "/revoke",
         [&](SyncResponse r, const Bytes& k, const std::string& route) {
             return sealed(r, k, route);
         },
         "The desktop did not confirm disconnection."},
        {"revoked false", "/revoke",
         [&](SyncResponse r, const Bytes& k, const std::string& route) {
             r.revoked = false;
             return sealed(r, k, route);
         },
         "The desktop did not confirm disconnection."},
    };
    // Each row gets its own desktop and client, so no state carries from one row to the next.
    for (const MisbehaviourCase& testCase : cases) {
        // The desktop opens the request with the shared key to copy its request id into the echo.
        // The reply is then correct except for what the row changes. The reader matches the route.
        FakeDesktop desktop([&](const QString& route, const OuterRequest& request) {
            const std::string path = route.toStdString();
            SyncResponse echo;
            echo.requestID =
                path == "/sync"
                    ? request.packet.open(key, path, readDocumentRequest, "request").requestID
                    : request.packet.open(key, path, readRevokeRequest, "request").requestID;
            return testCase.reply(echo, key, path);
        });
        PersonalSyncClient client;
        const SyncPeer peer{"127.0.0.1", desktop.port(), SyncDocument::identifier(),
                            crypto::SecretBytes(key.begin(), key.end()), "Desktop"};
        const std::string failure = failureOf([&] {
            if (std::string(testCase.route) == "/sync") {
                waitOrThrow(client.exchange(NormalizedHistory(), peer));
            } else {
                waitOrThrow(client.revoke(peer));
            }
        });
        // The row's name is printed with any failure, so the broken case is named.
        EXPECT_EQ(failure, testCase.expected) << testCase.name;
    }
}

TEST(Client, RefusesIncompletePairingResponses) {
    PairingCode code;
    code.host = "127.0.0.1";
    code.pairingID = SyncDocument::identifier();
    code.key = Bytes(32, 0x33);
    // Each change spoils one field of a good pairing reply: the key is removed or only 16 bytes
    // long, or the peer id is given in uppercase or removed.
    const std::vector<std::function<void(SyncResponse&)>> gaps = {
        [](SyncResponse& r) { r.peerKey.reset(); },
        [](SyncResponse& r) { r.peerKey = Bytes(16, 1); },
        [](SyncResponse& r) { r.peerID = "0F8E9A4C-1B2D-4E3F-8A5B-6C7D8E9F0A1B"; },
        [](SyncResponse& r) { r.peerID.reset(); },
    };
    for (const auto& gap : gaps) {
        FakeDesktop desktop([&](const QString&, const OuterRequest& request) {
            SyncResponse response;
            response.requestID =
                request.packet.open(code.key, "/pair", readPairRequest, "request").requestID;
            response.peerID = SyncDocument::identifier();
            response.peerKey = Bytes(32, 7);
            gap(response);
            return FakeDesktop::Reply{200, FakeDesktop::sealed(response, code.key, "/pair")};
        });
        // Each desktop gets a new port, so the code is rebuilt each time, valid for one minute
        // from now in milliseconds.
        code.port = desktop.port();
        code.expires = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) + 60000;
        PersonalSyncClient client;
        EXPECT_EQ(failureOf([&] {
                      waitOrThrow(client.pair(QString::fromStdString(code.text()), "Pellmora Mac"));
                  }),
                  "Incomplete pairing response.");
    }
}

// The body is valid JSON but not a sync packet, so the reader's description of the missing member
// reaches the user unchanged.
TEST(Client, RefusesBodiesThatAreNoPacket) {
    FakeDesktop desktop([](const QString&, const OuterRequest&) {
        return FakeDesktop::Reply{200, "{\"hello\":1}"};
    });
    PersonalSyncClient client;
    const SyncPeer peer{"127.0.0.1", desktop.port(), SyncDocument::identifier(),
                        crypto::SecretBytes(32, 1), "Desktop"};
    // The JSON reader's own description, passed on unchanged.
    EXPECT_EQ(failureOf([&] { waitOrThrow(client.exchange(NormalizedHistory(), peer)); }),
              "The data couldn't be read because the sync packet has no \"iv\" member.");
}

TEST(Client, ContactsOnlyLocalAddresses) {
    PersonalSyncClient client;
    const std::string message = "Sync supports local-network addresses only.";
    // A public address and a host name are both refused before any connection, with the same
    // sentence.
    for (const SyncPeer& peer :
         {SyncPeer{"8.8.8.8", 40000, SyncDocument::identifier(), crypto::SecretBytes(32, 1), "x"},
          SyncPeer{"localhost", 40000, SyncDocument::identifier(), crypto::SecretBytes(32, 1),
                   "x"}}) {
        EXPECT_EQ(failureOf([&] { waitOrThrow(client.exchange(NormalizedHistory(), peer)); }),
                  message);
    }
    // A desktop on a privileged port is never contacted.
    FakeDesktop privileged([](const QString&, const OuterRequest&) { return FakeDesktop::Reply{}; },
                           1023);
    // Binding port 1023 needs privileges, so this part runs only where the fake desktop could
    // listen.
    if (privileged.listening()) {
        const SyncPeer peer{"127.0.0.1", 1023, SyncDocument::identifier(),
                            crypto::SecretBytes(32, 1), "x"};
        EXPECT_EQ(failureOf([&] { waitOrThrow(client.revoke(peer)); }), message);
        // Lets any pending connection be registered before the count is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(privileged.connections(), 0);
    }
}

// Cancelled while its body is still written on the pool, an exchange never connects;
// cancelled while it waits for the answer, it ends at once.
TEST(Client, CancellingEndsTheRunningExchange) {
    // Two passes: the client is cancelled before its connection reaches the server, or after the
    // server has seen it.
    for (const bool connectedFirst : {false, true}) {
        SCOPED_TRACE(connectedFirst ? "waiting for the answer" : "writing its body");
        // Accepts the connection and never answers, so the revoke stays waiting until it is
        // cancelled.
        ScriptedServer silent({{}, ScriptedServer::End::stayOpen});
        PersonalSyncClient client;
        const SyncPeer peer{"127.0.0.1", silent.port(), SyncDocument::identifier(),
                            crypto::SecretBytes(32, 1), "x"};
        // The task is started but not awaited yet, so cancel lands while it is still running.
        QCoro::Task<> revoking = client.revoke(peer);
        if (connectedFirst) {
            ASSERT_TRUE(runEventsUntil([&] { return silent.connections() == 1; },
                                       std::chrono::seconds(20)));
        }
        client.cancel();
        EXPECT_THROW(waitOrThrow(std::move(revoking)), SyncCancelled);
        QCoreApplication::processEvents();
        // The count shows whether the cancelled exchange ever reached the server: 0 while it was
        // still writing its body, 1 when it was waiting for the answer.
        EXPECT_EQ(silent.connections(), connectedFirst ? 1 : 0);
    }
}

} // namespace
