#pragma once

#include "crypto/Bytes.h"
#include "records/PasswordEntry.h"
#include "records/VaultError.h"

#include <string>
#include <vector>

namespace pellmora::testing {

// A fixed key stands in for a derived one: only derivation tests pay the 600,000 rounds.
inline Bytes testKey(std::uint8_t fill = 0x42) {
    return Bytes(32, fill);
}

inline Bytes testSalt() {
    return Bytes(32, 0x17);
}

inline PasswordEntry login(std::string id, std::string title, std::string password = "pw") {
    return PasswordEntry(std::move(id), std::move(title), "me@example.com", std::move(password),
                         "https://example.com", "", "Personal");
}

inline std::vector<PasswordEntry> someLogins(std::size_t count) {
    std::vector<PasswordEntry> logins;
    for (std::size_t i = 0; i < count; ++i) {
        logins.push_back(login("ID-" + std::to_string(i), "Site " + std::to_string(i)));
    }
    return logins;
}

// The message of the VaultError that `action` throws, or "" when it throws none.
template <class Action> std::string vaultFailureOf(Action&& action) {
    try {
        action();
    } catch (const VaultError& error) {
        return error.message;
    }
    return "";
}

} // namespace pellmora::testing
