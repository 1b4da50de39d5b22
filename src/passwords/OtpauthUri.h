#pragma once

#include "passwords/OneTimeCode.h"
#include "text/Sentence.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// otpauth addresses, the form in which sites hand out one-time code keys and in which a
// login's notes keep them, one per line:
//   otpauth://totp/ISSUER:ACCOUNT?secret=BASE32&issuer=ISSUER&algorithm=SHA1&digits=6&period=30
// Only time-based codes are read. Anything this app cannot compute exactly is refused with a
// reason, so a screen shows the line as malformed instead of a wrong code.
namespace pellmora::passwords {

inline constexpr const char* notOtpauthMessage =
    QT_TRANSLATE_NOOP("pellmora::core", "This is not an otpauth:// address.");
inline constexpr const char* counterBasedMessage = QT_TRANSLATE_NOOP(
    "pellmora::core",
    "Counter-based (hotp) one-time codes are not supported, only time-based (totp) ones.");
inline constexpr const char* unknownTypeMessage =
    QT_TRANSLATE_NOOP("pellmora::core", "Only time-based (totp) one-time codes are supported.");
inline constexpr const char* controlCharacterMessage = QT_TRANSLATE_NOOP(
    "pellmora::core", "The otpauth address holds a line break or another control character.");
inline constexpr const char* brokenEscapeMessage =
    QT_TRANSLATE_NOOP("pellmora::core", "The otpauth address has a broken percent escape.");
inline constexpr const char* noSecretMessage =
    QT_TRANSLATE_NOOP("pellmora::core", "The otpauth address has no secret.");
inline constexpr const char* badSecretMessage =
    QT_TRANSLATE_NOOP("pellmora::core", "The otpauth address's secret is not base32.");
inline constexpr const char* badAlgorithmMessage = QT_TRANSLATE_NOOP(
    "pellmora::core", "The otpauth address's algorithm must be SHA1, SHA256 or SHA512.");
inline constexpr const char* notBase32SecretMessage = QT_TRANSLATE_NOOP(
    "pellmora::core", "The secret is not base32 (the letters A to Z and the digits 2 to 7).");
inline constexpr const char* notUriOrSecretMessage =
    QT_TRANSLATE_NOOP("pellmora::core", "Enter an otpauth:// address or a base32 secret.");

// The key of an otpauth address. The scheme, "totp" and the parameter names are read in
// either case; the label and the values are percent-decoded ("+" in a value is a space);
// `algorithm` (SHA1, SHA256, SHA512), `digits` (6 or 8) and `period` (1 to 86,400 seconds)
// default to SHA1, 6 and 30. Fails with a VaultError whose sentence says what is wrong: not
// an otpauth address, a counter-based (hotp) address, a broken percent escape, a missing or
// invalid secret, an invalid value, a parameter named twice, or a parameter this app does not
// know (it might change the codes, as Steam's `encoder` does).
OneTimeCodeKey parseOtpauthUri(std::string_view uri);

// The address of a key: label "ISSUER:ACCOUNT" (or just one of them), the secret in base32
// without padding, the issuer parameter when there is an issuer, and `algorithm`, `digits`
// and `period` only where they differ from the defaults. Reading it gives the key back.
std::string otpauthUri(const OneTimeCodeKey& key);

// The address of a bare base32 secret (as base32Decode reads it) with the defaults: SHA1, 6
// digits, 30 seconds. Fails with a VaultError when the secret is not base32.
std::string otpauthUriFromSecret(std::string_view secret, std::string_view issuer,
                                 std::string_view account);

// What the user gave to add a one-time code to a login: an otpauth address (checked, returned
// without surrounding white space) or a bare base32 secret (made into an address with the
// login's title as issuer and its user name as account). Fails with a VaultError.
std::string otpauthUriFromInput(std::string_view input, std::string_view issuer,
                                std::string_view account);

// One otpauth line of a login's notes: its text and its key, or why it has none.
struct OneTimeCodeLine {
    std::string uri;
    std::optional<OneTimeCodeKey> key;
    std::string problem;     // the reading's English sentence when `key` is absent
    text::Sentence sentence; // the same, as the catalogues' key and its parts
};

// Every line of `notes` that starts with "otpauth://" (in any case, after spaces and tabs),
// in order, each read with parseOtpauthUri. Lines end at LF, CR LF or CR.
std::vector<OneTimeCodeLine> oneTimeCodeLines(std::string_view notes);

} // namespace pellmora::passwords
