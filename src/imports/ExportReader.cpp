/*
 * Turns an export file into imported logins in two stages. readExportFile loads the bytes into a
 * buffer that is wiped when dropped. One of the readExport overloads then checks the text and
 * hands it to the Bitwarden JSON reader or the CSV row reader. Every read ends in the overload
 * that takes a format, which runs checkedBody, so the UTF-8 and emptiness checks come before any
 * parser sees the text.
 */
#include "imports/ExportReader.h"

#include "files/ReadableFile.h"
#include "imports/BitwardenJson.h"
#include "imports/CsvExports.h"
#include "imports/Utf8.h"
#include "records/VaultError.h"
#include "text/Sentence.h"

namespace pellmora::imports {

namespace {

// The text of an export without its byte-order mark, once it is known to be readable.
std::string_view checkedBody(std::string_view text) {
    const std::string_view body = withoutByteOrderMark(text);
    if (!isWellFormedUtf8(body)) {
        throw VaultError(notUtf8Message);
    }
    // A text of only spaces, tabs and line breaks counts as empty, and so does one that held
    // nothing but a byte-order mark.
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        throw VaultError(emptyExportMessage);
    }
    return body;
}

} // namespace

crypto::SecretBytes readExportFile(const std::string& path) {
    files::ReadableFile file(path);
    if (!file.isRegular()) {
        throw VaultError(QT_TRANSLATE_NOOP(
            "pellmora::core", "Choose the exported file itself, not a folder or a device."));
    }
    // The reported size is checked before anything is read, so an oversized file is refused
    // without loading it.
    if (file.size() > maximumExportSize) {
        throw VaultError(
            QT_TRANSLATE_NOOP("pellmora::core", "The file exceeds the supported size."));
    }
    Bytes read = file.readAtMost(maximumExportSize);
    // The plain buffer is copied into SecretBytes and then overwritten, so only the wiping buffer
    // keeps the export's bytes.
    crypto::SecretBytes bytes(read.begin(), read.end());
    crypto::wipe(read.data(), read.size());
    if (bytes.size() > maximumExportSize) { // it grew after its size was read
        throw VaultError(
            QT_TRANSLATE_NOOP("pellmora::core", "The file exceeds the supported size."));
    }
    return bytes;
}

ImportedLogins readExport(std::string_view text) {
    // The body is checked here and again inside the overload that takes a format. Detection runs
    // on the text without its byte-order mark.
    const std::string_view body = checkedBody(text);
    if (bitwarden::looksLikeJson(body)) {
        // Malformed JSON is reported as such, not as an unknown format.
        return readExport(body, ExportFormat::bitwardenJson);
    }
    const Detection detection = detectFormat(body);
    switch (detection.certainty) {
    case Detection::Certainty::known:
        return readExport(body, *detection.format);
    case Detection::Certainty::unsure:
        throw VaultError(unsureExportMessage);
    case Detection::Certainty::unknown:
        break;
    }
    throw VaultError(unknownExportMessage);
}

std::optional<ImportedLogins> readDetected(std::string_view text, const Detection& detection) {
    switch (detection.certainty) {
    case Detection::Certainty::known:
        return readExport(text, *detection.format);
    case Detection::Certainty::unsure:
        return std::nullopt;
    case Detection::Certainty::unknown:
        break;
    }
    // An unknown detection falls back to readExport(text), which checks the text again, so the
    // caller gets the sentence for an empty, non-UTF-8 or unknown file.
    return readExport(text);
}

ImportedLogins readExport(std::string_view text, ExportFormat format) {
    const std::string_view body = checkedBody(text);
    ImportedLogins imported;
    imported.format = format;
    if (format == ExportFormat::bitwardenJson) {
        bitwarden::readItems(body, imported);
    } else {
        csv::readRows(body, format, imported);
    }
    return imported;
}

} // namespace pellmora::imports
