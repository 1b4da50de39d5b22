#pragma once

#include "crypto/Bytes.h"

#include <cstdint>
#include <string_view>

namespace pellmora::crypto {

// PBKDF2 (RFC 8018) with HMAC-SHA256; fills `output` completely. Uses the x86 SHA
// extensions when the CPU has them, OpenSSL otherwise. Throws CryptoError.
void pbkdf2HmacSha256(std::string_view password, ByteView salt, std::uint32_t rounds,
                      std::span<std::uint8_t> output);

// OpenSSL's PKCS5_PBKDF2_HMAC: the fallback, and the reference the fast path must equal.
void pbkdf2HmacSha256Portable(std::string_view password, ByteView salt, std::uint32_t rounds,
                              std::span<std::uint8_t> output);

// The HMAC inner and outer states computed once, then two SHA-256 compressions per round
// on the SHA extensions, with no allocation. Returns false, writing nothing, when the CPU
// lacks the extensions.
bool pbkdf2HmacSha256Accelerated(std::string_view password, ByteView salt, std::uint32_t rounds,
                                 std::span<std::uint8_t> output);

bool cpuHasShaExtensions();

// Makes pbkdf2HmacSha256 take the OpenSSL path even where the extensions exist, so the
// fallback can be exercised on any machine.
void forcePortablePbkdf2(bool force);

} // namespace pellmora::crypto
