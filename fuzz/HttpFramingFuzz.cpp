// Feeds arbitrary bytes to the HTTP framing both sync peers read with: every input must end
// in a verdict, and a complete message must lie within the bytes and the limits.
#include "sync/HttpFraming.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pellmora;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = http::readMessage(bytes);
    if (const auto* message = std::get_if<http::Message>(&read)) {
        const bool within = message->head.length <= http::headerLimit &&
                            message->body.size() <= http::bodyLimit &&
                            message->head.length + message->body.size() == size;
        if (!within) {
            std::abort();
        }
        (void)http::readRequestLine(message->head.startLine);
        (void)http::readStatusLine(message->head.startLine);
    }
    return 0;
}
