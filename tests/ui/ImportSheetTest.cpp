// The backup import sheet on a real store, with backups written by the desktop peer tool.
#include "SheetFixture.h"

#include <QProgressBar>
#include <QTimer>
#include <sys/stat.h>

namespace pellmora::testing {
namespace {

// Every backup in this file is written with these words; the tests type them back to get a
// preview, and other words to get the store's error.
const QString desktopWords = QStringLiteral("the desktop's backup passphrase");
// The exact wording the sheet must show for a company backup and must not show for a personal one,
// so any change to the sheet's text has to be matched here.
const QString companyWarning = QStringLiteral(
    "Company passwords will be copied into your personal vault without company permissions, "
    "sharing, or server updates. Import only if your company permits this.");

// Builds `count` logins titled "Login 1" through "Login <count>", each with a matching password
// and its own fresh upper-case UUID without braces as its id; a count of 0 or less gives an empty
// vector.
std::vector<PasswordEntry> numberedLogins(int count) {
    std::vector<PasswordEntry> logins;
    for (int number = 1; number <= count; ++number) {
        PasswordEntry entry;
        entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
        entry.title = "Login " + std::to_string(number);
        entry.password = "password " + std::to_string(number);
        logins.push_back(entry);
    }
    return logins;
}

// Each helper that acts on the sheet waits for the store to stop being busy and then settles
// events before it returns, so the assertions after it see the finished state rather than a
// half-updated sheet.
class ImportSheet : public SheetTest {
protected:
    // The sheet is opened through the store's flag, as the window would open it, and the test
    // stops when no visible sheet appears within the wait.
    void openImport() {
        store().setShowImport(true);
        ASSERT_TRUE(waitUntil([this] { return importSheet() && importSheet()->isVisible(); }));
    }
    // openPath is set before the click because the click opens the chooser, and the path has to be
    // in place by then.
    void chooseFile(const QString& path) {
        openPath = path;
        click("Choose backup…", importSheet());
        ASSERT_TRUE(waitUntil([this] { return !store().busy(); })); // read off the window's thread
        settle();
    }
    // The field must already be empty straight after the click, before the store finishes, so the
    // passphrase does not stay on screen while the preview is worked out.
    void previewWith(const QString& words) {
        control<QLineEdit>("Backup passphrase", importSheet())->setText(words);
        click("Preview import", importSheet());
        EXPECT_TRUE(control<QLineEdit>("Backup passphrase", importSheet())->text().isEmpty());
        ASSERT_TRUE(waitUntil([this] { return !store().busy(); }));
        settle();
    }
    // The label whose text starts with `start`, or null.
    QLabel* labelStarting(const QString& start) {
        // Only visible labels count, and the first match in findChildren order is returned.
        for (QLabel* label : importSheet()->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().startsWith(start)) {
                return label;
            }
        }
        return nullptr;
    }
};

// Covers a failed preview that leaves no counts and no stored preview, the company warning that
// goes away for a personal file, and a file that is not a backup and leaves the earlier choice in
// place.
TEST_F(ImportSheet, CompanyBackupWarnsAndAWrongPassphraseShowsTheStoreMessageInRed) {
    const QString company = desktopBackup("company", numberedLogins(3), desktopWords, true);
    const QString personal = desktopBackup("personal", numberedLogins(3), desktopWords);
    start();
    createThroughScreen();
    openImport();
    EXPECT_FALSE(shows("Backup passphrase", importSheet())); // only "Choose backup…"
    EXPECT_TRUE(shows("Choose backup…", importSheet()));

    // The trailing true is the only difference from the personal backup below, and it is what
    // brings up the company warning.
    chooseFile(company);
    EXPECT_TRUE(shows("company.pellmoravault", importSheet()));
    EXPECT_TRUE(shows(companyWarning, importSheet()));
    previewWith("not the desktop's passphrase");
    const QString wrong =
        QStringLiteral("The passphrase is incorrect or the vault has been changed or damaged.");
    QLabel* message = control<QLabel>(wrong, importSheet());
    ASSERT_NE(message, nullptr);
    // The red is compared by exact value, so a new error colour means a new value here.
    EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(0xc6, 0x28, 0x28));
    // A failed preview must not fall back to an empty "0 passwords to add" summary.
    EXPECT_EQ(labelStarting("0 passwords to add"), nullptr);
    EXPECT_FALSE(importSheet()->preview().has_value());

    chooseFile(personal);
    EXPECT_TRUE(shows("personal.pellmoravault", importSheet()));
    EXPECT_FALSE(shows(companyWarning, importSheet()));

    // A file that is no backup keeps the earlier one and says why in the status line.
    const QString notBackup = files.filePath("notes.txt");
    writeText(notBackup, "plain words");
    chooseFile(notBackup);
    EXPECT_TRUE(shows("personal.pellmoravault", importSheet()));
}

