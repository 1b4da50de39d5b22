#pragma once

#include "crypto/Bytes.h"
#include "crypto/Wipe.h"

#include <cstddef>

namespace pellmora::crypto {

// HKDF (RFC 5869) with SHA-256: extract with `salt` (empty means HashLen zero bytes), then
// expand with `info` to `length` bytes (at most 255 * 32). Throws CryptoError.
SecretBytes hkdfSha256(ByteView key, ByteView salt, ByteView info, std::size_t length);

} // namespace pellmora::crypto
