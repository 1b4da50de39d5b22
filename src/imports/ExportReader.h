#pragma once

#include "crypto/Wipe.h"
#include "imports/ExportFormat.h"
#include "imports/ImportedLogins.h"
#include "text/Sentence.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Reading the plain-text export of another app: the file once, then its logins.
namespace pellmora::imports {

// The largest export read, as for backups (40 MiB): far above 5,000 logins at their limits.
inline constexpr std::size_t maximumExportSize = 41'943'040;

// Every byte of the export at `path`, read once through one open descriptor, in a buffer
// that is wiped when dropped; nothing is written anywhere. A folder or another item that
// is not a regular file, or a file over the size limit, fails with a VaultError; the file
// system's failures are FileErrors.
crypto::SecretBytes readExportFile(const std::string& path);

// The logins of an export whose format is detected from its text. Fails with a VaultError
// when the text is empty, not UTF-8 or of no known format, and when more than one format
// fits (the caller then lets the user choose and reads it with the format chosen).
ImportedLogins readExport(std::string_view text);

// The logins of an export as `detection` (detectFormat of the same text) found it: read in
// the format it names without detecting it again; nothing when several formats fit (the
// user names one, then readExport(text, format)); otherwise what readExport(text) gives,
// which fails with the sentence that says what is wrong with the file.
std::optional<ImportedLogins> readDetected(std::string_view text, const Detection& detection);

// The logins of an export in the given format. Fails with a VaultError when the text is
// empty or not UTF-8, or lacks the format's password column, and with a JsonError when a
// JSON export is malformed.
ImportedLogins readExport(std::string_view text, ExportFormat format);

inline constexpr const char* notUtf8Message =
    QT_TRANSLATE_NOOP("pellmora::core", "The file is not UTF-8 text. Export it again as UTF-8.");
inline constexpr const char* emptyExportMessage =
    QT_TRANSLATE_NOOP("pellmora::core", "The file is empty.");
inline constexpr const char* unknownExportMessage = QT_TRANSLATE_NOOP(
    "pellmora::core", "This file is not a password export of a browser, KeePassXC or Bitwarden.");
inline constexpr const char* unsureExportMessage = QT_TRANSLATE_NOOP(
    "pellmora::core", "It is not clear which app exported this file. Choose the app it came from.");

} // namespace pellmora::imports
