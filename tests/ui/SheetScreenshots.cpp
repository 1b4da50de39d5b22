// Shows the vault home with a long login, the editor, the settings sheet, the import sheet
// (a backup, then another app's export previewed) and the window at 640 pixels wide on the
// current X display, and saves a screenshot of the display for each, for people to look at:
//   sheet-screenshots OUTPUT_DIRECTORY
// Runs on the in-memory platform with a throw-away vault; the smoke test calls it on Xvfb.
#include "BackupCommand.h"
#include "i18n/Translations.h"
#include "platform/Clock.h"
#include "support/MemoryPlatform.h"
#include "support/WaitFor.h"
#include "ui/Appearance.h"
#include "ui/EntryDetail.h"
#include "ui/FilePanels.h"
#include "ui/ImportSheet.h"
#include "ui/MainWindow.h"
#include "ui/PellmoraApp.h"
#include "ui/SettingsSheet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <iostream>

using namespace pellmora;

namespace {

// Pumps the event loop until the condition holds, for at most 20 seconds; the result is false on
// timeout.
template <class Condition> bool waitUntil(Condition condition) {
    return pellmora::testing::runEventsUntil(condition, std::chrono::seconds(20));
}

// Runs events for a fixed time, for when there is no condition to wait for.
void pause(int milliseconds) {
    pellmora::testing::runEventsFor(std::chrono::milliseconds(milliseconds));
}

void writeText(const QString& path, const char* text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text);
    }
}

