#include "vault/BackupSelection.h"

#include "vault/Random.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultError.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace pellmora {

namespace {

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
        const int high = i + 2 < path.size() ? hexValue(path[i + 1]) : -1;
        const int low = i + 2 < path.size() ? hexValue(path[i + 2]) : -1;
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
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

[[noreturn]] void failToRead(const std::filesystem::path& path, std::error_code error) {
    throw std::system_error(error, "Could not read \u201C" + path.filename().string() + "\u201D");
}

// At most `limit` + 1 bytes, so a file that grew after its size was checked still cannot
// make us read without bound; decoding then refuses it as too large.
Bytes readAtMost(const std::filesystem::path& path, std::size_t limit) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        failToRead(path, std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
    }
    Bytes data;
    std::size_t chunkSize = 1 << 16;
    while (file && data.size() <= limit) {
        const std::size_t start = data.size();
        data.resize(start + chunkSize);
        file.read(reinterpret_cast<char*>(data.data() + start),
                  static_cast<std::streamsize>(chunkSize));
        data.resize(start + static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        failToRead(path, std::error_code(EIO, std::generic_category()));
    }
    return data;
}

} // namespace

std::string localPathOf(std::string_view address) {
    if (startsWithCaseless(address, "file:")) {
        std::string_view rest = address.substr(5);
        if (rest.starts_with("//")) {
            rest.remove_prefix(2);
            const std::size_t slash = rest.find('/');
            const std::string_view host = rest.substr(0, slash);
            if (slash == std::string_view::npos || !(host.empty() || host == "localhost")) {
                return {};
            }
            rest.remove_prefix(slash);
        }
        const std::size_t end = rest.find_first_of("?#");
        return rest.starts_with('/') ? percentDecoded(rest.substr(0, end)) : std::string();
    }
    if (address.empty() || hasScheme(address)) {
        return {};
    }
    return std::string(address);
}

BackupSelection::BackupSelection(Bytes data, std::string filename)
    : id(randomUUID(LetterCase::upper))
    , data(std::move(data))
    , filename(std::move(filename)) {}

BackupSelection BackupSelection::read(std::string_view address) {
    const std::filesystem::path path = localPathOf(address);
    if (path.empty()) {
        throw VaultError("Choose a backup saved in Files.");
    }
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) {
        failToRead(path, error);
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw VaultError("Choose the exported backup file inside the folder.");
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > VaultCrypto::inputLimit) {
        throw VaultError("Backup exceeds the supported size.");
    }
    Bytes data = readAtMost(path, VaultCrypto::inputLimit);
    VaultCrypto::decode(data, true);
    return BackupSelection(std::move(data), path.filename().string());
}

bool BackupSelection::isCompany() const {
    try {
        return VaultCrypto::decode(data, true).format == companyBackupFormat;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace pellmora
