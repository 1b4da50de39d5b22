#pragma once

#include "crypto/Bytes.h"

#include <optional>
#include <string>

namespace pellmora::crypto {

// Standard base64 (RFC 4648 alphabet) with "=" padding and no line breaks.
std::string base64Encode(ByteView bytes);

// Strict reading of the same form: no white space, padding only at the end, length a
// multiple of four. Gives nothing for any other text.
std::optional<Bytes> base64Decode(std::string_view text);

} // namespace pellmora::crypto
