/*
 * Produces secure random bytes and version-4 UUIDs. fillSecurely turns any generator failure into
 * the one VaultError.
 */
#include "vault/Random.h"

#include "crypto/CryptoError.h"
#include "crypto/SecureRandom.h"
#include "vault/VaultError.h"

#include <array>

namespace pellmora {

namespace {

void fillSecurely(std::span<std::uint8_t> buffer) {
    try {
        crypto::fillRandom(buffer);
    } catch (const crypto::CryptoError&) {
        throw VaultError("Secure random generation failed.");
    }
}

} // namespace

Bytes secureRandomBytes(std::size_t count) {
    Bytes bytes(count);
    fillSecurely(bytes);
    return bytes;
}

std::string randomUUID(LetterCase letters) {
    std::array<std::uint8_t, 16> bytes{};
    fillSecurely(bytes);
    // Byte 6's high nibble becomes 4 and byte 8's top two bits become 10, so the third group
    // starts with 4 and the fourth with 8, 9, A or B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    const char* digits = letters == LetterCase::upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, 36
        // characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    return text;
}

} // namespace pellmora