// The chosen file is swapped for a FIFO nobody writes to before it is read: the sheet says
// why at once, and the window's event loop keeps running meanwhile.
TEST_F(ImportSheet, AFileSwappedForAFifoAfterChoosingIsRefusedAtOnce) {
    const QString backup = desktopBackup("swapped", numberedLogins(2), desktopWords);
    start();
    createThroughScreen();
    openImport();
    // The chooser hands back the same path, but only after the backup there has been replaced by a
    // FIFO with no writer; mkfifo returns 0 on success, and opening such a FIFO for reading would
    // block until a writer appears.
    panels::openPanel() = [&](QWidget*) {
        QFile::remove(backup);
        EXPECT_EQ(::mkfifo(QFile::encodeName(backup).constData(), 0600), 0);
        return backup;
    };
    // A 1 ms timer counts turns of the event loop; a count above zero shows the loop kept running
    // while the FIFO was being refused.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(1);
    click("Choose backup…", importSheet());
    // Both within the wait: the refusal can arrive before the timer's first millisecond.
    ASSERT_TRUE(waitUntil([&] {
        return ticks > 0 &&
               shows("Choose the exported backup file inside the folder.", importSheet());
    }));
    EXPECT_GT(ticks, 0);
    // Refused in full: no backup is left pending and the store is not left busy.
    EXPECT_FALSE(store().pendingBackup().has_value());
    EXPECT_FALSE(store().busy());
}

// Twenty-five logins show only the first ten titles; importing the same backup again finds every
// login to be an exact duplicate and leaves the count at 25.
TEST_F(ImportSheet, PreviewListsTenTitlesAndImportingTwiceAddsNothingMore) {
    const QString backup = desktopBackup("many", numberedLogins(25), desktopWords);
    start();
    createThroughScreen();
    openImport();
    chooseFile(backup);
    previewWith(desktopWords);
    ASSERT_TRUE(importSheet()->preview().has_value());
    EXPECT_TRUE(shows("25 passwords to add; 0 exact duplicates to skip. Existing logins will be "
                      "retained.",
                      importSheet()));
    // The newline in the prefix matches the multi-line list of titles, not a single label reading
    // "Login 1" or "Login 10".
    QLabel* titles = labelStarting("Login 1\n");
    ASSERT_NE(titles, nullptr);
    QStringList expected;
    for (int number = 1; number <= 10; ++number) {
        expected << QStringLiteral("Login %1").arg(number);
    }
    // Exactly ten lines, Login 1 to Login 10 in the backup's order, so Login 11 to Login 25 are
    // left out of the list.
    EXPECT_EQ(titles->text().split('\n'), expected);

    click("Import passwords", importSheet());
    ASSERT_TRUE(waitUntil([this] { return shows("Imported 25 passwords.", importSheet()); }));
    EXPECT_EQ(store().entries().size(), 25u);
    EXPECT_FALSE(store().pendingBackup().has_value());
    // After a successful import the sheet goes back to the chooser: no passphrase field and no
    // import button.
    EXPECT_FALSE(shows("Backup passphrase", importSheet()));
    EXPECT_FALSE(shows("Import passwords", importSheet()));

    chooseFile(backup);
    EXPECT_FALSE(shows("Imported 25 passwords.", importSheet())); // a new file clears it
    previewWith(desktopWords);
    // The ids are the same as in the first run, so all 25 count as duplicates and none is added.
    EXPECT_TRUE(shows("0 passwords to add; 25 exact duplicates to skip. Existing logins will be "
                      "retained.",
                      importSheet()));
    click("Import passwords", importSheet());
    ASSERT_TRUE(waitUntil([this] { return shows("Imported 0 passwords.", importSheet()); }));
    EXPECT_EQ(store().entries().size(), 25u);
}

// Done closes the sheet and clears the store's flag but keeps the pending backup, so reopening
// shows the file again while the preview has to be asked for once more.
TEST_F(ImportSheet, DoneKeepsThePendingBackupAndEndsTheStoreRequest) {
    const QString backup = desktopBackup("kept", numberedLogins(2), desktopWords);
    start();
    createThroughScreen();
    openImport();
    chooseFile(backup);
    previewWith(desktopWords);
    click("Done", importSheet());
    ASSERT_TRUE(waitUntil([this] { return importSheet() == nullptr; }));
    EXPECT_FALSE(store().showImport());
    ASSERT_TRUE(store().pendingBackup().has_value());

    openImport(); // opens afresh: the file again, no preview
    EXPECT_TRUE(shows("kept.pellmoravault", importSheet()));
    EXPECT_FALSE(importSheet()->preview().has_value());
    EXPECT_FALSE(shows("Import passwords", importSheet()));
}

} // namespace
} // namespace pellmora::testing
