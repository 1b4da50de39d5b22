/*
 * Reads and writes otpauth addresses of time-based codes. parseOtpauthUri trims the text and
 * checks the scheme, control characters and type. It then percent-decodes the label, gathers the
 * query through parameters, splits the label into issuer and account, and decodes the secret and
 * optional settings into a OneTimeCodeKey, throwing a VaultError at the first problem. otpauthUri
 * writes a key back, naming only settings that differ from the defaults. The remaining helpers
 * build an address from a bare secret, check a pasted one, or find and parse each otpauth line of
 * a login's notes.
 */
#include "passwords/OtpauthUri.h"

#include "passwords/Base32.h"
#include "records/VaultError.h"
#include "text/Sentence.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace pellmora::passwords {

namespace {

constexpr std::string_view scheme = "otpauth://";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Only ASCII A–Z are folded, and ranges::equal also requires equal lengths, so "TOTP" matches
    // "totp" but not "totpx".
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

bool startsIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// All-space text gives an empty view; otherwise both ends are cut at the first and last non-space
// character.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

enum class Plus { literal, space };

// RFC 3986 percent-decoding; in query values "+" also stands for a space, as forms write it.
std::string percentDecoded(std::string_view text, Plus plus) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both hex digits must lie inside the text, so "%4" at the end or "%zz" anywhere
            // throws instead of copying the percent sign.
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0) {
                throw VaultError(brokenEscapeMessage);
            }
            // "%3A" gives 3 * 16 + 10 = 58, a colon.
            decoded.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (text[i] == '+' && plus == Plus::space) {
            decoded.push_back(' ');
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

// Everything but RFC 3986's unreserved characters as %XX.
std::string percentEncoded(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Letters, digits and - . _ ~ pass through; every other byte, UTF-8 ones included, becomes
        // %XX in upper-case hex. So "a b" becomes "a%20b" and ":" becomes "%3A".
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(digits[byte >> 4]);
            encoded.push_back(digits[byte & 0x0F]);
        }
    }
    return encoded;
}

std::string quoted(std::string_view name) {
    return "“" + std::string(name) + "”";
}

crypto::HmacDigest algorithmNamed(std::string_view name) {
    if (equalsIgnoringCase(name, "SHA1")) {
        return crypto::HmacDigest::sha1;
    }
    if (equalsIgnoringCase(name, "SHA256")) {
        return crypto::HmacDigest::sha256;
    }
    if (equalsIgnoringCase(name, "SHA512")) {
        return crypto::HmacDigest::sha512;
    }
    throw VaultError(badAlgorithmMessage);
}

int digitsNamed(std::string_view text) {
    // Only the exact texts "6" and "8" are taken; "06" and " 6" are refused.
    if (text == "6" || text == "8") {
        return text[0] - '0';
    }
    throw VaultError(badDigitsMessage);
}

int periodNamed(std::string_view text) {
    int period = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), period);
    // The first-character check refuses a sign, from_chars reports overflow, and the end check
    // refuses trailing text such as "30s".
    if (text.empty() || text[0] < '0' || text[0] > '9' || error != std::errc{} ||
        end != text.data() + text.size() || period < 1 || period > longestPeriod) {
        throw VaultError(badPeriodMessage);
    }
    return period;
}

std::string_view algorithmName(crypto::HmacDigest algorithm) {
    switch (algorithm) {
    case crypto::HmacDigest::sha1:
        return "SHA1";
    case crypto::HmacDigest::sha256:
        return "SHA256";
    case crypto::HmacDigest::sha512:
        return "SHA512";
    }
    return "SHA1";
}

