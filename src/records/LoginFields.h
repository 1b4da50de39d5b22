#pragma once

#include "text/Sentence.h"

#include <boost/json/object.hpp>
#include <cstddef>
#include <string>
#include <string_view>

namespace pellmora {

namespace json {
class ObjectReader;
}

// The six texts of a login, without its id: what a stored login holds and what one version
// of it in the history holds. Their rules and their JSON members live here once.
struct LoginFields {
    // Fails with the one login-validation VaultError when a rule is broken.
    void validate() const;

    bool operator==(const LoginFields&) const = default;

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

// Whether six login fields keep every login rule.
bool isValidLogin(std::string_view title, std::string_view username, std::string_view password,
                  std::string_view url, std::string_view notes, std::string_view category);

// The single sentence for every broken login rule.
inline constexpr const char* invalidLoginMessage = QT_TRANSLATE_NOOP(
    "pellmora::core", "Enter a title and password, and keep fields within their length limits.");

// Adds the six members to `object`, in field order.
void writeLoginFields(boost::json::object& object, const LoginFields& fields);

// Reads the six members, each required, in field order (JsonError for a wrong shape). The
// rules are not checked here.
LoginFields readLoginFields(const json::ObjectReader& reader);

} // namespace pellmora
