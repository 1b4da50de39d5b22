/*
 * Converts between hex text and byte values for tests: fromHex reads two digits at a time, and
 * toHex writes two lowercase digits for each byte.
 */
#pragma once

#include "crypto/Bytes.h"

#include <string>

namespace pellmora::testing {

// A trailing odd digit is dropped, so "abc" gives the single byte 0xab.
inline Bytes fromHex(std::string_view hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

template <class Range> std::string toHex(const Range& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const auto byte : bytes) {
        hex.push_back(digits[static_cast<std::uint8_t>(byte) >> 4]);
        hex.push_back(digits[static_cast<std::uint8_t>(byte) & 0x0F]);
    }
    return hex;
}

} // namespace pellmora::testing
