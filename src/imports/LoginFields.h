#pragma once

#include "imports/ImportedLogins.h"

#include <cstddef>
#include <string_view>

namespace pellmora::imports {

// The texts one row of an export gives for a login, viewed in the row.
struct LoginTexts {
    std::string_view title;
    std::string_view username;
    std::string_view password;
    std::string_view url;
    std::string_view notes;
    std::string_view category;
};

// Adds the login the texts make, with a fresh id, to `into`: the title is the host of the
// website when the row has none. A row that breaks a login rule is added to the skipped
// rows with the first reason that applies.
void addLogin(ImportedLogins& into, SkippedRow::Place place, std::size_t number,
              const LoginTexts& texts);

// Adds a skipped row.
void skipRow(ImportedLogins& into, SkippedRow::Place place, std::size_t number, std::string reason);

// The host of a web address ("https://me@mail.example.com:8443/x" gives "mail.example.com");
// the text up to its first "/" when it has no scheme; empty when there is none.
std::string_view hostOf(std::string_view address);

// The last element of a group path whose first element is the root group: "Root/Work/Mail"
// gives "Mail", and the root group alone gives no category.
std::string_view lastGroupOf(std::string_view path);

} // namespace pellmora::imports
