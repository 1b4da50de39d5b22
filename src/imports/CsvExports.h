#pragma once

#include "imports/ExportFormat.h"
#include "imports/ImportedLogins.h"

#include <string_view>
#include <vector>

// The CSV exports: which columns name each format, and reading their rows into logins.
namespace pellmora::imports::csv {

// The CSV formats whose every identifying column the header names, and those whose
// password column it names (worth offering when none fits fully).
struct HeaderFit {
    std::vector<ExportFormat> full;
    std::vector<ExportFormat> partial;
};

// How the first record of `text` (without a byte-order mark) fits each CSV format.
HeaderFit fitOfHeader(std::string_view text);

// Reads every row after the header as a login of `format` into `into`. A header without
// the format's password column fails with a VaultError.
void readRows(std::string_view text, ExportFormat format, ImportedLogins& into);

} // namespace pellmora::imports::csv
