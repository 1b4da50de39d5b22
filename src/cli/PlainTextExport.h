#pragma once

#include "store/VaultStore.h"

#include <QString>

namespace pellmora::cli {

// The plain-text formats `export` writes.
enum class PlainTextFormat { browserCsv, bitwardenCsv, bitwardenJson };

// Writes the open vault's logins to `path` in `format`, through the store. This build has no
// plain-text writer yet, so it fails with a VaultError saying so; nothing is written.
void exportPlainText(VaultStore& store, PlainTextFormat format, const QString& path);

} // namespace pellmora::cli
