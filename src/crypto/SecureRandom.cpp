/*
 * Takes all randomness from OpenSSL's RAND_bytes. fillRandom fills any buffer, randomBytes sizes a
 * buffer and fills it, and randomUUID fills 16 bytes, fixes the version and variant bits, and
 * prints them as hex.
 */
#include "crypto/SecureRandom.h"

#include "crypto/CryptoError.h"
#include "text/Sentence.h"

#include <array>
#include <climits>
#include <openssl/rand.h>

namespace pellmora::crypto {

// The sentence reaches the user unchanged through the layers above.
void fillRandom(std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        // RAND_bytes takes an int length, so buffers larger than INT_MAX are filled in several
        // pieces.
        const std::size_t chunk = std::min<std::size_t>(buffer.size() - done, INT_MAX);
        if (RAND_bytes(buffer.data() + done, static_cast<int>(chunk)) != 1) {
            throw CryptoError(
                QT_TRANSLATE_NOOP("pellmora::core", "Secure random generation failed."));
        }
        done += chunk;
    }
}

Bytes randomBytes(std::size_t count) {
    Bytes bytes(count);
    fillRandom(bytes);
    return bytes;
}

std::string randomUUID(LetterCase letters) {
    std::array<std::uint8_t, 16> bytes{};
    fillRandom(bytes);
    // For example, 0xA7 becomes 0x47 here, and 0xFF at byte 8 becomes 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    const char* digits = letters == LetterCase::upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give 8-4-4-4-12 digits, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    return text;
}

} // namespace pellmora::crypto
