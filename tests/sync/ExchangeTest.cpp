/*
 * Tests the client side of a local HTTP sync exchange against scripted loopback servers. Each test
 * starts an exchange with `LocalHTTPExchange::start` (usually through `run`), blocks in
 * `waitForResult`, then checks either the body returned or the exact error sentence. A
 * `ScriptedServer` is built from the response pieces it writes and from how it ends the
 * connection, and it records what it received and how many connections it accepted. A
 * parameterized table covers response framing: status, header block size and bytes,
 * `Content-Length` syntax, and body length. Separate tests cover time-out, cancellation, an
 * unreachable port, the request size limit, and thread cleanup.
 */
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

// Default request body. It is 13 bytes long, which is why the exact request checked below carries
// `Content-Length: 13`.
const QByteArray body = R"({"packet":{}})";

ExchangeOutcome run(quint16 port, const QByteArray& requestBody = body,
                    std::chrono::milliseconds timeout = 10s) {
    LocalHTTPExchange::Running running =
        LocalHTTPExchange::start("127.0.0.1", port, "/sync", requestBody, timeout);
    return waitForResult(running.result);
}

// Splits `bytes` into one-byte pieces so the server writes each byte separately; for example "abc"
// gives {"a", "b", "c"}. An empty input gives no pieces.
std::vector<QByteArray> onePerByte(const QByteArray& bytes) {
    std::vector<QByteArray> pieces;
    for (const char byte : bytes) {
        pieces.emplace_back(1, byte);
    }
    return pieces;
}

// Checks the whole request byte for byte: `Host` carries the server's port, `Connection: close` is
// sent, and nothing follows the body.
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
    // The response reaches the client one byte per piece, so the exchange must gather the status
    // line, headers and body across many reads.
    ScriptedServer server({onePerByte(ScriptedServer::ok("{\"answer\":2}"))});
    const ExchangeOutcome outcome = run(server.port());
    ASSERT_TRUE(outcome.body) << outcome.error.toStdString();
    EXPECT_EQ(asText(*outcome.body), "{\"answer\":2}");
}

using End = ScriptedServer::End;

// Expected error sentences. The table compares them to `outcome.error` by exact text, so any
// change to their wording must be made in both places.
const char* const incomplete = "The sync response was incomplete.";
const char* const refused = "The desktop refused sync. Unlock it or generate a new pairing code.";
const char* const invalid = "Invalid sync response.";
const char* const badHeaders = "Invalid sync response headers.";
const char* const badSize = "Invalid sync response size.";
const char* const extraData = "Unexpected sync response data.";

