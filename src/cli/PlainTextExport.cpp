/*
 * Runs the store's plain-text export to completion and turns a failed result into a VaultError
 * holding the store's message.
 */
#include "cli/PlainTextExport.h"

#include "cli/Await.h"
#include "cli/Cli.h"
#include "records/VaultError.h"

namespace pellmora::cli {

void exportPlainText(VaultStore& store, PlainTextFormat format, const QString& path,
                     const QString& passphrase) {
    if (!await(store.exportPlainText(format, path, passphrase))) {
        throw VaultError(utf8(store.message()));
    }
}

} // namespace pellmora::cli
