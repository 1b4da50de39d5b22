/*
 * Declares SHA-256 over a byte view, returning its 32-byte digest.
 */
#pragma once

#include "crypto/Bytes.h"

#include <array>
#include <cstdint>

namespace pellmora::crypto {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(ByteView data);

} // namespace pellmora::crypto
