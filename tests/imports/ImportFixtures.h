/*
 * Shared helpers for the import tests. Login holds the six texts of a PasswordEntry so expected
 * logins can be compared without ids, and textsOf turns read or planned entries into that form.
 * line and item build the SkippedRow values a test expects for a CSV line or a JSON item.
 * chromeRows generates a Chrome-layout CSV of numbered logins. The PrintTo overloads let
 * googletest print Login and SkippedRow values in failure messages.
 */
#pragma once

#include "imports/ImportedLogins.h"

#include <ostream>
#include <string>
#include <vector>

namespace pellmora::testing {

// The six texts of a login, without its id.
struct Login {
    std::string title, username, password, url, notes, category;
    // The defaulted equality compares all six strings, so EXPECT_EQ on vectors of Login checks
    // both content and order.
    bool operator==(const Login&) const = default;
};

inline void PrintTo(const Login& login, std::ostream* out) {
    *out << "{" << login.title << " | " << login.username << " | " << login.password << " | "
         << login.url << " | " << login.notes << " | " << login.category << "}";
}

// Entries keep their order and lose only their id, so a mismatch points at the same position in
// the expected list.
inline std::vector<Login> textsOf(const std::vector<PasswordEntry>& entries) {
    std::vector<Login> logins;
    for (const PasswordEntry& entry : entries) {
        logins.push_back(
            {entry.title, entry.username, entry.password, entry.url, entry.notes, entry.category});
    }
    return logins;
}

inline imports::SkippedRow line(std::size_t number, std::string reason) {
    // The last member is left value-initialised, so expected rows match only when the reader also
    // leaves it empty.
    return {imports::SkippedRow::Place::line, number, std::move(reason), {}};
}

inline imports::SkippedRow item(std::size_t number, std::string reason) {
    return {imports::SkippedRow::Place::item, number, std::move(reason), {}};
}

// A Chrome export of `count` distinct logins ("Site 1", …), newest columns included.
inline std::string chromeRows(std::size_t count) {
    // With a count of 0 only the header line is returned.
    std::string text = "name,url,username,password,note\n";
    for (std::size_t i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        text += "Site " + n + ",https://site" + n + ".example/login,user" + n + ",pw-" + n +
                ",\"note " + n + ", with a comma\"\n";
    }
    return text;
}

} // namespace pellmora::testing

namespace pellmora::imports {

inline void PrintTo(const SkippedRow& row, std::ostream* out) {
    *out << (row.place == SkippedRow::Place::line ? "line " : "item ") << row.number << ": "
         << row.reason;
}

} // namespace pellmora::imports
