#include "cli/PlainTextExport.h"

#include "cli/Cli.h"
#include "records/VaultError.h"

namespace pellmora::cli {

void exportPlainText(VaultStore&, PlainTextFormat, const QString&) {
    throw VaultError(utf8(Cli::tr("Plain-text export is not available in this build.")));
}

} // namespace pellmora::cli
