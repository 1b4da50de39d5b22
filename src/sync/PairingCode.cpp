/*
 * Turns pairing code text into a PairingCode and back. parse trims Unicode white space, checks the
 * prefix and a 4096-byte ceiling, and restores standard base64 with padding from the base64url
 * payload. It then decodes the payload, reads the JSON members and refuses a code of another
 * version, an unusable peer or an expiry outside the allowed window. text writes the same members
 * and reverses the alphabet change, so its output parses again while unexpired.
 */
#include "sync/PairingCode.h"

#include "crypto/Base64.h"
#include "records/Json.h"
#include "records/VaultError.h"
#include "sync/SyncPeer.h"
#include "text/Sentence.h"

#include <algorithm>
#include <chrono>

namespace pellmora {

namespace {

// Length in bytes of a Unicode white space or line break character at `i`, or 0.
std::size_t whiteSpaceAt(std::string_view text, std::size_t i) {
    // These multi-byte sequences are compared byte for byte with the text; whiteSpaceEndingAt
    // looks back at most three bytes, so that is the longest sequence it can trim from the end.
    static constexpr std::string_view wide[] = {
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
        "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
        "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
        "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    const char c = text[i];
    // The single-byte cases are space and the ASCII controls from tab to carriage return.
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
        return 1;
    }
    for (const std::string_view space : wide) {
        // substr stops at the text's end, so a sequence cut short by the end of the text does not
        // match.
        if (text.substr(i, space.size()) == space) {
            return space.size();
        }
    }
    return 0;
}

std::size_t whiteSpaceEndingAt(std::string_view text, std::size_t end) {
    // Tries lengths 1 to 3 and takes one only when a sequence starting that far back is exactly
    // that long, so it ends precisely at `end`; `length <= end` keeps the index from wrapping
    // below zero.
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        if (whiteSpaceAt(text, end - length) == length) {
            return length;
        }
    }
    return 0;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = whiteSpaceAt(text, 0);
        if (length == 0) {
            break;
        }
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        const std::size_t length = whiteSpaceEndingAt(text, text.size());
        if (length == 0) {
            break;
        }
        text.remove_suffix(length);
    }
    return text;
}

PairingCode readCode(const boost::json::value& value) {
    const json::ObjectReader reader(value, "pairing code");
    PairingCode code;
    code.version = reader.integer("version");
    code.host = reader.string("host");
    const std::int64_t port = reader.integer("port");
    // The check runs on the 64-bit value before narrowing, so 70000 is refused rather than
    // wrapping to 4464.
    if (port < 0 || port > 65535) {
        throw json::JsonError(QT_TRANSLATE_NOOP("pellmora::core",
                                                "The data couldn't be read because the \"port\" "
                                                "member of the pairing code is out of range."));
    }
    code.port = static_cast<std::uint16_t>(port);
    code.pairingID = reader.string("pairingID");
    code.key = reader.bytes("key");
    const boost::json::value& expires = reader.required("expires");
    if (!expires.is_number()) {
        throw json::JsonError(QT_TRANSLATE_NOOP("pellmora::core",
                                                "The data couldn't be read because the \"expires\" "
                                                "member of the pairing code is not a number."));
    }
    // Any JSON number is accepted, integer or fractional, and kept as a double.
    code.expires = expires.to_number<double>();
    return code;
}

bool acceptable(const PairingCode& code, double now) {
    // The expiry must be strictly after now and at most the lifetime ahead: with now at 1,000,000
    // ms, 1,660,000 passes and 1,660,001 fails.
    return code.version == 1 &&
           isValidPeer(code.host, code.port, code.pairingID, code.key.size()) &&
           code.expires > now && code.expires <= now + pairingCodeLifetime;
}

} // namespace

PairingCode PairingCode::parse(std::string_view text) {
    using namespace std::chrono;
    // Wall-clock milliseconds since the epoch, kept as a double to match `expires`.
    const double now = duration<double>(system_clock::now().time_since_epoch()).count() * 1000.0;
    return parse(text, now);
}

PairingCode PairingCode::parse(std::string_view text, double nowMilliseconds) {
    const std::string_view code = trimmed(text);
    if (!code.starts_with(pairingCodePrefix) || code.size() > 4096) {
        throw VaultError(QT_TRANSLATE_NOOP(
            "pellmora::core", "Paste the pairing code shown by your unlocked desktop app."));
    }
    std::string payload(code.substr(pairingCodePrefix.size()));
    std::replace(payload.begin(), payload.end(), '-', '+');
    std::replace(payload.begin(), payload.end(), '_', '/');
    // Restores the padding that text() strips: a 10-character payload gets two '=', a 12-character
    // one gets none.
    payload.append((4 - payload.size() % 4) % 4, '=');
    const std::optional<Bytes> decoded = crypto::base64Decode(payload);
    if (!decoded) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Invalid pairing code."));
    }
    // A JSON syntax or member error propagates as the JSON reader's error, not as a VaultError.
    PairingCode parsed = readCode(json::parse(asText(*decoded)));
    if (!acceptable(parsed, nowMilliseconds)) {
        throw VaultError(QT_TRANSLATE_NOOP(
            "pellmora::core",
            "The pairing code is invalid or expired. Generate a new code on your desktop."));
    }
    return parsed;
}

std::string PairingCode::text() const {
    const boost::json::object object{{"version", version},
                                     {"host", host},
                                     {"port", port},
                                     {"pairingID", pairingID},
                                     {"key", json::base64(key)},
                                     {"expires", static_cast<std::int64_t>(expires)}};
    std::string encoded = crypto::base64Encode(asBytes(json::write(object)));
    std::replace(encoded.begin(), encoded.end(), '+', '-');
    std::replace(encoded.begin(), encoded.end(), '/', '_');
    // Drops the trailing '=' padding, which parse adds back from the length.
    encoded.erase(encoded.find_last_not_of('=') + 1);
    return std::string(pairingCodePrefix) + encoded;
}

} // namespace pellmora
