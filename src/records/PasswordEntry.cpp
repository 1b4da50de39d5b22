#include "records/PasswordEntry.h"

#include "crypto/SecureRandom.h"
#include "records/Json.h"

namespace pellmora {

PasswordEntry::PasswordEntry()
    : id(crypto::randomUUID(crypto::LetterCase::upper)) {}

PasswordEntry::PasswordEntry(std::string id, std::string title, std::string username,
                             std::string password, std::string url, std::string notes,
                             std::string category)
    : LoginFields{std::move(title), std::move(username), std::move(password),
                  std::move(url),   std::move(notes),    std::move(category)}
    , id(std::move(id)) {}

boost::json::value toJson(const PasswordEntry& entry, boost::json::storage_ptr storage) {
    boost::json::object object(std::move(storage));
    object.reserve(7);
    object.emplace("id", entry.id);
    writeLoginFields(object, entry);
    return object;
}

PasswordEntry readPasswordEntry(const boost::json::value& value) {
    const json::ObjectReader reader(value, "login");
    std::string title = reader.string("title");
    std::string password = reader.string("password");
    std::optional<std::string> id = reader.optionalString("id");
    PasswordEntry entry(id ? std::move(*id) : crypto::randomUUID(crypto::LetterCase::upper),
                        std::move(title), reader.optionalString("username").value_or(""),
                        std::move(password), reader.optionalString("url").value_or(""),
                        reader.optionalString("notes").value_or(""),
                        reader.optionalString("category").value_or(""));
    entry.validate();
    return entry;
}

} // namespace pellmora
