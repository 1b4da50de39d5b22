#pragma once

#include "records/PasswordEntry.h"

#include <string>

namespace pellmora {

// The content of one login version: the six text fields of a login, without its id.
struct SyncValue : LoginFields {
    SyncValue() = default;
    explicit SyncValue(const PasswordEntry& entry);

    // The login with the given id and this content; fails with the login-validation
    // VaultError when the content breaks a login rule.
    PasswordEntry entry(const std::string& id) const;
    // SHA-256 over each field's UTF-8 length (4 bytes, big-endian) and bytes, in field
    // order; 64 lower-case hexadecimal digits.
    std::string digest() const;

    bool operator==(const SyncValue&) const = default;
};

} // namespace pellmora
