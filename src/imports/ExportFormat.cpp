/*
 * Names each export format for the user and detects the format of an export's text. A body that
 * looks like JSON is Bitwarden's JSON export only when it has the export's shape, and is otherwise
 * unknown. Any other body is judged by how its CSV header row fits the CSV formats: one full fit
 * is known, while several full fits or only partial fits are unsure and offered as candidates.
 */
#include "imports/ExportFormat.h"

#include "imports/BitwardenJson.h"
#include "imports/CsvExports.h"
#include "imports/Utf8.h"
#include "text/Sentence.h"

namespace pellmora::imports {

std::string_view formatName(ExportFormat format) {
    switch (format) {
    case ExportFormat::chromium:
        return QT_TRANSLATE_NOOP("pellmora::core", "Chrome, Chromium, Edge or Brave (CSV)");
    case ExportFormat::firefox:
        return QT_TRANSLATE_NOOP("pellmora::core", "Firefox (CSV)");
    case ExportFormat::keepassxc:
        return QT_TRANSLATE_NOOP("pellmora::core", "KeePassXC (CSV)");
    case ExportFormat::bitwardenCsv:
        return QT_TRANSLATE_NOOP("pellmora::core", "Bitwarden (CSV)");
    case ExportFormat::bitwardenJson:
        return QT_TRANSLATE_NOOP("pellmora::core", "Bitwarden (JSON)");
    }
    // Reached only for a value outside the enumerators, and returns an empty view.
    return {};
}

Detection detectFormat(std::string_view text) {
    const std::string_view body = withoutByteOrderMark(text);
    Detection detection;
    if (bitwarden::looksLikeJson(body)) {
        if (bitwarden::hasExportShape(body)) {
            detection.certainty = Detection::Certainty::known;
            detection.format = ExportFormat::bitwardenJson;
        }
        // JSON without the export's shape stays unknown and is never tried as CSV.
        return detection;
    }
    const csv::HeaderFit fit = csv::fitOfHeader(body);
    if (fit.full.size() == 1) {
        detection.certainty = Detection::Certainty::known;
        detection.format = fit.full.front();
    } else if (!fit.full.empty()) {
        detection.certainty = Detection::Certainty::unsure;
        detection.candidates = fit.full;
    } else if (!fit.partial.empty()) {
        detection.certainty = Detection::Certainty::unsure;
        detection.candidates = fit.partial;
    }
    return detection;
}

} // namespace pellmora::imports