// The query's parameters by lower-case name, each value decoded; a name given twice or
// unknown here is refused, since it could change what the codes are.
std::map<std::string, std::string> parameters(std::string_view query) {
    static constexpr std::string_view known[] = {"secret", "issuer", "algorithm", "digits",
                                                 "period"};
    std::map<std::string, std::string> found;
    while (!query.empty()) {
        // A pair runs to the next '&' or to the end; the remainder skips that '&'.
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, end);
        query.remove_prefix(std::min(end + 1, query.size()));
        if (pair.empty()) {
            continue; // "&&" or a trailing "&"
        }
        const std::size_t equals = std::min(pair.find('='), pair.size());
        // Names are decoded and then folded to lower case, so "Secret" and "SECRET" count as one
        // name, and a second copy is refused below.
        std::string name = percentDecoded(pair.substr(0, equals), Plus::space);
        std::ranges::transform(name, name.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        });
        if (std::ranges::find(known, name) == std::end(known)) {
            throw VaultError(QT_TRANSLATE_NOOP("pellmora::core",
                                               "The otpauth address has a parameter this app does "
                                               "not know: %1."),
                             {quoted(name)});
        }
        // A pair with no '=' gives an empty value, which then counts as present.
        std::string value =
            percentDecoded(pair.substr(std::min(equals + 1, pair.size())), Plus::space);
        if (!found.emplace(name, std::move(value)).second) {
            throw VaultError(
                QT_TRANSLATE_NOOP("pellmora::core", "The otpauth address names %1 twice."),
                {quoted(name)});
        }
    }
    return found;
}

} // namespace

OneTimeCodeKey parseOtpauthUri(std::string_view uri) {
    // Surrounding spaces and line breaks go first, so a line copied with its newline still parses.
    uri = trimmed(uri);
    if (!startsIgnoringCase(uri, scheme)) {
        throw VaultError(notOtpauthMessage);
    }
    if (std::ranges::any_of(uri, [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; })) {
        throw VaultError(controlCharacterMessage);
    }
    std::string_view rest = uri.substr(scheme.size());
    const std::size_t typeEnd = std::min(rest.find_first_of("/?"), rest.size());
    const std::string_view type = rest.substr(0, typeEnd);
    if (equalsIgnoringCase(type, "hotp")) {
        throw VaultError(counterBasedMessage);
    }
    if (!equalsIgnoringCase(type, "totp")) {
        throw VaultError(unknownTypeMessage);
    }
    rest.remove_prefix(typeEnd);
    if (!rest.empty() && rest[0] == '/') {
        rest.remove_prefix(1);
    }
    const std::size_t queryStart = std::min(rest.find('?'), rest.size());
    // In the label '+' stays literal; only query names and values read it as a space.
    const std::string label = percentDecoded(rest.substr(0, queryStart), Plus::literal);
    std::map<std::string, std::string> values =
        parameters(rest.substr(std::min(queryStart + 1, rest.size())));

    OneTimeCodeKey key;
    const auto issuer = values.find("issuer");
    // The label is split after the issuer parameter and its colon. Issuer "A:B" with label
    // "A:B:alice" gives account "alice", where splitting at the first colon would give "B:alice".
    if (issuer != values.end() && label.starts_with(issuer->second + ":")) {
        // The issuer itself may hold a colon; the parameter says where it ends.
        key.issuer = issuer->second;
        key.account = trimmed(std::string_view(label).substr(issuer->second.size() + 1));
    } else if (const std::size_t colon = label.find(':'); colon != std::string::npos) {
        key.issuer = label.substr(0, colon);
        key.account = trimmed(std::string_view(label).substr(colon + 1));
    } else {
        key.account = label;
    }
    // The parameter, when given, replaces any issuer taken from the label.
    if (issuer != values.end()) {
        key.issuer = issuer->second;
    }
    const auto secret = values.find("secret");
    // A secret of nothing but spaces counts as missing.
    if (secret == values.end() || trimmed(secret->second).empty()) {
        throw VaultError(noSecretMessage);
    }
    std::optional<crypto::SecretBytes> bytes = base32Decode(secret->second);
    // The decoded text is wiped as soon as its bytes are taken, before the check that may throw.
    crypto::wipe(secret->second);
    if (!bytes) {
        throw VaultError(badSecretMessage);
    }
    key.secret = std::move(*bytes);
    // Settings left out keep the key's defaults: SHA1, 6 digits and 30 seconds.
    if (const auto algorithm = values.find("algorithm"); algorithm != values.end()) {
        key.algorithm = algorithmNamed(algorithm->second);
    }
    if (const auto digits = values.find("digits"); digits != values.end()) {
        key.digits = digitsNamed(digits->second);
    }
    if (const auto period = values.find("period"); period != values.end()) {
        key.period = periodNamed(period->second);
    }
    return key;
}

