#pragma once

#include "crypto/Bytes.h"

#include <cstdint>
#include <string_view>

namespace pellmora::crypto {

// PBKDF2 (RFC 8018) with HMAC-SHA256; fills `output` completely. Throws CryptoError.
void pbkdf2HmacSha256(std::string_view password, ByteView salt, std::uint32_t rounds,
                      std::span<std::uint8_t> output);

} // namespace pellmora::crypto
