/*
 * A base fixture for sheet tests that swaps the application's save and open file panels for
 * lambdas reading this fixture's fields, and puts the real panels back on destruction. Tests set
 * savePath or openPath before the UI asks for a file. savePanels counts save requests and
 * suggestedName keeps the name offered by the code under test. The fixture can also build desktop
 * backup files by running the peer's backup command on inputs written to its temporary folder.
 */
#pragma once

#include "BackupCommand.h"
#include "UiFixture.h"
#include "records/Json.h"
#include "ui/FilePanels.h"
#include "ui/ImportSheet.h"
#include "ui/SettingsSheet.h"

#include <QFile>
#include <QTemporaryDir>

namespace pellmora::testing {

// The sheets of the vault home, with the file panels answered by the test instead of a
// real dialog, and desktop backups written by the desktop peer's own backup command.
class SheetTest : public UiTest {
protected:
    // The real panels are copied before being replaced. The replacements capture this, so the
    // destructor must restore the originals before the fixture goes away.
    SheetTest()
        : realSavePanel(panels::savePanel())
        , realOpenPanel(panels::openPanel()) {
        // Returns whatever savePath holds when the panel is requested, so a test can change the
        // answer between exports.
        panels::savePanel() = [this](QWidget*, const QString& suggested, const QString&) {
            ++savePanels;
            suggestedName = suggested;
            return savePath;
        };
        panels::openPanel() = [this](QWidget*) {
            return openPath;
        };
    }
    ~SheetTest() override {
        panels::savePanel() = realSavePanel;
        panels::openPanel() = realOpenPanel;
    }

    VaultHome& home() { return *window->home(); }
    SettingsSheet* settings() { return home().settings(); }
    ImportSheet* importSheet() { return home().importSheet(); }

    void openSettings() {
        click("Settings and sync");
        ASSERT_TRUE(waitUntil([this] { return settings() && settings()->isVisible(); }));
    }

    // A desktop backup of `logins` under `words`, written as the desktop application does.
    QString desktopBackup(const QString& name, const std::vector<PasswordEntry>& logins,
                          const QString& words, bool company = false) {
        // Serialises the logins to a JSON array, writes the passphrase with a trailing newline
        // into an owner-only file, then runs the backup command as either the company or the
        // personal kind.
        boost::json::array list;
        for (const PasswordEntry& entry : logins) {
            list.push_back(toJson(entry));
        }
        const QString loginsPath = files.filePath(name + ".json");
        const QString wordsPath = files.filePath(name + ".passphrase");
        writeText(loginsPath, QString::fromStdString(boost::json::serialize(list)));
        writeText(wordsPath, words + "\n");
        QFile::setPermissions(wordsPath, QFile::ReadOwner | QFile::WriteOwner); // or it is refused
        const QString out = files.filePath(name + ".pellmoravault");
        const int code = peer::runBackupCommand(
            {"--kind", company ? "company" : "personal", "--logins", loginsPath.toStdString(),
             "--output", out.toStdString(), "--passphrase-file", wordsPath.toStdString()});
        // A nonzero exit fails the test, but the output path is still returned.
        EXPECT_EQ(code, 0);
        return out;
    }
    // An ASSERT in a helper returns only from the helper, so a caller continues even after a
    // failed open.
    static void writeText(const QString& path, const QString& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    panels::SavePanel realSavePanel;
    panels::OpenPanel realOpenPanel;
    // Holds every file a test writes; it is removed together with the fixture.
    QTemporaryDir files;
    QString savePath;
    QString suggestedName;
    int savePanels = 0;
    QString openPath;
};

} // namespace pellmora::testing
