/*
 * Reads an unencrypted Bitwarden JSON export into imported logins. readItems parses the whole text
 * once, refuses documents that are not an export or are encrypted, and maps folder ids to names.
 * It then passes each element of `items` to readItem, which either adds a login or records a
 * skipped item numbered from 1. The string views read out of the document point into the parsed
 * value, which lives until readItems returns. A malformed item fails with a JsonError that
 * readItems turns into a skipped item, so one bad item never stops the rest.
 */
#include "imports/BitwardenJson.h"

#include "imports/ExportReader.h"
#include "imports/LoginFields.h"
#include "records/Json.h"
#include "records/VaultError.h"
#include "text/Sentence.h"

#include <string>
#include <unordered_map>

namespace pellmora::imports::bitwarden {

namespace {

namespace bj = boost::json;

constexpr std::int64_t loginType = 1;
constexpr std::int64_t linkedFieldType = 3; // names which login field fills it, holds no value

// A text member that may be missing or null, viewed in place.
std::string_view textOf(const json::ObjectReader& reader, std::string_view key,
                        std::string_view what) {
    // A missing member and a null one both give an empty view; any other non-string value fails
    // the whole item.
    const bj::value* value = reader.optional(key);
    if (value == nullptr) {
        return {};
    }
    if (!value->is_string()) {
        throw json::JsonError(
            {QT_TRANSLATE_NOOP("pellmora::core", "The data couldn't be read because the \"%1\" "
                                                 "member of the %2 is not a string."),
             {std::string(key), std::string(what)}});
    }
    return value->get_string();
}

// The item kinds of Bitwarden's export.
text::Sentence notALogin(std::int64_t type) {
    // Types 2 to 5 are named kinds; any other non-login type, such as 6, passes no kind to the
    // reason.
    switch (type) {
    case 2:
        return notALoginReason(QT_TRANSLATE_NOOP("pellmora::core", "a secure note"));
    case 3:
        return notALoginReason(QT_TRANSLATE_NOOP("pellmora::core", "a card"));
    case 4:
        return notALoginReason(QT_TRANSLATE_NOOP("pellmora::core", "an identity"));
    case 5:
        return notALoginReason(QT_TRANSLATE_NOOP("pellmora::core", "an SSH key"));
    default:
        return notALoginReason(nullptr);
    }
}

using FolderNames = std::unordered_map<std::string_view, std::string_view>;

// Folder names by id; a folder without a text id and name names nothing.
FolderNames folderNamesOf(const json::ObjectReader& root) {
    FolderNames names;
    const bj::value* folders = root.optional("folders");
    // A missing or non-list `folders` member yields no names, so every item's folder is left
    // empty.
    if (folders == nullptr || !folders->is_array()) {
        return names;
    }
    for (const bj::value& folder : folders->get_array()) {
        const bj::object* object = folder.if_object();
        const bj::value* id = object ? object->if_contains("id") : nullptr;
        const bj::value* name = object ? object->if_contains("name") : nullptr;
        // A folder that is not an object, or lacks a text id or name, is passed over rather than
        // failing the export.
        if (id && name && id->is_string() && name->is_string()) {
            names.emplace(id->get_string(), name->get_string());
        }
    }
    return names;
}

// The elements of an optional list member; a member of another type fails the item.
const bj::array& listOf(const json::ObjectReader& reader, std::string_view key,
                        std::string_view what) {
    // Returned by reference, so the empty list must be static to outlive the call.
    static const bj::array none;
    const bj::value* list = reader.optional(key);
    if (list == nullptr) {
        return none;
    }
    if (!list->is_array()) {
        throw json::JsonError(
            {QT_TRANSLATE_NOOP("pellmora::core", "The data couldn't be read because the \"%1\" "
                                                 "member of the %2 is not a list."),
             {std::string(key), std::string(what)}});
    }
    return list->get_array();
}

// The first address of a login's list of URIs, the others into `further`.
std::string_view addressesOf(const json::ObjectReader& login,
                             std::vector<std::string_view>& further) {
    std::string_view first;
    for (const bj::value& uri : listOf(login, "uris", "login")) {
        const std::string_view address =
            textOf(json::ObjectReader(uri, "address"), "uri", "address");
        // Empty addresses are dropped. For uris "a", "", "b" the result is "a" with further ["b"].
        if (!address.empty()) {
            (first.empty() ? first : further.emplace_back()) = address;
        }
    }
    return first;
}

// The item's custom fields; a linked field only points at the user name or password.
void addFieldsOf(const json::ObjectReader& item, ExtraValues& extras) {
    for (const bj::value& value : listOf(item, "fields", "item")) {
        const json::ObjectReader field(value, "field");
        const bj::value* type = field.optional("type");
        // A linked field (type 3) is passed over. A field with a missing or non-integer type is
        // kept as a custom field.
        if (type != nullptr && type->is_int64() && type->get_int64() == linkedFieldType) {
            continue;
        }
        extras.fields.emplace_back(textOf(field, "name", "field"), textOf(field, "value", "field"));
    }
}

// The passwords the login had before, with the day each was last used.
void addOldPasswordsOf(const json::ObjectReader& item, ExtraValues& extras) {
    for (const bj::value& value : listOf(item, "passwordHistory", "item")) {
        const json::ObjectReader old(value, "old password");
        extras.oldPasswords.emplace_back(textOf(old, "lastUsedDate", "old password"),
                                         textOf(old, "password", "old password"));
    }
}

void readItem(const bj::value& value, std::size_t number, const FolderNames& folders,
              ImportedLogins& into) {
    const json::ObjectReader item(value, "item");
    const std::int64_t type = item.integer("type");
    // Any item whose type is not 1 becomes a skipped item with its kind as the reason.
    if (type != loginType) {
        return skipRow(into, SkippedRow::Place::item, number, notALogin(type));
    }
    const bj::value* loginValue = item.optional("login");
    // A login without a `login` member is read from an empty object instead, so its user name,
    // password, addresses and code come out empty.
    const bj::value empty = bj::object();
    const json::ObjectReader login(loginValue ? *loginValue : empty, "login");
    // A missing or unknown folder id finds no folder, which leaves the category empty.
    const auto folder = folders.find(textOf(item, "folderId", "item"));
    LoginTexts texts{textOf(item, "name", "item"),
                     textOf(login, "username", "login"),
                     textOf(login, "password", "login"),
                     {},
                     textOf(item, "notes", "item"),
                     folder == folders.end() ? std::string_view() : folder->second};
    // The first non-empty address becomes the website; the later ones go to the extras.
    texts.url = addressesOf(login, texts.extras.addresses);
    // An empty or missing TOTP secret adds no one-time code.
    if (const std::string_view code = textOf(login, "totp", "login"); !code.empty()) {
        texts.extras.oneTimeCodes.push_back(code);
    }
    addFieldsOf(item, texts.extras);
    addOldPasswordsOf(item, texts.extras);
    addLogin(into, SkippedRow::Place::item, number, texts);
}

} // namespace

bool looksLikeJson(std::string_view text) {
    // Text that is empty or all whitespace has no first character, so it is not JSON.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

bool hasExportShape(std::string_view text) {
    try {
        // A parse failure means the text lacks the export's shape; it is not reported as an error
        // here.
        const bj::value root = json::parse(text, json::wipingStorage());
        const bj::object* object = root.if_object();
        return object != nullptr && object->contains("items") && object->at("items").is_array();
    } catch (const json::JsonError&) {
        return false;
    }
}

void readItems(std::string_view text, ImportedLogins& into) {
    const bj::value document = json::parse(text, json::wipingStorage());
    if (!document.is_object()) {
        throw VaultError(unknownExportMessage);
    }
    const json::ObjectReader root(document, "Bitwarden export");
    const bj::value* encrypted = root.optional("encrypted");
    // Only a true boolean counts as encrypted; a missing or false member, or one of another type,
    // reads on.
    if (encrypted != nullptr && encrypted->is_bool() && encrypted->get_bool()) {
        throw VaultError(QT_TRANSLATE_NOOP(
            "pellmora::core",
            "This Bitwarden export is encrypted. Export it again as unencrypted JSON."));
    }
    if (root.optional("items") == nullptr) {
        // Checked before folders are read, so a JSON file from another app fails with the generic
        // message.
        throw VaultError(unknownExportMessage); // JSON, but not of an app whose export we read
    }
    const FolderNames folders = folderNamesOf(root);
    // Counted before each read, so the first item is number 1, matching its position in `items`.
    std::size_t number = 0;
    for (const bj::value& item : root.array("items")) {
        ++number;
        try {
            readItem(item, number, folders, into);
        } catch (const json::JsonError& error) {
            skipRow(into, SkippedRow::Place::item, number, text::sentenceOf(error));
        }
    }
}

} // namespace pellmora::imports::bitwarden
