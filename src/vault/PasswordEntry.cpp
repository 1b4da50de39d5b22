/*
 * Checks login fields, turns logins into JSON objects and reads them back, and makes new logins
 * with random ids. readPasswordEntry fills a PasswordEntry from JSON and defaults the missing
 * optional fields. It then calls validate, which relies on isValidLogin and, through it, on
 * isCleanCategory.
 */
#include "vault/PasswordEntry.h"

#include "vault/Json.h"
#include "vault/Random.h"
#include "vault/TextLength.h"
#include "vault/VaultError.h"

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
    // Only the title and the password must be non-empty. Lengths are counted in UTF-16 code units,
    // so a character outside the Basic Multilingual Plane counts twice: a title of 60 such
    // characters is exactly 120 and passes, while 61 fails.
    return !title.empty() && !password.empty() && utf16Length(title) <= loginLimits::title &&
           utf16Length(username) <= loginLimits::username &&
           utf16Length(password) <= loginLimits::password && utf16Length(url) <= loginLimits::url &&
           utf16Length(notes) <= loginLimits::notes &&
           utf16Length(category) <= loginLimits::category && isCleanCategory(category);
}

PasswordEntry::PasswordEntry()
    : id(randomUUID(LetterCase::upper)) {}

PasswordEntry::PasswordEntry(std::string id, std::string title, std::string username,
                             std::string password, std::string url, std::string notes,
                             std::string category)
    : id(std::move(id))
    , title(std::move(title))
    , username(std::move(username))
    , password(std::move(password))
    , url(std::move(url))
    , notes(std::move(notes))
    , category(std::move(category)) {}

void PasswordEntry::validate() const {
    if (!isValidLogin(title, username, password, url, notes, category)) {
        throw VaultError(invalidLoginMessage);
    }
}

// The object and its strings are allocated from storage, so the caller chooses the memory
// resource; the default one is used when none is given.
boost::json::value toJson(const PasswordEntry& entry, boost::json::storage_ptr storage) {
    return boost::json::object({{"id", entry.id},
                                {"title", entry.title},
                                {"username", entry.username},
                                {"password", entry.password},
                                {"url", entry.url},
                                {"notes", entry.notes},
                                {"category", entry.category}},
                               std::move(storage));
}

PasswordEntry readPasswordEntry(const boost::json::value& value) {
    const json::ObjectReader reader(value, "login");
    std::string title = reader.string("title");
    std::string password = reader.string("password");
    // A login without an id gets a fresh one, so reading the same id-less object twice gives two
    // logins with different ids.
    std::optional<std::string> id = reader.optionalString("id");
    PasswordEntry entry(id ? std::move(*id) : randomUUID(LetterCase::upper), std::move(title),
                        reader.optionalString("username").value_or(""), std::move(password),
                        reader.optionalString("url").value_or(""),
                        reader.optionalString("notes").value_or(""),
                        reader.optionalString("category").value_or(""));
    // Validation runs only after every member has been read, so a wrong shape fails with JsonError
    // before any login rule is checked.
    entry.validate();
    return entry;
}

} // namespace pellmora
