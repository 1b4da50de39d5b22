#pragma once

#include "imports/ExportFormat.h"
#include "imports/NotesBlock.h"
#include "records/PasswordEntry.h"
#include "text/Sentence.h"
#include "vault/ImportPlan.h"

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
    std::string reason;      // the English sentence for the user: "It has no password."
    text::Sentence sentence; // the same, as the catalogues' key and its parts

    bool operator==(const SkippedRow& other) const {
        return place == other.place && number == other.number && reason == other.reason;
    }
};

// The logins read from one export, each a new login with a fresh id, in the export's order,
// what each keeps in its notes, and the rows left out (which stay only in the export). The
// logins' texts are wiped when it is dropped.
struct ImportedLogins {
    ImportedLogins() = default;
    ImportedLogins(ImportedLogins&&) = default;
    ImportedLogins& operator=(ImportedLogins&&) = default;
    ImportedLogins(const ImportedLogins&) = delete;
    ImportedLogins& operator=(const ImportedLogins&) = delete;
    ~ImportedLogins();

    ExportFormat format = ExportFormat::chromium;
    std::vector<PasswordEntry> logins;
    // For each login, in the same order: the values its notes keep, by kind.
    std::vector<KeptInNotes> keptInNotes;
    std::vector<SkippedRow> skipped;
};

// What an import does with one export, for the screen to say: the logins it adds, those it
// leaves out as exact duplicates of logins in the vault (or earlier in the file), the rows
// of the file that are not imported and so are still only in the export, and what the added
// logins keep in their notes, by kind.
struct ImportSummary {
    std::size_t added = 0;
    std::size_t duplicates = 0;
    std::size_t onlyInExport = 0;
    KeptInNotes keptInNotes;

    bool operator==(const ImportSummary&) const = default;
};

// The summary of carrying out `plan`, made from `read`'s logins (matched by id).
ImportSummary summarize(const ImportedLogins& read, const ImportPlan& plan);

// Overwrites every text of the logins and empties the list.
void wipeLogins(std::vector<PasswordEntry>& logins);

} // namespace pellmora::imports
