#pragma once

#include "records/LoginFields.h"

#include <boost/json/value.hpp>
#include <memory>
#include <string>
#include <vector>

namespace pellmora {

// One stored login: its id and its six fields. Equality compares all seven exactly.
struct PasswordEntry : LoginFields {
    // A new login: a fresh upper-case UUID and every other field empty.
    PasswordEntry();
    PasswordEntry(std::string id, std::string title, std::string username, std::string password,
                  std::string url, std::string notes, std::string category);

    bool operator==(const PasswordEntry&) const = default;

    std::string id;
};

boost::json::value toJson(const PasswordEntry& entry, boost::json::storage_ptr storage = {});

// Reads one login object: JsonError for a wrong shape, then VaultError from validate().
PasswordEntry readPasswordEntry(const boost::json::value& value);

namespace json {
class ArrayTarget;
}
// The same for every element of an array of logins read by json::readObject, appended to
// `logins`.
std::unique_ptr<json::ArrayTarget> loginsTarget(std::vector<PasswordEntry>& logins);

} // namespace pellmora
