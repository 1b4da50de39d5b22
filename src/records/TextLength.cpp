/*
 * Counts UTF-16 code units by walking the UTF-8 text one sequence at a time. sequenceLength checks
 * the lead byte's range and every continuation byte. Anything malformed advances by a single byte
 * and counts 1.
 */
#include "records/TextLength.h"

namespace pellmora {

namespace {

// Number of bytes of a well-formed UTF-8 sequence starting at `i`, or 0.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        // Continuation bytes, 0xC0, 0xC1 and bytes from 0xF5 up cannot start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is malformed, so its lead counts 1 and the bytes
    // after it are checked on their own.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

} // namespace

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t length = sequenceLength(utf8, i);
        // Example: a 4-byte sequence adds 2 and skips 4 bytes, while a stray 0xFF adds 1 and skips
        // 1, so the loop always advances.
        units += length == 4 ? 2 : 1;
        i += length == 0 ? 1 : length;
    }
    return units;
}

} // namespace pellmora
