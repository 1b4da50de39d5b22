#pragma once

#include "imports/ExportFormat.h"
#include "imports/ImportedLogins.h"

#include <string_view>

// Bitwarden's unencrypted JSON export: `folders` (id, name) and `items`, of which type 1 is
// a login with `name`, `notes`, `folderId` and `login` (`username`, `password`, `uris[].uri`).
namespace pellmora::imports::bitwarden {

// Whether the text (without a byte-order mark) is JSON rather than CSV: it opens an object.
bool looksLikeJson(std::string_view text);

// Whether the JSON text has the shape of a Bitwarden export: an object with an `items` list.
bool hasExportShape(std::string_view text);

// Reads every login of the export into `into`, other items as skipped rows numbered by
// their place in `items`. Malformed JSON fails with a JsonError, an encrypted export with
// a VaultError.
void readItems(std::string_view text, ImportedLogins& into);

} // namespace pellmora::imports::bitwarden
