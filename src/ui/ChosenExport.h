#pragma once

#include "crypto/Wipe.h"
#include "imports/ExportFormat.h"
#include "imports/ImportedLogins.h"

#include <QString>
#include <memory>

namespace pellmora {

// A plain-text export of another app chosen in the import sheet. Its text is read once and
// held in memory (wiped when the last holder lets go) so that the user can read it again as
// another app's export without the file being read twice; nothing of it goes to disk.
struct ChosenExport {
    QString path; // where the file is, for deleting it after the import
    std::shared_ptr<const crypto::SecretBytes> text;
    imports::Detection detection;
    // The logins and skipped rows; absent while the user has to choose the app.
    std::shared_ptr<const imports::ImportedLogins> logins;
};

// Reads the file at `path` once and, unless it is unclear which app wrote it, its logins.
// Blocking: runs off the window's thread. Fails with the reader's own sentences (not
// UTF-8, empty, of no known app, malformed JSON, the file system's errors).
ChosenExport readChosenExport(const QString& path);

// The logins of an export already read, as the export of the app the user chose.
std::shared_ptr<const imports::ImportedLogins> readExportAs(const crypto::SecretBytes& text,
                                                            imports::ExportFormat format);

} // namespace pellmora
