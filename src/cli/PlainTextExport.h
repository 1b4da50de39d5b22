#pragma once

#include "imports/PlainTextExport.h"
#include "store/VaultStore.h"

#include <QString>

namespace pellmora::cli {

using imports::PlainTextFormat;

// Writes the open vault's logins to `path` in `format` through the store, which checks
// `passphrase` against the open vault's key again before anything leaves the vault and
// writes the file atomically with 0600. A failure is thrown as the store's sentence.
void exportPlainText(VaultStore& store, PlainTextFormat format, const QString& path,
                     const QString& passphrase);

} // namespace pellmora::cli
