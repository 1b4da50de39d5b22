/*
 * Frames one HTTP/1.1 message from the bytes received so far, without touching a socket.
 * readMessage chains the steps: readHead finds the first CR LF CR LF, checks the block and splits
 * its lines; contentLength then takes the single declared body length; bodyProgress finally
 * compares the byte counts. readRequestLine and readStatusLine split a start line on their own.
 * Every view returned points into the received bytes, so it is valid only while those bytes are.
 */
#include "sync/HttpFraming.h"

#include <algorithm>

namespace pellmora::http {

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view blockEnd = "\r\n\r\n";

// Whether a line feed within `text` comes without its carriage return.
bool hasBareLineFeed(std::string_view text) {
    // Each line feed is checked in turn; one at position 0 has no byte before it, so it cannot
    // follow a carriage return.
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1)) {
        if (at == 0 || text[at - 1] != '\r') {
            return true;
        }
    }
    return false;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // Once a non-blank byte exists, find_last_not_of finds one too, so the length cannot wrap.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Whether a field line names `name` (compared without ASCII case), colon included.
bool names(std::string_view line, std::string_view name) {
    // Only the line's letters are lowered, so `name` must be given in lowercase: "Content-Length:"
    // matches "content-length:".
    return line.size() >= name.size() &&
           std::equal(name.begin(), name.end(), line.begin(), [](char wanted, char c) {
               return wanted == ((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
           });
}

// A Content-Length value: an optional sign, then decimal digits, within the body limit.
std::optional<std::size_t> declaredLength(std::string_view text) {
    std::string_view digits = trimmed(text, " \t");
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    std::size_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Clamping at bodyLimit + 1 keeps value * 10 from overflowing: a 30-digit value stays at
        // bodyLimit + 1 and is refused below.
        value = std::min(value * 10 + static_cast<std::size_t>(c - '0'), bodyLimit + 1);
    }
    // "-0" and "+0" both pass as zero.
    if (negative && value != 0) {
        return std::nullopt;
    }
    return value > bodyLimit ? std::nullopt : std::optional(value);
}

} // namespace

std::variant<Incomplete, Head, FramingError> readHead(std::string_view received,
                                                      BareLineFeeds bareLineFeeds) {
    const std::size_t terminator = received.find(blockEnd);
    const std::string_view block = received.substr(
        0, terminator == std::string_view::npos ? received.size() : terminator + blockEnd.size());
    // Only the header block is checked (or all bytes while it has no end), so a bare line feed
    // inside the body is not refused.
    if (bareLineFeeds == BareLineFeeds::refused && hasBareLineFeed(block)) {
        return FramingError::badHeader;
    }
    if (terminator == std::string_view::npos) {
        // Without a terminator, more than headerLimit received bytes means the block cannot end
        // within the limit.
        return received.size() > headerLimit
                   ? std::variant<Incomplete, Head, FramingError>(FramingError::headerTooLong)
                   : Incomplete{};
    }
    // The block includes its terminator, so a terminator found past 8192 bytes gives badHeader
    // rather than headerTooLong.
    if (block.size() > headerLimit || !isAscii(block)) {
        return FramingError::badHeader;
    }
    Head head;
    head.length = block.size();
    std::string_view lines = received.substr(0, terminator);
    // The terminator is cut off, so the last line has no CR LF, find returns npos and the loop
    // ends there; "A\r\nB: 1\r\n\r\n" gives startLine "A" and one field "B: 1".
    for (bool first = true;; first = false) {
        const std::size_t end = lines.find(lineEnd);
        const std::string_view line = lines.substr(0, end);
        (first ? head.startLine : head.fields.emplace_back()) = line;
        if (end == std::string_view::npos) {
            return head;
        }
        lines.remove_prefix(end + lineEnd.size());
    }
}

std::variant<std::size_t, FramingError> contentLength(const Head& head) {
    // The start line counts too: a first line "Transfer-Encoding: chunked" is no status line.
    if (names(head.startLine, "transfer-encoding:")) {
        return FramingError::badLength;
    }
    std::optional<std::size_t> length;
    int lengths = 0;
    for (const std::string_view field : head.fields) {
        if (names(field, "transfer-encoding:")) {
            return FramingError::badLength;
        }
        if (names(field, "content-length:")) {
            ++lengths;
            // 15 is the length of "content-length:". A later field overwrites the value, but the
            // count still makes two identical lines fail.
            length = declaredLength(field.substr(15));
        }
    }
    // A line that names Content-Length but holds no valid number fails here too.
    if (lengths != 1 || !length) {
        return FramingError::badLength;
    }
    return *length;
}

BodyProgress bodyProgress(std::size_t headLength, std::size_t bodyLength, std::size_t received) {
    const std::size_t complete = headLength + bodyLength;
    // received counts the head bytes as well, so a 100-byte head with a 5-byte body completes at
    // exactly 105.
    if (received > complete) {
        return BodyProgress::extraData;
    }
    return received == complete ? BodyProgress::complete : BodyProgress::incomplete;
}

std::optional<RequestLine> readRequestLine(std::string_view line) {
    // Surrounding blanks, CR and LF included, are dropped before splitting.
    line = trimmed(line, " \t\v\f\r\n");
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    // Exactly two spaces are allowed; "GET  / HTTP/1.1" has three and is refused.
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    RequestLine request{line.substr(0, first), line.substr(first + 1, second - first - 1),
                        line.substr(second + 1)};
    if (!request.version.starts_with("HTTP/1.")) {
        return std::nullopt;
    }
    return request;
}

StatusLine readStatusLine(std::string_view line) {
    std::size_t tokens = 0;
    StatusLine status;
    // Runs of spaces are skipped and only two tokens are taken: "HTTP/1.1  200 OK" gives
    // "HTTP/1.1" and "200".
    for (std::size_t at = 0; at < line.size() && tokens < 2;) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) {
            (++tokens == 1 ? status.version : status.code) = line.substr(at, end - at);
        }
        at = end + 1;
    }
    // At most nine digits keeps the value below 1,000,000,000, within int.
    const bool digits = !status.code.empty() && status.code.size() <= 9 &&
                        std::all_of(status.code.begin(), status.code.end(),
                                    [](char c) { return c >= '0' && c <= '9'; });
    // A code with any non-digit leaves number at 0.
    for (const char c : digits ? status.code : std::string_view()) {
        status.number = status.number * 10 + (c - '0');
    }
    return status;
}

std::variant<Incomplete, Message, FramingError> readMessage(std::string_view received,
                                                            BareLineFeeds bareLineFeeds) {
    auto head = readHead(received, bareLineFeeds);
    if (auto* error = std::get_if<FramingError>(&head)) {
        return *error;
    }
    if (std::holds_alternative<Incomplete>(head)) {
        return Incomplete{};
    }
    Message message{std::move(std::get<Head>(head)), {}};
    const auto length = contentLength(message.head);
    if (const auto* error = std::get_if<FramingError>(&length)) {
        return *error;
    }
    const std::size_t bodyLength = std::get<std::size_t>(length);
    switch (bodyProgress(message.head.length, bodyLength, received.size())) {
    case BodyProgress::incomplete:
        return Incomplete{};
    case BodyProgress::extraData:
        return FramingError::extraData;
    case BodyProgress::complete:
        break;
    }
    // The body is the bytes after the head, exactly bodyLength of them, as completeness was
    // checked above.
    message.body = received.substr(message.head.length, bodyLength);
    return message;
}

} // namespace pellmora::http
