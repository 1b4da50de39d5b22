#pragma once

#include "crypto/Bytes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pellmora {

// The one-time code the desktop shows: where it listens, which pairing offer it is, the key
// that protects the pairing request, and until when it is valid.
struct PairingCode {
    std::int64_t version = 1;
    std::string host;
    std::uint16_t port = 0;
    std::string pairingID;
    Bytes key;
    double expires = 0; // milliseconds since 1970-01-01T00:00:00Z

    // "KTXPAIR1." followed by base64url JSON. Fails with a VaultError, or with the JSON
    // reader's error when the JSON inside cannot be read.
    static PairingCode parse(std::string_view text);
    // The same against a given clock, in milliseconds since 1970.
    static PairingCode parse(std::string_view text, double nowMilliseconds);

    // The text form, as the desktop peer prints it: base64url without padding, the expiry
    // in whole milliseconds.
    std::string text() const;

    bool operator==(const PairingCode&) const = default;
};

inline constexpr std::string_view pairingCodePrefix = "KTXPAIR1.";
// The longest a code may live: eleven minutes.
inline constexpr double pairingCodeLifetime = 660000;

} // namespace pellmora
