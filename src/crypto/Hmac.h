#pragma once

#include "crypto/Bytes.h"

#include <array>

namespace pellmora::crypto {

using HmacSha256Tag = std::array<std::uint8_t, 32>;

// HMAC-SHA256 (RFC 2104) of `message` under `key`. Throws CryptoError.
HmacSha256Tag hmacSha256(ByteView key, ByteView message);

// True when `tag` is the HMAC-SHA256 of `message` under `key`. The comparison takes the
// same time wherever the bytes differ; a tag of another length is simply wrong.
bool verifyHmacSha256(ByteView key, ByteView message, ByteView tag);

// The hashes an HMAC can be built on here; one-time codes name any of them.
enum class HmacDigest { sha1, sha256, sha512 };

// HMAC (RFC 2104) of `message` under `key` with the chosen hash: 20, 32 or 64 bytes.
// Throws CryptoError.
Bytes hmac(HmacDigest digest, ByteView key, ByteView message);

} // namespace pellmora::crypto
