#pragma once

#include "crypto/Bytes.h"

namespace pellmora::crypto {

// Fills the buffer from the system's cryptographically secure generator; throws
// CryptoError when the generator fails.
void fillRandom(std::span<std::uint8_t> buffer);

} // namespace pellmora::crypto
