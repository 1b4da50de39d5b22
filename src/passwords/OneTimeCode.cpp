/*
 * Computes time-based one-time codes. The time becomes a period number, which is passed to HMAC
 * with the key's secret as an 8-byte big-endian counter. Dynamic truncation then turns the tag
 * into a decimal code. secondsLeft uses the same period number to say how long the current code
 * lasts.
 */
#include "passwords/OneTimeCode.h"

#include "records/VaultError.h"

#include <array>

namespace pellmora::passwords {

namespace {

void checkPeriod(int period) {
    if (period < 1 || period > longestPeriod) {
        throw VaultError(badPeriodMessage);
    }
}

// The number of the period that holds `unixSeconds` (RFC 6238's T with T0 = 0), rounded
// down also for times before 1970.
std::int64_t periodNumber(std::int64_t unixSeconds, int period) {
    const std::int64_t quotient = unixSeconds / period;
    // Division truncates toward zero, so for -1 with period 30 the quotient 0 and remainder -1
    // become period -1.
    return unixSeconds % period < 0 ? quotient - 1 : quotient;
}

std::uint32_t powerOfTen(int digits) {
    std::uint32_t power = 1;
    for (int i = 0; i < digits; ++i) {
        power *= 10;
    }
    return power;
}

} // namespace

std::string oneTimeCode(const OneTimeCodeKey& key, std::int64_t unixSeconds) {
    checkPeriod(key.period);
    if (key.digits != 6 && key.digits != 8) {
        throw VaultError(badDigitsMessage);
    }
    // RFC 4226: the counter as 8 bytes, most significant first.
    const auto counter = static_cast<std::uint64_t>(periodNumber(unixSeconds, key.period));
    std::array<std::uint8_t, 8> message{};
    for (std::size_t i = 0; i < message.size(); ++i) {
        message[i] = static_cast<std::uint8_t>(counter >> (56 - 8 * i));
    }
    Bytes tag = crypto::hmac(key.algorithm, key.secret, message);
    // Dynamic truncation: 31 bits from the offset the last byte's low nibble names.
    const std::size_t offset = tag.back() & 0x0F;
    const std::uint32_t value = (std::uint32_t{tag[offset]} & 0x7F) << 24 |
                                std::uint32_t{tag[offset + 1]} << 16 |
                                std::uint32_t{tag[offset + 2]} << 8 | tag[offset + 3];
    // The tag is wiped as soon as its 31 bits are taken.
    crypto::wipe(tag.data(), tag.size());
    std::string code = std::to_string(value % powerOfTen(key.digits));
    // Left-pads with zeros: 1234 under 6 digits becomes "001234".
    code.insert(0, static_cast<std::size_t>(key.digits) - code.size(), '0');
    return code;
}

int secondsLeft(const OneTimeCodeKey& key, std::int64_t unixSeconds) {
    checkPeriod(key.period);
    const std::int64_t start = periodNumber(unixSeconds, key.period) * key.period;
    // At 59 with period 30, the period starts at 30, leaving 1 second. At 60 a new period starts,
    // leaving the full 30.
    return static_cast<int>(start + key.period - unixSeconds);
}

std::string groupedForReading(std::string_view code) {
    // An odd length puts the extra digit in the second half: "1234567" becomes "123 4567".
    const std::size_t half = code.size() / 2;
    std::string grouped(code.substr(0, half));
    grouped += ' ';
    grouped += code.substr(half);
    return grouped;
}

} // namespace pellmora::passwords