// Grabs the whole primary screen (window 0), not just the application window. The result is false
// if the image cannot be saved.
bool screenshot(const QString& path) {
    pause(700); // let the sheet paint
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    i18n::install(application);
    appearance::apply(application);
    // Checked after QApplication is built, which has already removed the Qt options it recognises
    // from argc and argv.
    if (argc != 2) {
        std::cerr << "usage: sheet-screenshots OUTPUT_DIRECTORY\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    pellmora::testing::MemoryPlatform platform;
    // The biometric offer is marked as already shown and the authenticator is unavailable, so no
    // prompt covers the sheets.
    platform.defaults.setBool(QStringLiteral("biometric-offer-shown"), true);
    platform.authenticator.setAvailable(false); // no biometric offer over the sheets
    SystemClock clock;
    // A real clock, so saved times look like real ones in the screenshots.
    PellmoraApp app(platform.storePlatform({.clock = &clock}), nullptr);
    MainWindow* window = app.newWindow();
    VaultStore& store = app.store();
    store.unlock(QStringLiteral("a passphrase for screenshots"), true);
    // The home view exists only once the vault is open; otherwise the run exits with 1.
    if (!waitUntil([window] { return window->home() != nullptr; })) {
        std::cerr << "the vault did not open\n";
        return 1;
    }
    // A new vault brings the offer of fingerprint unlock: "Not now".
    if (waitUntil([window] { return window->biometricOffer() != nullptr; })) {
        window->biometricOffer()->reject();
        waitUntil([window] { return window->biometricOffer() == nullptr; });
    }
    for (const char* title : {"Mail", "Bank", "Forum"}) {
        PasswordEntry entry;
        entry.title = title;
        entry.username = "me@example.org";
        entry.password = "not a real password";
        pellmora::testing::waitOrThrow(store.save(entry));
    }
    // A long login: a 120-character title, a 320-character password shown, 80 lines of notes.
    PasswordEntry longOne;
    longOne.title = "The very long title of a login at a company intranet with a name that "
                    "goes on and on until it cannot fit any window";
    longOne.username = "someone.with.a.long.name@subdomain.example.org";
    // 160 lower-case x followed by 160 capital Y, 320 characters in all.
    longOne.password = std::string(160, 'x') + std::string(160, 'Y');
    longOne.url = "https://intranet.example.org/a/very/long/path/that/has/no/spaces/at/all/"
                  "and/must/wrap/anywhere/to/fit";
    longOne.category = "Work";
    for (int line = 1; line <= 80; ++line) {
        longOne.notes += "Note line " + std::to_string(line) + "\n";
    }
    store.save(longOne);
    window->resize(1000, 700);
    QListWidget* list = window->home()->list();
    list->setCurrentRow(0); // sorted: "Bank", then the long one
    list->setCurrentRow(list->count() - 1);
    // Whatever row was current before, this loop ends on the row whose text starts with the long
    // title.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().startsWith(QStringLiteral("The very long"))) {
            list->setCurrentRow(row);
        }
    }
    if (!waitUntil([window] { return window->home()->detail() != nullptr; })) {
        std::cerr << "no detail pane\n";
        return 1;
    }
    // Clicking Reveal puts the full password on screen for the home screenshot.
    for (QPushButton* button : window->home()->detail()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Reveal")) {
            button->click();
        }
    }
    if (!screenshot(out.filePath(QStringLiteral("pellmora-home.png")))) {
        std::cerr << "no home screenshot\n";
        return 1;
    }

    window->home()->openEditor(longOne);
    if (!waitUntil([window] { return window->home()->editor(); }) ||
        !screenshot(out.filePath(QStringLiteral("pellmora-editor.png")))) {
        std::cerr << "no editor screenshot\n";
        return 1;
    }
    // Rejecting closes the editor without saving, and the wait lets it disappear before the next
    // shot.
    window->home()->editor()->reject();
    waitUntil([window] { return window->home()->editor() == nullptr; });

    // The narrow-window shot is taken, then the previous size is restored for the sheets.
    window->resize(640, 620);
    if (!screenshot(out.filePath(QStringLiteral("pellmora-640.png")))) {
        std::cerr << "no 640-pixel screenshot\n";
        return 1;
    }
    window->resize(1000, 700);

    window->home()->openSettings();
    if (!waitUntil([window] { return window->home()->settings(); }) ||
        !screenshot(out.filePath(QStringLiteral("pellmora-settings.png")))) {
        std::cerr << "no settings screenshot\n";
        return 1;
    }
    // Accepting closes the settings sheet before the import sheet is opened.
    window->home()->settings()->accept();

    // A company backup from the desktop, opened with the application.
    const QString logins = platform.folder.filePath(QStringLiteral("logins.json"));
    const QString words = platform.folder.filePath(QStringLiteral("passphrase"));
    const QString file = platform.folder.filePath(QStringLiteral("Company.pellmoravault"));
    writeText(logins, R"([{"title":"Intranet","username":"me","password":"not real"}])");
    writeText(words, "a desktop passphrase\n");
    QFile::setPermissions(words, QFile::ReadOwner | QFile::WriteOwner); // or it is refused
    if (peer::runBackupCommand({"--kind", "company", "--logins", logins.toStdString(), "--output",
                                file.toStdString(), "--passphrase-file", words.toStdString()}) !=
        0) {
        return 1;
    }
    // Opening the backup through the application brings up the import sheet on the home view.
    app.open({file});
    if (!waitUntil([window] { return window->home()->importSheet(); }) ||
        !screenshot(out.filePath(QStringLiteral("pellmora-import.png")))) {
        std::cerr << "no import screenshot\n";
        return 1;
    }

    // A browser's export with two rows that are left out, previewed in the same sheet.
    const QString csv = platform.folder.filePath(QStringLiteral("passwords.csv"));
    // One field holds a quoted comma and another a quoted line break, so the preview has to handle
    // CSV quoting across lines.
    writeText(csv, "name,url,username,password,note\n"
                   "Mail,https://mail.example.org,me@example.org,not real,\n"
                   "Bank,https://bank.example.org,me,\"not, real\",\"two\nlines\"\n"
                   ",https://forum.example.org/login,me,not real either,\n"
                   "Shop,https://shop.example.org,me@example.org,,\n"
                   "Wiki,https://wiki.example.org,,,\n");
    // The open panel answers with the CSV path instead of showing a dialog.
    panels::openPanel() = [csv](QWidget*) {
        return csv;
    };
    ImportSheet* sheet = window->home()->importSheet();
    for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
        // The button is matched by its translated text, so it is found under whatever translation
        // was installed.
        if (button->text() == ImportSheet::tr("Import from a file exported by another app…")) {
            button->click();
        }
    }
    // The preview is taken as shown once a visible "Import passwords" button exists in the sheet.
    const auto previewed = [sheet] {
        for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
            if (button->isVisible() && button->text() == ImportSheet::tr("Import passwords")) {
                return true;
            }
        }
        return false;
    };
    if (!waitUntil(previewed) ||
        !screenshot(out.filePath(QStringLiteral("pellmora-import-export.png")))) {
        std::cerr << "no screenshot of an export's preview\n";
        return 1;
    }
    std::cout << "sheets shown; screenshots in " << out.path().toStdString() << '\n';
    return 0;
}
