#pragma once

#include "crypto/Wipe.h"
#include "records/PasswordEntry.h"

#include <array>
#include <string_view>
#include <vector>

// Writing the vault's logins as a plain-text file other apps import: the way to leave with
// every login. Values are written exactly as they are: nothing is escaped for spreadsheets,
// so a value starting with "=" comes back as it went.
namespace pellmora::imports {

enum class PlainTextFormat {
    browserCsv,    // name,url,username,password,note: Chrome, Edge, Brave and Firefox read it
    bitwardenCsv,  // Bitwarden's CSV; KeePassXC's CSV import maps its columns
    bitwardenJson, // Bitwarden's unencrypted JSON export
};

inline constexpr std::array<PlainTextFormat, 3> allPlainTextFormats = {
    PlainTextFormat::browserCsv, PlainTextFormat::bitwardenCsv, PlainTextFormat::bitwardenJson};

// The layout for the user to choose: "Browsers: Chrome, Edge, Brave, Firefox (CSV)".
std::string_view plainTextFormatName(PlainTextFormat format);

// A file name to suggest in the save panel: "passwords.csv", "bitwarden.csv" or
// "bitwarden.json".
std::string_view suggestedFileName(PlainTextFormat format);

// The text of the file, in a buffer wiped when dropped. CSV follows RFC 4180 (CRLF line
// ends; a field holding a comma, a quote, a line break or surrounding spaces is quoted, its
// quotes doubled). The category becomes the folder of the Bitwarden layouts; the browsers'
// layout has no folder, so there it is not written. Notes are written whole, the block of
// values kept in them included; their first otpauth line is also the Bitwarden layouts'
// one-time code, which reading the file back does not repeat in the notes.
crypto::SecretBytes writePlainText(const std::vector<PasswordEntry>& logins,
                                   PlainTextFormat format);

} // namespace pellmora::imports
