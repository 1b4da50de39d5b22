/*
 * Converts between bytes and RFC 4648 base32 text by streaming bits through a 32-bit buffer.
 * Encoding takes 5 bits per character, and decoding gathers 5 bits per character and emits each
 * whole byte. Decoding also checks spaces, padding and the character count against the lengths
 * encoding can produce.
 */
#include "passwords/Base32.h"

#include <cstdint>

namespace pellmora::passwords {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// The 5-bit value of one character in either case, or -1.
int valueOf(char character) {
    if (character >= 'a' && character <= 'z') {
        return character - 'a';
    }
    if (character >= 'A' && character <= 'Z') {
        return character - 'A';
    }
    if (character >= '2' && character <= '7') {
        return character - '2' + 26;
    }
    return -1;
}

// Lengths modulo 8 that a whole number of bytes encodes to (1, 3 and 6 are never written).
bool isEncodedLength(std::size_t characters) {
    // Byte counts map to character counts as 1→2, 2→4, 3→5, 4→7 and 5→8, so a remainder of 1, 3 or
    // 6 matches no whole number of bytes.
    const std::size_t rest = characters % 8;
    return rest != 1 && rest != 3 && rest != 6;
}

} // namespace

std::string base32Encode(ByteView bytes) {
    std::string text;
    // Five bits per character, rounded up: 1 byte needs (8 + 4) / 5 = 2 characters.
    text.reserve((bytes.size() * 8 + 4) / 5);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const std::uint8_t byte : bytes) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            text.push_back(alphabet[(buffer >> bits) & 0x1F]);
        }
    }
    // Leftover bits are shifted up and zero-filled. The byte 0xFF gives 31, then its low 3 bits
    // shifted by 2 give 28, so it encodes as "74".
    if (bits > 0) {
        text.push_back(alphabet[(buffer << (5 - bits)) & 0x1F]);
    }
    return text;
}

std::optional<crypto::SecretBytes> base32Decode(std::string_view text) {
    crypto::SecretBytes bytes;
    bytes.reserve(text.size() * 5 / 8);
    std::uint32_t buffer = 0;
    int bits = 0;
    std::size_t characters = 0;
    std::size_t padding = 0;
    for (const char character : text) {
        if (character == ' ') {
            continue;
        }
        if (character == '=') {
            ++padding;
            continue;
        }
        const int value = valueOf(character);
        if (value < 0 || padding > 0) { // nothing but spaces and "=" may follow the padding
            return std::nullopt;
        }
        ++characters;
        buffer = (buffer << 5) | static_cast<std::uint32_t>(value);
        bits += 5;
        // Once 8 bits are held, the top 8 form a byte. The older high bits stay in buffer and are
        // cut off by the uint8_t cast.
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    if (characters == 0 || !isEncodedLength(characters) ||
        (padding > 0 && (characters + padding) % 8 != 0) || padding >= 8) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace pellmora::passwords
