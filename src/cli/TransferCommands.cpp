// Bringing logins in from another app's export or an encrypted backup, and writing them out
// in plain text.
#include "cli/Await.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/PlainTextExport.h"
#include "cli/SecretInput.h"
#include "cli/UsageError.h"
#include "cli/VaultSession.h"
#include "i18n/Sentences.h"
#include "imports/ExportReader.h"
#include "imports/Utf8.h"
#include "records/VaultError.h"

#include <QFile>
#include <QFileInfo>

namespace pellmora::cli {

namespace {

QString latin(const char* text) {
    return QString::fromLatin1(text);
}

// The names --from takes, in the order of imports::allFormats.
constexpr const char* formatKeys[] = {"chromium", "firefox", "keepassxc", "bitwarden-csv",
                                      "bitwarden-json"};

std::optional<imports::ExportFormat> chosenFormat(const Arguments& arguments) {
    const std::optional<QString> from = arguments.value("from");
    if (!from) {
        return std::nullopt;
    }
    for (std::size_t index = 0; index < imports::allFormats.size(); ++index) {
        if (*from == latin(formatKeys[index])) {
            return imports::allFormats[index];
        }
    }
    throw UsageError(utf8(Cli::tr("--from takes chromium, firefox, keepassxc, bitwarden-csv or "
                                  "bitwarden-json, not “%1”.")
                              .arg(*from)));
}

// "Line 4: It has no password." for a CSV row, "Item 3: …" for a JSON item, as the window
// lists them.
QString describe(const imports::SkippedRow& row) {
    const QString reason = i18n::translated(row.sentence);
    return row.place == imports::SkippedRow::Place::line
               ? Cli::tr("Line %1: %2").arg(row.number).arg(reason)
               : Cli::tr("Item %1: %2").arg(row.number).arg(reason);
}

void reportImport(const ImportPlan& plan) {
    printLine(
        Cli::tr("Imported %n password(s).", nullptr, static_cast<int>(plan.additions.size())) +
        QLatin1Char(' ') +
        Cli::tr("%n exact duplicate(s) skipped.", nullptr, static_cast<int>(plan.skipped)));
}

// The logins of another app's export, read as the window's import sheet reads them: in the
// format the file shows (`detection`), or in the one --from names.
imports::ImportedLogins readOtherAppExport(const QString& path,
                                           std::optional<imports::ExportFormat> format,
                                           std::string_view text,
                                           const imports::Detection& detection) {
    if (format) {
        return imports::readExport(text, *format);
    }
    std::optional<imports::ImportedLogins> read = imports::readDetected(text, detection);
    if (!read) {
        throw VaultError(utf8(Cli::tr("It is not clear which app exported “%1”. Name it with "
                                      "--from: chromium, firefox, keepassxc, bitwarden-csv or "
                                      "bitwarden-json.")
                                  .arg(QFileInfo(path).fileName())));
    }
    return std::move(*read);
}

int importExport(const Arguments& arguments, VaultSession& session, const QString& path,
                 std::string_view text, const imports::Detection& detection) {
    const imports::ImportedLogins read =
        readOtherAppExport(path, chosenFormat(arguments), text, detection);
    session.unlock(false);
    // The store's import refuses the whole import past the vault's limit, as in the window.
    ImportPlan applied = await(session.store().applyImport(read.logins));
    reportImport(applied);
    imports::wipeLogins(applied.additions);
    if (!read.skipped.empty()) {
        printLine(Cli::tr("%n row(s) of the file were skipped:", nullptr,
                          static_cast<int>(read.skipped.size())));
        for (const imports::SkippedRow& row : read.skipped) {
            printLine(QStringLiteral("  ") + describe(row));
        }
    }
    printLine(Cli::tr("“%1” still holds your passwords in plain text. Delete it now that they are "
                      "in your vault.")
                  .arg(QFileInfo(path).fileName()));
    return 0;
}

// An encrypted backup: the store reads it as the window's chooser does, and its passphrase
// opens it (asked on the terminal, else the next line of standard input).
int importBackup(VaultSession& session) {
    VaultStore& store = session.store();
    session.unlock(true);
    if (store.pendingBackup()->isCompany()) {
        printLine(Cli::tr("Company passwords will be copied into your personal vault without "
                          "company permissions, sharing, or server updates. Import only if your "
                          "company permits this."));
    }
    std::string secret = readSecret(Cli::tr("Backup passphrase: "));
    const QString passphrase = QString::fromStdString(secret);
    crypto::wipe(secret);
    std::optional<std::vector<PasswordEntry>> logins =
        await(store.previewBackup(*store.pendingBackup(), passphrase));
    if (!logins) {
        throw VaultError(utf8(store.message()));
    }
    ImportPlan applied = await(store.applyImport(std::move(*logins)));
    store.clearPendingBackup();
    reportImport(applied);
    imports::wipeLogins(applied.additions);
    return 0;
}

} // namespace

int importFile(const Arguments& arguments) {
    const QString path = arguments.operands[0];
    VaultSession session(arguments);
    // Another app's export says so in its first line or its JSON shape; anything else is
    // read as a backup, whose reader says what is wrong with it.
    const crypto::SecretBytes text = imports::readExportFile(QFile::encodeName(path).toStdString());
    const imports::Detection detection = imports::detectFormat(asText(text));
    if (arguments.value("from") || detection.certainty != imports::Detection::Certainty::unknown) {
        return importExport(arguments, session, path, asText(text), detection);
    }
    const QString failure = await(session.store().chooseBackup(path));
    if (!failure.isEmpty()) {
        throw VaultError(utf8(failure));
    }
    return importBackup(session);
}

int exportFile(const Arguments& arguments) {
    const std::optional<QString> format = arguments.value("format");
    const std::optional<QString> out = arguments.value("out");
    if (!format || !out) {
        throw UsageError(
            utf8(Cli::tr("Name the format and the file: --format FORMAT --out FILE.")));
    }
    const std::pair<const char*, PlainTextFormat> formats[] = {
        {"browser-csv", PlainTextFormat::browserCsv},
        {"bitwarden-csv", PlainTextFormat::bitwardenCsv},
        {"bitwarden-json", PlainTextFormat::bitwardenJson},
    };
    const auto chosen = std::find_if(std::begin(formats), std::end(formats), [&](const auto& each) {
        return *format == latin(each.first);
    });
    if (chosen == std::end(formats)) {
        throw UsageError(
            utf8(Cli::tr("--format takes browser-csv, bitwarden-csv or bitwarden-json, "
                         "not “%1”.")
                     .arg(*format)));
    }
    VaultSession session(arguments);
    // Every login leaves the vault unencrypted: the passphrase is asked for this export
    // itself, never taken from an earlier unlock.
    const QString passphrase = session.unlock(false);
    exportPlainText(session.store(), chosen->second, QFileInfo(*out).absoluteFilePath(),
                    passphrase);
    return 0;
}

} // namespace pellmora::cli
