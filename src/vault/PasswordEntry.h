#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <string>
#include <string_view>

namespace pellmora {

// One stored login. Every field is text; equality compares all seven exactly.
struct PasswordEntry {
    // A new login: a fresh upper-case UUID and every other field empty.
    PasswordEntry();
    PasswordEntry(std::string id, std::string title, std::string username, std::string password,
                  std::string url, std::string notes, std::string category);

    // Fails with the one login-validation VaultError when a rule is broken.
    void validate() const;

    bool operator==(const PasswordEntry&) const = default;

    std::string id;
    std::string title;
    std::string username;
    std::string password;
    std::string url;
    std::string notes;
    std::string category;
};

// The longest text each field may hold, in UTF-16 code units.
namespace loginLimits {
inline constexpr std::size_t title = 120;
inline constexpr std::size_t username = 256;
inline constexpr std::size_t password = 2048;
inline constexpr std::size_t url = 500;
inline constexpr std::size_t notes = 5000;
inline constexpr std::size_t category = 80;
} // namespace loginLimits

// Whether a category is free of control characters (below U+0020, and U+007F).
bool isCleanCategory(std::string_view category);

// Whether six login fields keep every login rule (the id is never examined).
bool isValidLogin(std::string_view title, std::string_view username, std::string_view password,
                  std::string_view url, std::string_view notes, std::string_view category);

// The single sentence for every broken login rule.
inline constexpr const char* invalidLoginMessage =
    "Enter a title and password, and keep fields within their length limits.";

boost::json::value toJson(const PasswordEntry& entry, boost::json::storage_ptr storage = {});

// Reads one login object: JsonError for a wrong shape, then VaultError from validate().
PasswordEntry readPasswordEntry(const boost::json::value& value);

} // namespace pellmora
