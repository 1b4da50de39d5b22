#pragma once

#include "imports/ExportFormat.h"
#include "records/PasswordEntry.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pellmora::imports {

// A row of an export that is not imported, and why.
struct SkippedRow {
    enum class Place {
        line, // CSV: the physical line where the row starts, 1-based, the header is line 1
        item  // JSON: the position in the export's list of items, 1-based
    };
    Place place = Place::line;
    std::size_t number = 0;
    std::string reason; // a sentence for the user: "It has no password."

    bool operator==(const SkippedRow&) const = default;
};

// The logins read from one export, each a new login with a fresh id, in the export's order,
// and the rows left out. The logins' texts are wiped when it is dropped.
struct ImportedLogins {
    ImportedLogins() = default;
    ImportedLogins(ImportedLogins&&) = default;
    ImportedLogins& operator=(ImportedLogins&&) = default;
    ImportedLogins(const ImportedLogins&) = delete;
    ImportedLogins& operator=(const ImportedLogins&) = delete;
    ~ImportedLogins();

    ExportFormat format = ExportFormat::chromium;
    std::vector<PasswordEntry> logins;
    std::vector<SkippedRow> skipped;
};

// Overwrites every text of the logins and empties the list.
void wipeLogins(std::vector<PasswordEntry>& logins);

} // namespace pellmora::imports
