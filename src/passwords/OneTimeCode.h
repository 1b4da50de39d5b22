#pragma once

#include "crypto/Hmac.h"
#include "crypto/Wipe.h"
#include "text/Sentence.h"

#include <cstdint>
#include <string>
#include <string_view>

// Time-based one-time codes (RFC 6238 over RFC 4226): what a login's otpauth line holds,
// and the code it gives at a moment.
namespace pellmora::passwords {

// Everything needed to show and compute one login's codes.
struct OneTimeCodeKey {
    std::string issuer;  // the service, as the address names it; may be empty
    std::string account; // the account at that service; may be empty
    crypto::SecretBytes secret;
    crypto::HmacDigest algorithm = crypto::HmacDigest::sha1;
    int digits = 6;  // 6 or 8
    int period = 30; // seconds each code lasts
};

inline constexpr int longestPeriod = 86'400; // one day

inline constexpr const char* badDigitsMessage =
    QT_TRANSLATE_NOOP("pellmora::core", "One-time codes must have 6 or 8 digits.");
inline constexpr const char* badPeriodMessage = QT_TRANSLATE_NOOP(
    "pellmora::core", "A one-time code's period must be from 1 to 86,400 seconds.");

// The code for the time `unixSeconds` (seconds since 1970, UTC): `digits` decimal digits,
// with leading zeros. Throws a VaultError for a key with other digits or period than an
// otpauth address may name, and CryptoError when the HMAC fails.
std::string oneTimeCode(const OneTimeCodeKey& key, std::int64_t unixSeconds);

// Seconds until the code of `unixSeconds` is replaced, from `period` down to 1. Throws a
// VaultError for a period out of range.
int secondsLeft(const OneTimeCodeKey& key, std::int64_t unixSeconds);

// The code in two halves for reading aloud or typing: "123 456", "1234 5678".
std::string groupedForReading(std::string_view code);

} // namespace pellmora::passwords
