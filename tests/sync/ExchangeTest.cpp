#include "sync/LocalHTTPExchange.h"
#include "sync/ScriptedServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

using namespace pellmora;
using namespace pellmora::testing;
using namespace std::chrono_literals;

namespace {

const QByteArray body = R"({"packet":{}})";

ExchangeOutcome run(quint16 port, const QByteArray& requestBody = body,
                    std::chrono::milliseconds timeout = 10s) {
    LocalHTTPExchange::Running running =
        LocalHTTPExchange::start("127.0.0.1", port, "/sync", requestBody, timeout);
    return waitForResult(running.result);
}

std::vector<QByteArray> onePerByte(const QByteArray& bytes) {
    std::vector<QByteArray> pieces;
    for (const char byte : bytes) {
        pieces.emplace_back(1, byte);
    }
    return pieces;
}

TEST(Exchange, SendsOneExactRequestAndReturnsTheBody) {
    ScriptedServer server({{ScriptedServer::ok("{\"answer\":1}")}});
    const ExchangeOutcome outcome = run(server.port());
    ASSERT_TRUE(outcome.body) << outcome.error.toStdString();
    EXPECT_EQ(asText(*outcome.body), "{\"answer\":1}");
    EXPECT_EQ(server.received(),
              "POST /sync HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) +
                  "\r\nContent-Type: application/json\r\nContent-Length: 13\r\n"
                  "Connection: close\r\n\r\n" +
                  body);
}

TEST(Exchange, AssemblesResponsesFromSingleBytes) {
    ScriptedServer server({onePerByte(ScriptedServer::ok("{\"answer\":2}"))});
    const ExchangeOutcome outcome = run(server.port());
    ASSERT_TRUE(outcome.body) << outcome.error.toStdString();
    EXPECT_EQ(asText(*outcome.body), "{\"answer\":2}");
}

struct ResponseCase {
    const char* name;
    QByteArray response;
    bool closeAfter;
    const char* expected; // nullptr: the body "abcde" is returned
};

// Header blocks of an exact size: padding in an extra header line.
QByteArray headerBlockOfSize(qsizetype size) {
    const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Padding: ";
    const QByteArray end = "\r\n\r\n";
    return start + QByteArray(size - start.size() - end.size(), 'p') + end + "abcde";
}

TEST(Exchange, AppliesEveryResponseRule) {
    const char* refused = "The desktop refused sync. Unlock it or generate a new pairing code.";
    const char* badSize = "Invalid sync response size.";
    const ResponseCase cases[] = {
        {"409 accepted", "HTTP/1.0 409 Conflict\r\nContent-Length: 5\r\n\r\nabcde", true, nullptr},
        {"two spaces before the status", "HTTP/1.1  200\r\nContent-Length: 5\r\n\r\nabcde", true,
         nullptr},
        {"header name in capitals", "HTTP/1.1 200 OK\r\nCONTENT-LENGTH: 5\r\n\r\nabcde", true,
         nullptr},
        {"length with tab and sign", "HTTP/1.1 200 OK\r\nContent-Length:\t+5 \r\n\r\nabcde", true,
         nullptr},
        {"header block of 8192 bytes", headerBlockOfSize(8192), true, nullptr},
        {"header block of 8193 bytes", headerBlockOfSize(8193), true, "Invalid sync response."},
        {"8193 bytes without terminator", QByteArray(8193, 'h'), false,
         "Invalid sync response headers."},
        {"201", "HTTP/1.1 201 Created\r\nContent-Length: 5\r\n\r\nabcde", true, refused},
        {"403", "HTTP/1.1 403 Forbidden\r\nContent-Length: 5\r\n\r\nabcde", true, refused},
        {"one token", "HTTP/1.1\r\nContent-Length: 5\r\n\r\nabcde", true, refused},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\nabcde",
         true, badSize},
        {"no length", "HTTP/1.1 200 OK\r\n\r\nabcde", true, badSize},
        {"length 0", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", true, badSize},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabcde", true, badSize},
        {"length above 40 MiB", "HTTP/1.1 200 OK\r\nContent-Length: 41943041\r\n\r\nabcde", true,
         badSize},
        {"length with letters", "HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\nabcde", true,
         badSize},
        {"space before the colon", "HTTP/1.1 200 OK\r\nContent-Length : 5\r\n\r\nabcde", true,
         badSize},
        {"transfer encoding",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\nabcde", true,
         badSize},
        {"longer body", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabcdef", true,
         "Unexpected sync response data."},
        // The network's own account of a connection ended early, unchanged (Qt reports a
        // reset and a close alike).
        {"shorter body, then close", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabc", true,
         "The remote host closed the connection"},
        {"close before any header", "HTTP/1.1 200", true, "The remote host closed the connection"},
        {"byte above 0x7F in the headers",
         "HTTP/1.1 200 OK\r\nX-Name: caf\xc3\xa9\r\nContent-Length: 5\r\n\r\nabcde", true,
         "Invalid sync response."},
    };
    for (const ResponseCase& testCase : cases) {
        ScriptedServer server({{testCase.response}, testCase.closeAfter});
        const ExchangeOutcome outcome = run(server.port(), body, 3s);
        if (testCase.expected == nullptr) {
            ASSERT_TRUE(outcome.body) << testCase.name << ": " << outcome.error.toStdString();
            EXPECT_EQ(asText(*outcome.body), "abcde") << testCase.name;
        } else {
            EXPECT_FALSE(outcome.body) << testCase.name;
            EXPECT_EQ(outcome.error.toStdString(), testCase.expected) << testCase.name;
        }
    }
}

