// Feeds arbitrary bytes to the HTTP framing both sync peers read with: every input must end
// in a verdict, and a complete message must lie within the bytes and the limits, in both
// readings of a bare line feed.
#include "sync/HttpFraming.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// A complete message must lie within the bytes and the limits.
void check(std::string_view bytes, pellmora::http::BareLineFeeds bareLineFeeds) {
    using namespace pellmora;
    const auto read = http::readMessage(bytes, bareLineFeeds);
    if (const auto* message = std::get_if<http::Message>(&read)) {
        const bool within = message->head.length <= http::headerLimit &&
                            message->body.size() <= http::bodyLimit &&
                            message->head.length + message->body.size() == bytes.size();
        if (!within) {
            std::abort();
        }
        (void)http::readRequestLine(message->head.startLine);
        (void)http::readStatusLine(message->head.startLine);
    }
}

} // namespace

// Both readings: the desktop peer's, which refuses a bare line feed, and the application's.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes, pellmora::http::BareLineFeeds::refused);
    check(bytes, pellmora::http::BareLineFeeds::ordinary);
    return 0;
}
