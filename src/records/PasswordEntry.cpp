/*
 * Builds password entries and reads them from JSON by two routes. readPasswordEntry reads a parsed
 * boost::json value through ObjectReader. loginsTarget gives an ArrayTarget that readObject fills
 * straight from text, one entry per array element. Both keep the same rules: title and password
 * are required, the other fields are empty when missing or null, an absent id becomes a fresh
 * uppercase random UUID, and validate() runs last. One LoginTarget is reused, restarted for each
 * element.
 */
#include "records/PasswordEntry.h"

#include "crypto/SecureRandom.h"
#include "records/Json.h"
#include "records/JsonRecordReader.h"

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
    // One id plus the six login fields makes seven members.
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
    // Validation follows the JSON shape checks, so a wrong shape is a JsonError and a broken rule
    // is a VaultError.
    entry.validate();
    return entry;
}

namespace {

// readPasswordEntry's rules, member by member: title and password required, the others
// optional (a missing id is a fresh one), then the login's own rules.
class LoginTarget final : public json::ObjectTarget {
public:
    // Must run before each object, since member() writes through entry_. Resetting clears the
    // previous element's required bits and optionals, which a null member would otherwise leave in
    // place.
    void start(PasswordEntry& entry) {
        entry_ = &entry;
        required_.reset();
        id_.reset();
        username_.reset();
        url_.reset();
        notes_.reset();
        category_.reset();
    }
    // Title and password go straight into the entry. Bits 0 and 1 match the order of names[] in
    // end(). A name repeated in one object is refused before member() sees it twice.
    json::Slot member(std::string_view name) override {
        if (name == "title") {
            required_.see(0);
            return json::Slot::of(entry_->title);
        }
        if (name == "password") {
            required_.see(1);
            return json::Slot::of(entry_->password);
        }
        return name == "id"         ? json::Slot::of(id_)
               : name == "username" ? json::Slot::of(username_)
               : name == "url"      ? json::Slot::of(url_)
               : name == "notes"    ? json::Slot::of(notes_)
               : name == "category" ? json::Slot::of(category_)
                                    : json::Slot::ignored();
    }
    // Runs once all members are read. requireAll throws for the first missing name, then the
    // optionals fill the entry. validate() may throw a VaultError, which readObject rethrows.
    void end() override {
        static const char* const names[] = {"title", "password"};
        required_.requireAll(2, names, "login");
        entry_->id = id_ ? std::move(*id_) : crypto::randomUUID(crypto::LetterCase::upper);
        entry_->username = std::move(username_).value_or("");
        entry_->url = std::move(url_).value_or("");
        entry_->notes = std::move(notes_).value_or("");
        entry_->category = std::move(category_).value_or("");
        entry_->validate();
    }

private:
    PasswordEntry* entry_ = nullptr;
    json::RequiredMembers required_;
    std::optional<std::string> id_, username_, url_, notes_, category_;
};

class LoginsTarget final : public json::ArrayTarget {
public:
    explicit LoginsTarget(std::vector<PasswordEntry>& logins)
        : logins_(logins) {}
    json::Slot element() override {
        // The id-taking constructor skips the default constructor's random id. A later
        // emplace_back may move the vector, but each element's object ends before the next
        // element() call, and start() replaces entry_ then.
        login_.start(logins_.emplace_back(std::string(), std::string(), std::string(),
                                          std::string(), std::string(), std::string(),
                                          std::string()));
        return json::Slot::of(login_);
    }

private:
    std::vector<PasswordEntry>& logins_;
    LoginTarget login_;
};

} // namespace

// The caller owns the target; `logins` must outlive it, since every element is appended there.
std::unique_ptr<json::ArrayTarget> loginsTarget(std::vector<PasswordEntry>& logins) {
    return std::make_unique<LoginsTarget>(logins);
}

} // namespace pellmora
