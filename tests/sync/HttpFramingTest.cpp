/*
 * Tests `http::readMessage`, which returns a variant holding `Incomplete`, a parsed `Message`, or
 * a `FramingError`. `outcomeOf` flattens that variant into one enum, so table-driven cases can
 * list bytes and an expected outcome. The tests cover framing rules in the default mode, where
 * bare line feeds are refused, and in the mode that treats them as ordinary bytes. They also cover
 * how a message splits into start line, fields and body, and how `readRequestLine` and
 * `readStatusLine` tokenize their lines.
 */
#include "sync/HttpFraming.h"

#include <gtest/gtest.h>
#include <string>

using namespace pellmora;

namespace {

// One value per alternative of the read result, with each framing error kept distinct.
enum class Outcome { incomplete, complete, headerTooLong, badHeader, badLength, extraData };

// Defaults to the refused mode, the one the table in `AppliesEveryFramingRule` runs under.
Outcome outcomeOf(std::string_view bytes,
                  http::BareLineFeeds bareLineFeeds = http::BareLineFeeds::refused) {
    const auto read = http::readMessage(bytes, bareLineFeeds);
    if (std::holds_alternative<http::Incomplete>(read)) {
        return Outcome::incomplete;
    }
    if (std::holds_alternative<http::Message>(read)) {
        return Outcome::complete;
    }
    switch (std::get<http::FramingError>(read)) {
    case http::FramingError::headerTooLong:
        return Outcome::headerTooLong;
    case http::FramingError::badHeader:
        return Outcome::badHeader;
    case http::FramingError::badLength:
        return Outcome::badLength;
    case http::FramingError::extraData:
        return Outcome::extraData;
    }
    // Reached only if the error holds a value that none of the cases above name.
    return Outcome::badHeader;
}

// A header block of exactly `size` bytes declaring a 2-byte body, padded in a field line.
std::string headerBlockOfSize(std::size_t size) {
    const std::string start = "POST /sync HTTP/1.1\r\nContent-Length: 2\r\nX-Padding: ";
    // The 4 subtracted is the final CR LF CR LF. `start` is 21 + 19 + 11 = 51 bytes, so a size of
    // 8192 gives 8141 padding bytes.
    return start + std::string(size - start.size() - 4, 'p') + "\r\n\r\n";
}

struct FramingCase {
    const char* name;
    std::string bytes;
    Outcome expected;
};

TEST(HttpFraming, AppliesEveryFramingRule) {
    // The rows pin down several boundaries. A header block of 8192 bytes completes, while 8193
    // bytes with an end is `badHeader`; 8193 bytes with no end is `headerTooLong`, while 8192
    // bytes with no end is still incomplete. A length of exactly 40 MiB waits for its body, and
    // one byte more is `badLength`. The first line is always the start line, so a `Content-Length`
    // there counts as no length.
    const FramingCase cases[] = {
        {"a whole request", "POST /sync HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}",
         Outcome::complete},
        {"a whole response", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", Outcome::complete},
        {"an empty body", "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", Outcome::complete},
        {"length in capitals, tab and sign", "X\r\nCONTENT-LENGTH:\t+2 \r\n\r\n{}",
         Outcome::complete},
        {"half a header", "POST /sync HTTP/1.1\r\nContent-Le", Outcome::incomplete},
        {"half a body", "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nabc", Outcome::incomplete},
        {"header block of 8192 bytes", headerBlockOfSize(8192) + "{}", Outcome::complete},
        {"header block of 8193 bytes", headerBlockOfSize(8193) + "{}", Outcome::badHeader},
        {"8193 bytes without an end", std::string(8193, 'h'), Outcome::headerTooLong},
        {"8192 bytes without an end", std::string(8192, 'h'), Outcome::incomplete},
        {"a bare line feed, before the end", "POST / HTTP/1.1\nContent-Length: 2",
         Outcome::badHeader},
        {"a bare line feed", "POST / HTTP/1.1\nContent-Length: 2\n\n{}", Outcome::badHeader},
        {"a byte above 0x7F", "HTTP/1.1 200\r\nX: caf\xc3\xa9\r\nContent-Length: 2\r\n\r\n{}",
         Outcome::badHeader},
        {"no length", "HTTP/1.1 200 OK\r\n\r\n{}", Outcome::badLength},
        {"two lengths", "X\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}",
         Outcome::badLength},
        {"a length only on the first line", "Content-Length: 2\r\n\r\n{}", Outcome::badLength},
        {"space before the colon", "X\r\nContent-Length : 2\r\n\r\n{}", Outcome::badLength},
        {"a folded length line", "X\r\n Content-Length: 2\r\n\r\n{}", Outcome::badLength},
        {"negative length", "X\r\nContent-Length: -2\r\n\r\n{}", Outcome::badLength},
        {"length with letters", "X\r\nContent-Length: 2x\r\n\r\n{}", Outcome::badLength},
        {"no digits", "X\r\nContent-Length: +\r\n\r\n{}", Outcome::badLength},
        {"length of 40 MiB", "X\r\nContent-Length: 41943040\r\n\r\n", Outcome::incomplete},
        {"length above 40 MiB", "X\r\nContent-Length: 41943041\r\n\r\n", Outcome::badLength},
        {"length past 64 bits", "X\r\nContent-Length: 99999999999999999999999\r\n\r\n",
         Outcome::badLength},
        {"transfer encoding", "X\r\nContent-Length: 2\r\ntransfer-encoding: chunked\r\n\r\n{}",
         Outcome::badLength},
        {"transfer encoding as the start line",
         "Transfer-Encoding: chunked\r\nContent-Length: 2\r\n\r\n{}", Outcome::badLength},
        {"one byte more", "X\r\nContent-Length: 2\r\n\r\n{}}", Outcome::extraData},
    };
    // Streams the case name so a failure points to its row.
    for (const FramingCase& testCase : cases) {
        EXPECT_EQ(outcomeOf(testCase.bytes), testCase.expected) << testCase.name;
    }
}

// Where a line feed without its carriage return is an ordinary byte, the block still ends
// only with CR LF CR LF, and a line holding one is read as the text it is.
TEST(HttpFraming, ReadsBareLineFeedsAsOrdinaryBytesWhenAsked) {
    // In `ordinary` mode a lone LF does not end a line, so "line feeds only" never finds its block
    // end and stays incomplete. An LF inside the `Content-Length` line makes that field unreadable
    // (`badLength`), while an LF in another field line is accepted. Bytes above 0x7F are refused
    // in either mode.
    const FramingCase cases[] = {
        {"line feeds only", "HTTP/1.1 200 OK\nContent-Length: 2\n\n{}", Outcome::incomplete},
        {"line feeds only, past the limit", std::string("HTTP/1.1 200 OK\n").append(8192, 'h'),
         Outcome::headerTooLong},
        {"a bare line feed before the length line", "HTTP/1.1 200 OK\nContent-Length: 2\r\n\r\n{}",
         Outcome::badLength},
        {"a bare line feed after the length", "X\r\nContent-Length: 2\n\r\n\r\n{}",
         Outcome::badLength},
        {"a bare line feed in another line", "X\r\nY: a\nb\r\nContent-Length: 2\r\n\r\n{}",
         Outcome::complete},
        {"a byte above 0x7F", "X\r\nY: \xff\nb\r\nContent-Length: 2\r\n\r\n{}", Outcome::badHeader},
    };
    for (const FramingCase& testCase : cases) {
        EXPECT_EQ(outcomeOf(testCase.bytes, http::BareLineFeeds::ordinary), testCase.expected)
            << testCase.name;
        // Each row is also read in the default mode, which must give `badHeader` for all of them.
        EXPECT_EQ(outcomeOf(testCase.bytes), Outcome::badHeader) << testCase.name; // the peer
    }
}

// `fields` holds the lines between the start line and the blank line, without their CR LF.
// `head.length` counts every byte up to and including the blank line, so the body begins at that
// offset.
TEST(HttpFraming, GivesTheStartLineAndTheBody) {
    const std::string bytes = "POST /sync HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nhello";
    const auto read = http::readMessage(bytes);
    ASSERT_TRUE(std::holds_alternative<http::Message>(read));
    const http::Message& message = std::get<http::Message>(read);
    EXPECT_EQ(message.head.startLine, "POST /sync HTTP/1.1");
    EXPECT_EQ(message.head.fields, (std::vector<std::string_view>{"Host: a", "Content-Length: 5"}));
    EXPECT_EQ(message.head.length, bytes.size() - 5);
    EXPECT_EQ(message.body, "hello");
}

TEST(HttpFraming, ReadsRequestLines) {
    // A request line is three tokens separated by single spaces.
    const auto request = http::readRequestLine("POST /sync HTTP/1.1");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->target, "/sync");
    EXPECT_EQ(request->version, "HTTP/1.1");
    // Refused, in order: a missing version, two spaces between tokens, a version other than
    // HTTP/1.x, an extra token, and an empty line.
    for (const char* refused :
         {"POST /sync", "POST  /sync HTTP/1.1", "POST /sync HTTP/2", "POST /a b HTTP/1.1", ""}) {
        EXPECT_FALSE(http::readRequestLine(refused)) << refused;
    }
}

TEST(HttpFraming, ReadsStatusLines) {
    struct StatusCase {
        const char* line;
        std::string_view version;
        std::string_view code;
        int number;
    };
    // The rows show how status lines are split. Leading and repeated spaces are skipped, but a tab
    // does not separate tokens, so "HTTP/1.1\t200" is read as a version alone. The first token is
    // not checked as a version. `number` is 0 when the code is missing or not digits.
    const StatusCase cases[] = {
        {"HTTP/1.1 200 OK", "HTTP/1.1", "200", 200},
        {"HTTP/1.1  409", "HTTP/1.1", "409", 409},
        {" HTTP/1.0 403 Forbidden", "HTTP/1.0", "403", 403},
        {"HTTP/1.1", "HTTP/1.1", "", 0},
        {"HTTP/1.1 abc", "HTTP/1.1", "abc", 0},
        {"HTTP/1.1\t200", "HTTP/1.1\t200", "", 0},
        {"Transfer-Encoding: 200", "Transfer-Encoding:", "200", 200},
        {"", "", "", 0},
    };
    for (const StatusCase& testCase : cases) {
        const http::StatusLine status = http::readStatusLine(testCase.line);
        EXPECT_EQ(status.version, testCase.version) << testCase.line;
        EXPECT_EQ(status.code, testCase.code) << testCase.line;
        EXPECT_EQ(status.number, testCase.number) << testCase.line;
    }
}

} // namespace
