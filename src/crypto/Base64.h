#pragma once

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

// Strict reading of the same form: no white space, padding only at the end, length a
// multiple of four. Gives nothing for any other text.
std::optional<Bytes> base64Decode(std::string_view text);

} // namespace pellmora::crypto