// One response as the desktop sends it, how the connection ends, and the sentence the
// exchange ends with (nullptr: it hands back the body "abcde").
struct ResponseCase {
    const char* name;
    std::vector<QByteArray> pieces;
    End end;
    const char* expected;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const ResponseCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// No space follows the colon, so `length` supplies any whitespace itself: `withLength(" 5")` gives
// `Content-Length: 5`, and `withLength("")` gives an empty value.
QByteArray withLength(const QByteArray& length, const QByteArray& body = "abcde") {
    return "HTTP/1.1 200 OK\r\nContent-Length:" + length + "\r\n\r\n" + body;
}

// A complete 200 response whose 5-byte body matches its declared length.
const QByteArray whole = withLength(" 5");

// Header blocks of an exact size: padding in an extra header line. `lineEnd` ends every
// line of the block.
QByteArray headerBlockOfSize(qsizetype size, const QByteArray& lineEnd = "\r\n") {
    const QByteArray start =
        "HTTP/1.1 200 OK" + lineEnd + "Content-Length: 5" + lineEnd + "X-Padding: ";
    const QByteArray end = lineEnd + lineEnd;
    // Padding fills the block to exactly `size` bytes; the body comes after it and does not count
    // toward `size`. With CR LF endings, `start` is 17 + 19 + 11 = 47 bytes and `end` is 4, so a
    // size of 8192 gives 8141 padding bytes. With "\n" endings, `start` is 45 bytes and `end` is
    // 2. `size` must be at least `start.size() + end.size()`.
    return start + QByteArray(size - start.size() - end.size(), 'p') + end + "abcde";
}

// Runs once for each `ResponseCase` in the instantiation below.
class ExchangeResponse : public ::testing::TestWithParam<ResponseCase> {};

// The table shows the limits the exchange enforces. Only status 200 or 409 with a clean status
// line is accepted. A header block of 8192 bytes passes; 8193 bytes yields "Invalid sync
// response." A block with no end within 8193 bytes yields the headers sentence. A length of
// 41943040 (40 MiB) is accepted but then times out as incomplete, while 41943041 is a size error.
TEST_P(ExchangeResponse, EndsWithItsSentence) {
    const ResponseCase& testCase = GetParam();
    // The server writes each piece in order, then ends the connection as `testCase.end` says.
    ScriptedServer server({testCase.pieces, testCase.end});
    // A row that waits instead of ending fails with the time-out's sentence.
    const ExchangeOutcome outcome = run(server.port(), body, 5s);
    // A null `expected` means success, with the body "abcde" and no error to check.
    if (testCase.expected == nullptr) {
        ASSERT_TRUE(outcome.body) << outcome.error.toStdString();
        EXPECT_EQ(asText(*outcome.body), "abcde");
    } else {
        EXPECT_FALSE(outcome.body);
        EXPECT_EQ(outcome.error.toStdString(), testCase.expected);
    }
}

// Every way a response arrives whole, ends early or breaks a rule, each with its sentence.
INSTANTIATE_TEST_SUITE_P(
    Exchange, ExchangeResponse,
    ::testing::Values(
        // Accepted.
        ResponseCase{"Status200", {whole}, End::close, nullptr},
        ResponseCase{"Status409",
                     {"HTTP/1.0 409 Conflict\r\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     nullptr},
        ResponseCase{"TwoSpacesBeforeTheStatus",
                     {"HTTP/1.1  200\r\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     nullptr},
        ResponseCase{"HeaderNameInCapitals",
                     {"HTTP/1.1 200 OK\r\nCONTENT-LENGTH: 5\r\n\r\nabcde"},
                     End::close,
                     nullptr},
        ResponseCase{"LengthWithTabsSpacesAndSign", {withLength("\t +5 \t")}, End::close, nullptr},
        ResponseCase{"LengthWithoutSpace", {withLength("5")}, End::close, nullptr},
        ResponseCase{"LengthWithLeadingZeros", {withLength(" 005")}, End::close, nullptr},
        ResponseCase{"NulInAHeaderLine",
                     {"HTTP/1.1 200 OK\r\nX-Note: a" + QByteArray(1, '\0') +
                      "b\r\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     nullptr},
        ResponseCase{"HeaderBlockOf8192Bytes", {headerBlockOfSize(8192)}, End::close, nullptr},
        ResponseCase{"BodyInLaterReads",
                     {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", "ab", "cde"},
                     End::close,
                     nullptr},
        // Complete as soon as the declared body is: however the connection ends afterwards.
        ResponseCase{"ConnectionLeftOpenAfterTheBody", {whole}, End::stayOpen, nullptr},
        ResponseCase{"ResetAfterTheBody", {whole}, End::reset, nullptr},
        // Ended early: closed or reset (Qt reports a reset on reading as a close).
        ResponseCase{"CloseBeforeAnyByte", {}, End::close, incomplete},
        ResponseCase{"ResetBeforeAnyByte", {}, End::reset, incomplete},
        ResponseCase{"CloseInTheStatusLine", {"HTTP/1.1 200"}, End::close, incomplete},
        ResponseCase{"CloseInTheHeader",
                     {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"},
                     End::close,
                     incomplete},
        ResponseCase{"ResetInTheHeader",
                     {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"},
                     End::reset,
                     incomplete},
        ResponseCase{"CloseAfterTheHeader",
                     {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n"},
                     End::close,
                     incomplete},
        ResponseCase{"CloseInTheBody", {withLength(" 5", "abc")}, End::close, incomplete},
        ResponseCase{"ResetInTheBody", {withLength(" 5", "abc")}, End::reset, incomplete},
        ResponseCase{"CloseAfterALengthOf40MiB", {withLength(" 41943040")}, End::close, incomplete},
        // Line feeds without their carriage return are ordinary bytes of their line.
        ResponseCase{"LineFeedsOnly",
                     {"HTTP/1.1 200 OK\nContent-Length: 5\n\nabcde"},
                     End::close,
                     incomplete},
        ResponseCase{
            "LineFeedsOnlyPast8192Bytes", {headerBlockOfSize(8300, "\n")}, End::close, badHeaders},
        ResponseCase{"BareLineFeedAfterTheStatusLine",
                     {"HTTP/1.1 200 OK\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     badSize},
        ResponseCase{"BareLineFeedBeforeTheLengthLine",
                     {"HTTP/1.1 200 OK\r\nX-Note: a\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     badSize},
        ResponseCase{"BareLineFeedAfterTheLength",
                     {"HTTP/1.1 200 OK\r\nContent-Length: 5\n\r\n\r\nabcde"},
                     End::close,
                     badSize},
        ResponseCase{"BareCarriageReturnAfterTheLength",
                     {"HTTP/1.1 200 OK\r\nContent-Length: 5\rX: y\r\n\r\nabcde"},
                     End::close,
                     badSize},
        // The header block: its size and its bytes.
        ResponseCase{"HeaderBlockOf8193Bytes", {headerBlockOfSize(8193)}, End::close, invalid},
        ResponseCase{
            "NoHeaderEndWithin8193Bytes", {QByteArray(8193, 'h')}, End::stayOpen, badHeaders},
        ResponseCase{"ByteAbove0x7FInAHeaderLine",
                     {"HTTP/1.1 200 OK\r\nX-Name: caf\xc3\xa9\r\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     invalid},
        ResponseCase{"ByteAbove0x7FInTheStatusLine",
                     {"HTTP/1.1 200 \xff\r\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     invalid},
        // The status line.
        ResponseCase{"Status201",
                     {"HTTP/1.1 201 Created\r\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     refused},
        ResponseCase{"Status403",
                     {"HTTP/1.1 403 Forbidden\r\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     refused},
        ResponseCase{"RefusalWithoutLengthOnAnOpenConnection",
                     {"HTTP/1.1 403 Forbidden\r\n\r\n"},
                     End::stayOpen,
                     refused},
        ResponseCase{"StatusLineOfOneToken",
                     {"HTTP/1.1\r\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     refused},
        ResponseCase{
            "EmptyStatusLine", {"\r\nContent-Length: 5\r\n\r\nabcde"}, End::close, refused},
        ResponseCase{"TabBeforeTheStatus",
                     {"HTTP/1.1\t200\r\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     refused},
        ResponseCase{"StatusWithALeadingZero",
                     {"HTTP/1.1 0200 OK\r\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     refused},
        ResponseCase{
            "HeaderLineForStatusLine", {"Content-Length: 5\r\n\r\nabcde"}, End::close, refused},
        ResponseCase{"TransferEncodingForStatusLine",
                     {"Transfer-Encoding: 200\r\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     badSize},
        ResponseCase{"NoVersionBeforeTheStatus",
                     {"X-Status: 200\r\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     invalid},
        ResponseCase{"VersionInLowerCase",
                     {"http/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     invalid},
        // The length.
        ResponseCase{"NoLength", {"HTTP/1.1 200 OK\r\n\r\nabcde"}, End::close, badSize},
        ResponseCase{"TwoLengths",
                     {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\nabcde"},
                     End::close,
                     badSize},
        ResponseCase{"TwoDifferentLengths",
                     {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\ncontent-length: 3\r\n\r\nabcde"},
                     End::close,
                     badSize},
        ResponseCase{"Length0", {withLength(" 0", "")}, End::close, badSize},
        ResponseCase{"Length0With409",
                     {"HTTP/1.1 409 Conflict\r\nContent-Length: 0\r\n\r\n"},
                     End::close,
                     badSize},
        ResponseCase{"LengthMinus0", {withLength(" -0", "")}, End::close, badSize},
        ResponseCase{"NegativeLength", {withLength(" -5")}, End::close, badSize},
        ResponseCase{"TwoSigns", {withLength(" +-5")}, End::close, badSize},
        ResponseCase{"SignOnly", {withLength(" +")}, End::close, badSize},
        ResponseCase{"EmptyLength", {withLength("")}, End::close, badSize},
        ResponseCase{"SpacesOnlyForLength", {withLength(" \t ")}, End::close, badSize},
        ResponseCase{"LengthAbove40MiB", {withLength(" 41943041")}, End::close, badSize},
        ResponseCase{
            "LengthPast64Bits", {withLength(" 18446744073709551621")}, End::close, badSize},
        ResponseCase{"HugeLength", {withLength(" " + QByteArray(400, '9'))}, End::close, badSize},
        ResponseCase{"LengthWithLetters", {withLength(" 5x")}, End::close, badSize},
        ResponseCase{"HexadecimalLength", {withLength(" 0x5")}, End::close, badSize},
        ResponseCase{"FractionalLength", {withLength(" 5.0")}, End::close, badSize},
        ResponseCase{"SpaceInsideTheLength", {withLength(" 5 5")}, End::close, badSize},
        ResponseCase{"VerticalTabBeforeTheLength", {withLength("\v5")}, End::close, badSize},
        ResponseCase{"NulAfterTheLength", {withLength(QByteArray(" 5\0", 3))}, End::close, badSize},
        ResponseCase{"SpaceBeforeTheColon",
                     {"HTTP/1.1 200 OK\r\nContent-Length : 5\r\n\r\nabcde"},
                     End::close,
                     badSize},
        ResponseCase{"FoldedLengthLine",
                     {"HTTP/1.1 200 OK\r\n Content-Length: 5\r\n\r\nabcde"},
                     End::close,
                     badSize},
        ResponseCase{"TransferEncoding",
                     {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n"
                      "abcde"},
                     End::close,
                     badSize},
        ResponseCase{"TransferEncodingInLowerCase",
                     {"HTTP/1.1 200 OK\r\ntransfer-encoding: identity\r\nContent-Length: 5\r\n\r\n"
                      "abcde"},
                     End::close,
                     badSize},
        // The body.
        ResponseCase{"LongerBody", {withLength(" 5", "abcdef")}, End::close, extraData},
        ResponseCase{"LongerBodyOnAnOpenConnection",
                     {withLength(" 5", "abcdef")},
                     End::stayOpen,
                     extraData}),
    [](const ::testing::TestParamInfo<ResponseCase>& info) { return info.param.name; });

// A server that accepts the connection but never writes anything makes the 200 ms deadline expire,
// producing the time-out sentence rather than the incomplete-response one.
TEST(Exchange, TimesOutOnASilentServer) {
    ScriptedServer server({{}, End::stayOpen});
    const ExchangeOutcome outcome = run(server.port(), body, 200ms);
    EXPECT_EQ(outcome.error.toStdString(),
              "Sync timed out. Keep the desktop app open and try again.");
}

// Cancellation is checked at two points: right after `start` returns, before the test waits at
// all, and 50 ms into a wait on a server that never answers.
TEST(Exchange, CancelsBeforeAndDuringTheExchange) {
    ScriptedServer server({{}, End::stayOpen});
    LocalHTTPExchange::Running before =
        LocalHTTPExchange::start("127.0.0.1", server.port(), "/sync", body);
    // Called before `waitForResult`, so the exchange is cancelled before this test processes any
    // events.
    before.cancellation->cancel();
    const ExchangeOutcome cancelledEarly = waitForResult(before.result);
    EXPECT_TRUE(cancelledEarly.cancelled);

    LocalHTTPExchange::Running during =
        LocalHTTPExchange::start("127.0.0.1", server.port(), "/sync", body);
    // Fires while `waitForResult` is waiting; the silent server keeps the exchange from ending on
    // its own first.
    QTimer::singleShot(50, [&] { during.cancellation->cancel(); });
    const ExchangeOutcome cancelledLate = waitForResult(during.result);
    EXPECT_TRUE(cancelledLate.cancelled);
    EXPECT_EQ(cancelledLate.error.toStdString(), "Sync was cancelled.");
    during.cancellation->cancel(); // after the end: harmless
}

TEST(Exchange, ReportsAnUnreachableDesktop) {
    // Listening on port 0 lets the system choose a free local port; closing the server leaves that
    // port with no listener, so connecting to it fails.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 closedPort = probe.serverPort();
    probe.close(); // nothing listens there now
    EXPECT_EQ(run(closedPort).error.toStdString(),
              "The desktop is unavailable on this network. Check its address and local-network "
              "permission.");
}

// `LocalHTTPExchange::maximum` is the largest request body allowed; this test sends one body of
// exactly that size and expects it to succeed over a single connection. The 60 s time-out leaves
// room for the large transfer.
TEST(Exchange, SendsFortyMebibytesAndRefusesOneByteMoreBeforeConnecting) {
    ScriptedServer server({{ScriptedServer::ok("ok")}});
    const QByteArray largest(static_cast<qsizetype>(LocalHTTPExchange::maximum), 'x');
    const ExchangeOutcome sent = run(server.port(), largest, 60s);
    ASSERT_TRUE(sent.body) << sent.error.toStdString();
    EXPECT_EQ(server.connections(), 1);

    ScriptedServer untouched({{ScriptedServer::ok("ok")}});
    // A body one byte over the maximum must be refused with no connection opened.
    const ExchangeOutcome refused = run(untouched.port(), largest + "x");
    EXPECT_EQ(refused.error.toStdString(), "Sync message is too large.");
    // Handles any pending events so that a connection attempt, had one been made, would be counted
    // before the check below.
    QCoreApplication::processEvents();
    EXPECT_EQ(untouched.connections(), 0);
}

// Counts this process's threads as the entries under `/proc/self/task`, which holds one directory
// per thread on Linux.
int threadsOfThisProcess() {
    return static_cast<int>(
        QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Each round runs one successful exchange and one that times out after 20 ms. The thread count
// must come back to its starting value, so neither path may leave a thread running.
TEST(Exchange, LeavesNoThreadRunning) {
    const int before = threadsOfThisProcess();
    for (int round = 0; round < 10; ++round) {
        ScriptedServer server({{ScriptedServer::ok("{}")}});
        ASSERT_TRUE(run(server.port()).body);
        ScriptedServer silent({{}, End::stayOpen});
        EXPECT_FALSE(run(silent.port(), body, 20ms).body);
    }
    // Each exchange's thread quits when it finishes; give the last ones a moment to end.
    QDeadlineTimer deadline(5s);
    // Polls every 10 ms, handling events between polls, until the count drops back or 5 s pass;
    // the check after the loop then decides the test.
    while (threadsOfThisProcess() > before && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_LE(threadsOfThisProcess(), before);
}

} // namespace