TEST(Exchange, TimesOutOnASilentServer) {
    ScriptedServer server({{}, false});
    const ExchangeOutcome outcome = run(server.port(), body, 200ms);
    EXPECT_EQ(outcome.error.toStdString(),
              "Sync timed out. Keep the desktop app open and try again.");
}

TEST(Exchange, CancelsBeforeAndDuringTheExchange) {
    ScriptedServer server({{}, false});
    LocalHTTPExchange::Running before =
        LocalHTTPExchange::start("127.0.0.1", server.port(), "/sync", body);
    before.cancellation->cancel();
    const ExchangeOutcome cancelledEarly = waitForResult(before.result);
    EXPECT_TRUE(cancelledEarly.cancelled);

    LocalHTTPExchange::Running during =
        LocalHTTPExchange::start("127.0.0.1", server.port(), "/sync", body);
    QTimer::singleShot(50, [&] { during.cancellation->cancel(); });
    const ExchangeOutcome cancelledLate = waitForResult(during.result);
    EXPECT_TRUE(cancelledLate.cancelled);
    EXPECT_EQ(cancelledLate.error.toStdString(), "Sync was cancelled.");
    during.cancellation->cancel(); // after the end: harmless
}

TEST(Exchange, ReportsAnUnreachableDesktop) {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 closedPort = probe.serverPort();
    probe.close(); // nothing listens there now
    EXPECT_EQ(run(closedPort).error.toStdString(),
              "The desktop is unavailable on this network. Check its address and local-network "
              "permission.");
}

TEST(Exchange, SendsFortyMebibytesAndRefusesOneByteMoreBeforeConnecting) {
    ScriptedServer server({{ScriptedServer::ok("ok")}});
    const QByteArray largest(static_cast<qsizetype>(LocalHTTPExchange::maximum), 'x');
    const ExchangeOutcome sent = run(server.port(), largest, 60s);
    ASSERT_TRUE(sent.body) << sent.error.toStdString();
    EXPECT_EQ(server.connections(), 1);

    ScriptedServer untouched({{ScriptedServer::ok("ok")}});
    const ExchangeOutcome refused = run(untouched.port(), largest + "x");
    EXPECT_EQ(refused.error.toStdString(), "Sync message is too large.");
    QCoreApplication::processEvents();
    EXPECT_EQ(untouched.connections(), 0);
}

int threadsOfThisProcess() {
    return static_cast<int>(
        QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

TEST(Exchange, LeavesNoThreadRunning) {
    const int before = threadsOfThisProcess();
    for (int round = 0; round < 10; ++round) {
        ScriptedServer server({{ScriptedServer::ok("{}")}});
        ASSERT_TRUE(run(server.port()).body);
        ScriptedServer silent({{}, false});
        EXPECT_FALSE(run(silent.port(), body, 20ms).body);
    }
    // Each exchange's thread quits when it finishes; give the last ones a moment to end.
    QDeadlineTimer deadline(5s);
    while (threadsOfThisProcess() > before && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_LE(threadsOfThisProcess(), before);
}

} // namespace
