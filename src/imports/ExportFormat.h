#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace pellmora::imports {

// The exports of other apps that can be imported.
enum class ExportFormat {
    chromium,      // Chrome, Chromium, Edge and Brave: name,url,username,password,note
    firefox,       // url,username,password,httpRealm,formActionOrigin,guid,time…
    keepassxc,     // Group,Title,Username,Password,URL,Notes,TOTP,Icon,Last Modified,Created
    bitwardenCsv,  // folder,favorite,type,name,notes,fields,reprompt,login_uri,…
    bitwardenJson, // an unencrypted JSON export: items[] and folders[]
};

inline constexpr std::array<ExportFormat, 5> allFormats = {
    ExportFormat::chromium, ExportFormat::firefox, ExportFormat::keepassxc,
    ExportFormat::bitwardenCsv, ExportFormat::bitwardenJson};

// The apps a format comes from, for the user to choose among: "Chrome, Chromium, Edge or
// Brave (CSV)".
std::string_view formatName(ExportFormat format);

// What the first line (or the JSON shape) of a text says about its format.
struct Detection {
    enum class Certainty {
        known,  // exactly one format fits: `format`
        unsure, // several fit, or none fully; `candidates` are those worth offering
        unknown // nothing an importable export would start with
    };
    Certainty certainty = Certainty::unknown;
    std::optional<ExportFormat> format;
    std::vector<ExportFormat> candidates;
};

// Detects the format of an export's text (a UTF-8 byte-order mark is allowed). Reads only
// the CSV header row or the top of the JSON shape; it never guesses between two formats.
Detection detectFormat(std::string_view text);

} // namespace pellmora::imports
