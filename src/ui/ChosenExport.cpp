#include "ui/ChosenExport.h"

#include "imports/ExportReader.h"
#include "imports/Utf8.h"
#include "records/VaultError.h"

#include <QFileInfo>

namespace pellmora {

namespace {

std::string_view viewOf(const crypto::SecretBytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

ChosenExport readChosenExport(const QString& path) {
    ChosenExport chosen;
    chosen.path = path;
    chosen.filename = QFileInfo(path).fileName();
    chosen.text = std::make_shared<const crypto::SecretBytes>(
        imports::readExportFile(QFile::encodeName(path).toStdString()));
    const std::string_view text = viewOf(*chosen.text);
    chosen.detection = imports::detectFormat(text);
    if (chosen.detection.certainty != imports::Detection::Certainty::unsure) {
        // Known, or the reader's own sentence for an empty, malformed or foreign file.
        imports::ImportedLogins read = imports::readExport(text);
        chosen.detection.certainty = imports::Detection::Certainty::known;
        chosen.detection.format = read.format;
        chosen.logins = std::make_shared<const imports::ImportedLogins>(std::move(read));
    } else if (!imports::isWellFormedUtf8(imports::withoutByteOrderMark(text))) {
        // Say so now rather than after the user has chosen an app.
        throw VaultError(imports::notUtf8Message);
    }
    return chosen;
}

std::shared_ptr<const imports::ImportedLogins> readExportAs(const crypto::SecretBytes& text,
                                                            imports::ExportFormat format) {
    return std::make_shared<const imports::ImportedLogins>(
        imports::readExport(viewOf(text), format));
}

} // namespace pellmora
