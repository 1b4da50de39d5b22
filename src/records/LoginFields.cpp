/*
 * Checks, writes and reads the six text fields of a login. isValidLogin requires a non-empty title
 * and password, caps each field at its loginLimits length, and refuses control characters in the
 * category; validate turns any failure into the one VaultError. writeLoginFields and
 * readLoginFields use the same six member names in the same order, and reading leaves the rules
 * unchecked.
 */
#include "records/LoginFields.h"

#include "records/Json.h"
#include "records/TextLength.h"
#include "records/VaultError.h"

#include <algorithm>

namespace pellmora {

// Control characters below U+0020 and U+007F are single bytes in UTF-8, and no byte of a
// multi-byte sequence falls in that range, so a byte test is exact.
bool isCleanCategory(std::string_view category) {
    return std::none_of(category.begin(), category.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool isValidLogin(std::string_view title, std::string_view username, std::string_view password,
                  std::string_view url, std::string_view notes, std::string_view category) {
    // The emptiness tests come first and the && chain stops at the first broken rule. Each length
    // is compared with loginLimits, which counts UTF-16 code units, not bytes.
    return !title.empty() && !password.empty() && utf16Length(title) <= loginLimits::title &&
           utf16Length(username) <= loginLimits::username &&
           utf16Length(password) <= loginLimits::password && utf16Length(url) <= loginLimits::url &&
           utf16Length(notes) <= loginLimits::notes &&
           utf16Length(category) <= loginLimits::category && isCleanCategory(category);
}

void LoginFields::validate() const {
    if (!isValidLogin(title, username, password, url, notes, category)) {
        throw VaultError(invalidLoginMessage);
    }
}

void writeLoginFields(boost::json::object& object, const LoginFields& fields) {
    // boost::json::object::emplace leaves an existing member as it is, so the object must not
    // already hold these names; toJson adds only "id" before them.
    object.emplace("title", fields.title);
    object.emplace("username", fields.username);
    object.emplace("password", fields.password);
    object.emplace("url", fields.url);
    object.emplace("notes", fields.notes);
    object.emplace("category", fields.category);
}

LoginFields readLoginFields(const json::ObjectReader& reader) {
    LoginFields fields;
    fields.title = reader.string("title");
    fields.username = reader.string("username");
    fields.password = reader.string("password");
    fields.url = reader.string("url");
    fields.notes = reader.string("notes");
    fields.category = reader.string("category");
    return fields;
}

} // namespace pellmora
