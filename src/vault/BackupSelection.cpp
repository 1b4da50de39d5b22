/*
 * Turns a chosen backup location into a BackupSelection that holds the file's bytes, its name, a
 * random upper-case id and, when the bytes decode, the parsed envelope. localPathOf reduces a
 * local file: URL or a plain path to a filesystem path, rejecting other hosts and schemes. read
 * then opens that path once, checks it and hands the bytes to decoded. decoded requires a
 * decodable envelope and throws otherwise, while the two-argument constructor accepts undecodable
 * bytes and only records that they are not a company backup.
 */
#include "vault/BackupSelection.h"

#include "crypto/SecureRandom.h"
#include "files/ReadableFile.h"
#include "records/VaultError.h"
#include "text/Sentence.h"
#include "vault/VaultCrypto.h"

#include <filesystem>

namespace pellmora {

namespace {

// Returns the value of one hexadecimal digit in either case, or -1 for any other character.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Percent-decodes a URL path; empty when an escape is malformed or decodes to NUL.
std::string percentDecoded(std::string_view path) {
    std::string decoded;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            decoded.push_back(path[i]);
            continue;
        }
        // Both digits must exist; for "%4" at the end the check fails and the path is rejected.
        const int high = i + 2 < path.size() ? hexValue(path[i + 1]) : -1;
        const int low = i + 2 < path.size() ? hexValue(path[i + 2]) : -1;
        // For example, "/a%20b" decodes to "/a b", while "/a%zz" gives an empty result.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            return {};
        }
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

// "scheme:" as RFC 3986 defines it: a letter, then letters, digits, "+", "-" or ".".
bool hasScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(address[0]))) {
        return false;
    }
    for (std::size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

bool startsWithCaseless(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only the text is lowercased, so `prefix` must be given in lowercase.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string localPathOf(std::string_view address) {
    if (startsWithCaseless(address, "file:")) {
        std::string_view rest = address.substr(5);
        if (rest.starts_with("//")) {
            rest.remove_prefix(2);
            const std::size_t slash = rest.find('/');
            const std::string_view host = rest.substr(0, slash);
            // Any host other than an empty one or localhost names another machine, and a host with
            // no path has nothing to open; both give an empty result.
            if (slash == std::string_view::npos || !(host.empty() || host == "localhost")) {
                return {};
            }
            rest.remove_prefix(slash);
        }
        // The query and fragment are dropped before decoding; a relative rest, as in "file:notes",
        // gives an empty result.
        const std::size_t end = rest.find_first_of("?#");
        return rest.starts_with('/') ? percentDecoded(rest.substr(0, end)) : std::string();
    }
    // Any other address with a scheme, such as an https one, is refused; a plain path is returned
    // as is, without percent-decoding.
    if (address.empty() || hasScheme(address)) {
        return {};
    }
    return std::string(address);
}

BackupSelection::BackupSelection(Bytes data, std::string filename)
    : id(crypto::randomUUID(crypto::LetterCase::upper))
    , data(std::move(data))
    , filename(std::move(filename)) {
    try {
        envelope_ = std::make_shared<const EncryptedVault>(VaultCrypto::decode(this->data, true));
        company_ = envelope_->format == companyBackupFormat;
    } catch (const std::exception&) {
        company_ = false;
    }
}

BackupSelection::BackupSelection(Bytes data, std::string filename, EncryptedVault envelope)
    : id(crypto::randomUUID(crypto::LetterCase::upper))
    , data(std::move(data))
    , filename(std::move(filename))
    , envelope_(std::make_shared<const EncryptedVault>(std::move(envelope)))
    , company_(envelope_->format == companyBackupFormat) {}

BackupSelection BackupSelection::read(std::string_view address) {
    const std::filesystem::path path = localPathOf(address);
    if (path.empty()) {
        throw VaultError(
            QT_TRANSLATE_NOOP("pellmora::core", "Choose a backup file on this computer."));
    }
    // Opened once: the kind and size checked are those of the bytes then read.
    files::ReadableFile file(path.string());
    if (!file.isRegular()) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core",
                                           "Choose the exported backup file inside the folder."));
    }
    // Files over the limit are refused before reading, and readAtMost also bounds the read.
    if (file.size() > VaultCrypto::inputLimit) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Backup exceeds the supported size."));
    }
    // Only the final path component is kept as the filename.
    return decoded(file.readAtMost(VaultCrypto::inputLimit), path.filename().string());
}

BackupSelection BackupSelection::decoded(Bytes data, std::string filename) {
    // Throws whatever decode throws, so decoded never returns a selection without an envelope.
    EncryptedVault envelope = VaultCrypto::decode(data, true);
    return BackupSelection(std::move(data), std::move(filename), std::move(envelope));
}

} // namespace pellmora