std::string otpauthUri(const OneTimeCodeKey& key) {
    std::string label = percentEncoded(key.issuer);
    // The colon goes only between two non-empty parts, so a key with only an account gives that
    // account alone as the label.
    if (!key.issuer.empty() && !key.account.empty()) {
        label += ':';
    }
    label += percentEncoded(key.account);
    std::string uri = std::string(scheme) + "totp/" + label + "?secret=" + base32Encode(key.secret);
    if (!key.issuer.empty()) {
        uri += "&issuer=" + percentEncoded(key.issuer);
    }
    // Settings equal to the defaults parseOtpauthUri assumes are left out, so parsing the result
    // gives back the same settings.
    if (key.algorithm != crypto::HmacDigest::sha1) {
        uri += "&algorithm=" + std::string(algorithmName(key.algorithm));
    }
    if (key.digits != 6) {
        uri += "&digits=" + std::to_string(key.digits);
    }
    if (key.period != 30) {
        uri += "&period=" + std::to_string(key.period);
    }
    return uri;
}

std::string otpauthUriFromSecret(std::string_view secret, std::string_view issuer,
                                 std::string_view account) {
    // Spaces and lower case are accepted here, and base32Encode writes the secret back upper case
    // without spaces.
    std::optional<crypto::SecretBytes> bytes = base32Decode(secret);
    if (!bytes) {
        throw VaultError(notBase32SecretMessage);
    }
    OneTimeCodeKey key;
    key.issuer = issuer;
    key.account = account;
    key.secret = std::move(*bytes);
    return otpauthUri(key);
}

std::string otpauthUriFromInput(std::string_view input, std::string_view issuer,
                                std::string_view account) {
    input = trimmed(input);
    // A pasted address is parsed only to check it, then returned trimmed but otherwise as written,
    // so its label and parameters are kept unchanged.
    if (startsIgnoringCase(input, "otpauth:")) {
        parseOtpauthUri(input); // refuses what could not give the right codes
        return std::string(input);
    }
    if (!base32Decode(input)) {
        throw VaultError(notUriOrSecretMessage);
    }
    return otpauthUriFromSecret(input, issuer, account);
}

std::vector<OneTimeCodeLine> oneTimeCodeLines(std::string_view notes) {
    std::vector<OneTimeCodeLine> lines;
    while (!notes.empty()) {
        // Lines end at CR, LF or CRLF; a CRLF pair is stepped over as one break.
        const std::size_t end = std::min(notes.find_first_of("\r\n"), notes.size());
        const std::string_view line = trimmed(notes.substr(0, end));
        std::size_t next = end;
        if (next < notes.size()) {
            next += notes.substr(next, 2) == "\r\n" ? 2 : 1;
        }
        notes.remove_prefix(next);
        // Only lines starting with "otpauth:", in any case, are collected; other lines of the
        // notes are skipped.
        if (!startsIgnoringCase(line, "otpauth:")) {
            continue;
        }
        OneTimeCodeLine found{std::string(line), std::nullopt, {}, {}};
        // A line that fails to parse is still returned, with the error's message and sentence in
        // place of a key, so the caller can show why it gives no codes.
        try {
            found.key = parseOtpauthUri(line);
        } catch (const VaultError& error) {
            found.problem = error.message;
            found.sentence = error.sentence();
        }
        lines.push_back(std::move(found));
    }
    return lines;
}

} // namespace pellmora::passwords
