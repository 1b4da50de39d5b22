#pragma once

#include "imports/SecretText.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

// What a row or item of an export carries that a login has no field for (one-time codes,
// further addresses, custom fields, old passwords), kept as a block of lines after the
// user's own notes, so that nothing a user brings is lost and every build, backup and peer
// reads it as the notes they are.
namespace pellmora::imports {

// How many values of each kind went into notes.
struct KeptInNotes {
    std::size_t oneTimeCodes = 0;
    std::size_t fields = 0;
    std::size_t addresses = 0;
    std::size_t oldPasswords = 0;

    std::size_t total() const { return oneTimeCodes + fields + addresses + oldPasswords; }
    KeptInNotes& operator+=(const KeptInNotes& other);
    bool operator==(const KeptInNotes&) const = default;
};

// The values of one row or item, viewed where they were read; empty values are not kept.
struct ExtraValues {
    // As the export writes them: an otpauth URI, a bare secret, or another app's form.
    std::vector<std::string_view> oneTimeCodes;
    // Every address after the one that becomes the login's website, in the export's order.
    std::vector<std::string_view> addresses;
    std::vector<std::pair<std::string_view, std::string_view>> fields;       // name, value
    std::vector<std::pair<std::string_view, std::string_view>> oldPasswords; // date, password

    bool empty() const {
        return oneTimeCodes.empty() && addresses.empty() && fields.empty() && oldPasswords.empty();
    }
};

// The login's notes: the user's own, then, after a blank line, one line per value in the
// order codes, addresses, fields, old passwords:
//   otpauth://totp/Example:alice?secret=JBSWY3DPEHPK3PXP&issuer=Example
//   Address 2: https://m.example.com/
//   Field "PIN": 1234
//   Old password (2024-03-01): hunter2
// A line the notes already hold (or an earlier value gave) is not written again, so a
// login exported with its code in the app's own column and read back keeps one copy.
// `title` and `username` are the login's, for the label of a bare secret's URI. `kept`
// receives the counts of the lines written.
SecretText notesWithExtras(std::string_view notes, const ExtraValues& extras,
                           std::string_view title, std::string_view username, KeptInNotes& kept);

// The line of a one-time code: an otpauth URI as written; a bare base32 secret (spaces
// allowed) made into "otpauth://totp/<title>:<username>?secret=…&issuer=<title>"; anything
// else (Steam's form, KeePass's settings) as "One-time code: <value>".
SecretText oneTimeCodeLine(std::string_view written, std::string_view title,
                           std::string_view username);

// The first otpauth URI among the lines of notes, for an export layout with a column of
// its own for it; empty when there is none.
std::string_view firstOtpauthLine(std::string_view notes);

} // namespace pellmora::imports
