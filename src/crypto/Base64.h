#pragma once

#include "crypto/ByteSink.h"
#include "crypto/Bytes.h"

#include <optional>
#include <string>

namespace pellmora::crypto {

// Standard base64 (RFC 4648 alphabet) with "=" padding and no line breaks.
std::string base64Encode(ByteView bytes);

// The length of the encoding of `size` bytes.
constexpr std::size_t base64Length(std::size_t size) {
    return 4 * ((size + 2) / 3);
}

// Writes the encoding into `out`, which has room for base64Length(bytes.size()) characters
// and one more (OpenSSL ends the text with a NUL). For writers that place megabytes of
// Base64 straight into a larger text.
void base64EncodeInto(ByteView bytes, char* out);

// The same encoding of bytes that arrive in pieces, handed on to `next` as text in blocks:
// the one or two bytes a piece leaves over a multiple of three wait for the next piece, and
// finish() encodes the last of them with their padding. The text is base64Encode's.
class Base64Sink final : public ByteSink {
public:
    explicit Base64Sink(ByteSink& next);
    using ByteSink::write;
    void write(ByteView piece) override;
    // Encodes what is left. Nothing may be written after it.
    void finish();

private:
    void encode(ByteView whole); // a multiple of three bytes, or the last bytes

    ByteSink& next_;
    std::uint8_t left_[2] = {};
    std::size_t leftCount_ = 0;
    std::string text_;
};

// Strict reading of the same form: no white space, padding only at the end, length a
// multiple of four. Gives nothing for any other text.
std::optional<Bytes> base64Decode(std::string_view text);

} // namespace pellmora::crypto
