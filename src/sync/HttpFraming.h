#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

// The framing of the one HTTP/1.1 message each side of local sync reads: the desktop peer
// reads a request, the application a response. Socket-free: it looks at the bytes received
// so far and says whether the message is complete, so both sides (and a fuzzer) share one
// reading. The rules: the header block ends with the first CR LF CR LF within 8192 bytes
// and holds only ASCII, exactly one Content-Length among the lines after the first
// (decimal, an optional sign, spaces and tabs around it), no line at all naming
// Transfer-Encoding, a body of at most 40 MiB and nothing after it.
namespace pellmora::http {

inline constexpr std::size_t headerLimit = 8192;     // the header block ends within this
inline constexpr std::size_t bodyLimit = 41'943'040; // largest body sent or accepted

// What a line feed without its carriage return means. The desktop peer refuses such a
// request at once. The application's response rules know only CR LF: there it is an
// ordinary byte of its line, so such a response lacks its end or its length line.
enum class BareLineFeeds { refused, ordinary };

enum class FramingError {
    headerTooLong, // no end of the header block within the limit
    badHeader,     // a header block too long, with a byte above 0x7F or a refused line feed
    badLength,     // not exactly one valid Content-Length, or a Transfer-Encoding line
    extraData,     // more bytes than the declared body
};

// A complete header block: its first line and the field lines after it, without their
// CR LF, viewing the received bytes.
struct Head {
    std::string_view startLine;
    std::vector<std::string_view> fields;
    std::size_t length = 0; // up to and including the blank line
};

struct Incomplete {};

// The header block within the bytes received so far: not there yet, there, or refused.
std::variant<Incomplete, Head, FramingError>
readHead(std::string_view received, BareLineFeeds bareLineFeeds = BareLineFeeds::refused);

// The one declared body length of a head, or badLength: also when any line, the start line
// included, names Transfer-Encoding.
std::variant<std::size_t, FramingError> contentLength(const Head& head);

// Whether `received` bytes after a head that declares `bodyLength` make the whole message.
enum class BodyProgress { incomplete, complete, extraData };
BodyProgress bodyProgress(std::size_t headLength, std::size_t bodyLength, std::size_t received);

// A request line of exactly three parts separated by single spaces: method, target,
// HTTP/1.x version.
struct RequestLine {
    std::string_view method;
    std::string_view target;
    std::string_view version;
};
std::optional<RequestLine> readRequestLine(std::string_view line);

// The tokens of a status line that matter: the first (the version) and the second (the
// code), separated by runs of spaces.
struct StatusLine {
    std::string_view version; // the first token, empty for an empty line
    std::string_view code;    // the second token as sent, empty when the line has only one
    int number = 0;           // its value, 0 when it is not a number
};
StatusLine readStatusLine(std::string_view line);

// One whole message from its bytes, as both readers frame it (what the fuzz target and the
// framing tests drive).
struct Message {
    Head head;
    std::string_view body;
};
std::variant<Incomplete, Message, FramingError>
readMessage(std::string_view received, BareLineFeeds bareLineFeeds = BareLineFeeds::refused);

} // namespace pellmora::http
