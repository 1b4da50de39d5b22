#include "imports/BitwardenJson.h"

#include "imports/LoginFields.h"
#include "records/Json.h"
#include "records/VaultError.h"

#include <string>
#include <unordered_map>

namespace pellmora::imports::bitwarden {

namespace {

namespace bj = boost::json;

constexpr std::int64_t loginType = 1;

// A text member that may be missing or null, viewed in place.
std::string_view textOf(const json::ObjectReader& reader, std::string_view key,
                        std::string_view what) {
    const bj::value* value = reader.optional(key);
    if (value == nullptr) {
        return {};
    }
    if (!value->is_string()) {
        throw json::JsonError("The data couldn't be read because the \"" + std::string(key) +
                              "\" member of the " + std::string(what) + " is not a string.");
    }
    return value->get_string();
}

// The item kinds of Bitwarden's export.
std::string notALogin(std::int64_t type) {
    switch (type) {
    case 2:
        return "It is a secure note, not a login.";
    case 3:
        return "It is a card, not a login.";
    case 4:
        return "It is an identity, not a login.";
    case 5:
        return "It is an SSH key, not a login.";
    default:
        return "It is not a login.";
    }
}

using FolderNames = std::unordered_map<std::string_view, std::string_view>;

// Folder names by id; a folder without a text id and name names nothing.
FolderNames folderNamesOf(const json::ObjectReader& root) {
    FolderNames names;
    const bj::value* folders = root.optional("folders");
    if (folders == nullptr || !folders->is_array()) {
        return names;
    }
    for (const bj::value& folder : folders->get_array()) {
        const bj::object* object = folder.if_object();
        const bj::value* id = object ? object->if_contains("id") : nullptr;
        const bj::value* name = object ? object->if_contains("name") : nullptr;
        if (id && name && id->is_string() && name->is_string()) {
            names.emplace(id->get_string(), name->get_string());
        }
    }
    return names;
}

// The first address of a login's list of URIs.
std::string_view firstAddressOf(const json::ObjectReader& login) {
    const bj::value* uris = login.optional("uris");
    if (uris == nullptr) {
        return {};
    }
    if (!uris->is_array()) {
        throw json::JsonError(
            "The data couldn't be read because the \"uris\" member of the login is not a list.");
    }
    if (uris->get_array().empty()) {
        return {};
    }
    return textOf(json::ObjectReader(uris->get_array().front(), "address"), "uri", "address");
}

void readItem(const bj::value& value, std::size_t number, const FolderNames& folders,
              ImportedLogins& into) {
    const json::ObjectReader item(value, "item");
    const std::int64_t type = item.integer("type");
    if (type != loginType) {
        return skipRow(into, SkippedRow::Place::item, number, notALogin(type));
    }
    const bj::value* loginValue = item.optional("login");
    const bj::value empty = bj::object();
    const json::ObjectReader login(loginValue ? *loginValue : empty, "login");
    const auto folder = folders.find(textOf(item, "folderId", "item"));
    addLogin(into, SkippedRow::Place::item, number,
             {textOf(item, "name", "item"), textOf(login, "username", "login"),
              textOf(login, "password", "login"), firstAddressOf(login),
              textOf(item, "notes", "item"),
              folder == folders.end() ? std::string_view() : folder->second});
}

} // namespace

bool looksLikeJson(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

bool hasExportShape(std::string_view text) {
    try {
        const bj::value root = json::parse(text, json::wipingStorage());
        const bj::object* object = root.if_object();
        return object != nullptr && object->contains("items") && object->at("items").is_array();
    } catch (const json::JsonError&) {
        return false;
    }
}

void readItems(std::string_view text, ImportedLogins& into) {
    const bj::value document = json::parse(text, json::wipingStorage());
    const json::ObjectReader root(document, "Bitwarden export");
    const bj::value* encrypted = root.optional("encrypted");
    if (encrypted != nullptr && encrypted->is_bool() && encrypted->get_bool()) {
        throw VaultError(
            "This Bitwarden export is encrypted. Export it again as unencrypted JSON.");
    }
    const FolderNames folders = folderNamesOf(root);
    std::size_t number = 0;
    for (const bj::value& item : root.array("items")) {
        ++number;
        try {
            readItem(item, number, folders, into);
        } catch (const json::JsonError& error) {
            skipRow(into, SkippedRow::Place::item, number, error.what());
        }
    }
}

} // namespace pellmora::imports::bitwarden
