/*
 * Turns login fields into a version's content and back, and hashes that content into the
 * hexadecimal digest that operations carry.
 */
#include "history/SyncValue.h"

#include "crypto/Sha256.h"
#include "crypto/Wipe.h"

namespace pellmora {

namespace {

void appendField(std::string& canonical, const std::string& field) {
    // Each field is prefixed by its byte length as four big-endian bytes, so "ab","c" and "a","bc"
    // hash differently; a 300-byte field writes 00 00 01 2C.
    const auto length = static_cast<std::uint32_t>(field.size());
    canonical.push_back(static_cast<char>(length >> 24));
    canonical.push_back(static_cast<char>(length >> 16));
    canonical.push_back(static_cast<char>(length >> 8));
    canonical.push_back(static_cast<char>(length));
    canonical.append(field);
}

} // namespace

SyncValue::SyncValue(const PasswordEntry& entry)
    : LoginFields(entry) {}

PasswordEntry SyncValue::entry(const std::string& id) const {
    validate();
    return PasswordEntry(id, title, username, password, url, notes, category);
}

std::string SyncValue::digest() const {
    std::string canonical;
    // 24 is the six four-byte length prefixes.
    canonical.reserve(24 + title.size() + username.size() + password.size() + url.size() +
                      notes.size() + category.size());
    for (const std::string* field : {&title, &username, &password, &url, &notes, &category}) {
        appendField(canonical, *field);
    }
    const crypto::Sha256Digest hash = crypto::sha256(asBytes(canonical));
    crypto::wipe(canonical); // it holds the password in the clear

    static constexpr char digits[] = "0123456789abcdef";
    std::string text(hash.size() * 2, '0');
    for (std::size_t i = 0; i < hash.size(); ++i) {
        // High nibble first, then low, so a byte 0x3F becomes "3f".
        text[2 * i] = digits[hash[i] >> 4];
        text[2 * i + 1] = digits[hash[i] & 0x0F];
    }
    return text;
}

} // namespace pellmora
