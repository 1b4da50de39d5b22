#include "ui/ChosenExport.h"

#include "crypto/Bytes.h"
#include "imports/ExportReader.h"
#include "imports/Utf8.h"
#include "records/VaultError.h"

#include <QFile>
#include <optional>

namespace pellmora {

ChosenExport readChosenExport(const QString& path) {
    ChosenExport chosen;
    chosen.path = path;
    chosen.text = std::make_shared<const crypto::SecretBytes>(
        imports::readExportFile(QFile::encodeName(path).toStdString()));
    const std::string_view text = asText(*chosen.text);
    chosen.detection = imports::detectFormat(text);
    // Known, or the reader's own sentence for an empty, malformed or foreign file.
    std::optional<imports::ImportedLogins> read = imports::readDetected(text, chosen.detection);
    if (read) {
        chosen.logins = std::make_shared<const imports::ImportedLogins>(std::move(*read));
    } else if (!imports::isWellFormedUtf8(imports::withoutByteOrderMark(text))) {
        // Say so now rather than after the user has chosen an app.
        throw VaultError(imports::notUtf8Message);
    }
    return chosen;
}

std::shared_ptr<const imports::ImportedLogins> readExportAs(const crypto::SecretBytes& text,
                                                            imports::ExportFormat format) {
    return std::make_shared<const imports::ImportedLogins>(
        imports::readExport(asText(text), format));
}

} // namespace pellmora
