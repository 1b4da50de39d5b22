// "Export as plain text…" on a real store: each layout written through the dialog reads back
// through the importer, a wrong passphrase writes nothing, and the keyboard alone does it.
#include "SheetFixture.h"
#include "imports/ExportReader.h"

#include <QRadioButton>
#include <QTest>
#include <sys/stat.h>

namespace pellmora::testing {
namespace {

// The fixture vault holds two logins chosen to be hard to write as text. Their fields include
// commas, quotes, a password that starts with "=", notes with blank lines and an otpauth line, and
// notes with a CRLF. Each layout's quoting has to survive the round trip.
class PlainTextExport : public SheetTest {
protected:
    void SetUp() override {
        start();
        createThroughScreen();
        for (PasswordEntry login :
             {sample("Mail", "me@example.org", "first, \"secret\"", "https://mail.example.org",
                     "Own notes\n\n"
                     "otpauth://totp/Mail:me?secret=JBFHX9CSUMMI2IFV&issuer=Mail",
                     "Email"),
              sample("Bank", "me", "=SUM(A1)", "https://bank.example.org", "two\r\nlines", "")}) {
            store().save(login);
        }
        // Each save completes asynchronously, so SetUp waits until both entries are in and the
        // store is idle before any test opens the dialog.
        ASSERT_TRUE(waitUntil([this] { return store().entries().size() == 2 && !store().busy(); }));
    }
    static PasswordEntry sample(const char* title, const char* user, const char* password,
                                const char* url, const char* notes, const char* category) {
        PasswordEntry entry;
        // Each sample gets a fresh id: an upper-case UUID without braces.
        entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
        entry.title = title;
        entry.username = user;
        entry.password = password;
        entry.url = url;
        entry.notes = notes;
        entry.category = category;
        return entry;
    }
    PlainTextExportDialog* dialog() { return home().plainTextExport(); }
    // Finds the menu action by its exact text, ellipsis included, then waits for home() to expose
    // a visible dialog.
    void openFromMenu() {
        QAction* entry = nullptr;
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->text() == "Export as plain text…") {
                entry = action;
            }
        }
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        ASSERT_TRUE(waitUntil([this] { return dialog() && dialog()->isVisible(); }));
    }
    // The store is done when the "Working" text is gone and either the result or the failure text
    // is set. Waiting on just one of the two would hang on the other outcome.
    void waitForTheStore() {
        ASSERT_TRUE(waitUntil([this] {
            return !shows("Working", dialog()) &&
                   (!dialog()->result().isEmpty() || !dialog()->failure().isEmpty());
        }));
    }
};

TEST_F(PlainTextExport, EachLayoutReadsBackThroughTheImporter) {
    openFromMenu();
    const struct {
        imports::PlainTextFormat format;
        const char* suggested;
        bool keepsCategory;
    } layouts[] = {
        {imports::PlainTextFormat::browserCsv, "passwords.csv", false},
        {imports::PlainTextFormat::bitwardenCsv, "bitwarden.csv", true},
        {imports::PlainTextFormat::bitwardenJson, "bitwarden.json", true},
    };
    // One dialog stays open for all three layouts. Each radio button is found by the format's
    // display name.
    for (const auto& layout : layouts) {
        const QString name = QString::fromUtf8(imports::plainTextFormatName(layout.format));
        SCOPED_TRACE(name.toStdString());
        control<QRadioButton>(name, dialog())->click();
        // Each layout gets its own file name, so a layout never reads back a file that an earlier
        // one wrote.
        savePath = files.filePath(QStringLiteral("out-") + layout.suggested);
        control<QLineEdit>("Vault passphrase", dialog())->setText(passphrase);
        click("Export", dialog());
        waitForTheStore();
        EXPECT_EQ(suggestedName, layout.suggested);
        EXPECT_EQ(dialog()->failure(), "");
        EXPECT_EQ(dialog()->result(),
                  QStringLiteral("The passwords were written to “%1”.").arg(savePath));
        struct stat written {};
        ASSERT_EQ(::stat(QFile::encodeName(savePath).constData(), &written), 0);
        // The plain-text file must be readable and writable by its owner only: the permission bits
        // masked to 0777 must equal 0600.
        EXPECT_EQ(written.st_mode & 0777, 0600u);

        QFile file(savePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // readExport takes only the bytes and recognises the layout by itself.
        const imports::ImportedLogins read =
            imports::readExport(std::string_view(text.constData(), text.size()));
        EXPECT_TRUE(read.skipped.empty());
        ASSERT_EQ(read.logins.size(), store().entries().size());
        // Logins are compared by position, so every export must keep the store's entry order.
        for (std::size_t index = 0; index < read.logins.size(); ++index) {
            PasswordEntry expected = store().entries()[index];
            const PasswordEntry& back = read.logins[index];
            // The browser CSV layout carries no category, so the expected category is blanked for
            // that layout only.
            if (!layout.keepsCategory) {
                expected.category.clear();
            }
            EXPECT_EQ(std::tie(back.title, back.username, back.password, back.url, back.notes,
                               back.category),
                      std::tie(expected.title, expected.username, expected.password, expected.url,
                               expected.notes, expected.category));
        }
    }
}

TEST_F(PlainTextExport, AWrongPassphraseWritesNothing) {
    openFromMenu();
    savePath = files.filePath("passwords.csv");
    control<QLineEdit>("Vault passphrase", dialog())->setText("not the vault passphrase");
    click("Export", dialog());
    waitForTheStore();
    EXPECT_EQ(dialog()->failure(), "The vault passphrase is incorrect.");
    EXPECT_EQ(dialog()->result(), "");
    // The refused export leaves no file at the chosen path.
    EXPECT_FALSE(QFile::exists(savePath));
    EXPECT_FALSE(button("Export", dialog())->isEnabled()); // the field was emptied
}

// From the settings sheet, then the keyboard alone: the passphrase field has the focus,
// Export waits for a passphrase, Enter exports and Escape closes the dialog.
TEST_F(PlainTextExport, KeyboardPathFromTheSettings) {
    openSettings();
    click("Export as plain text…", settings());
    // Opening the dialog closes the settings sheet, so settings() returns null.
    ASSERT_TRUE(waitUntil([this] { return dialog() && dialog()->isVisible() && !settings(); }));
    QLineEdit* field = control<QLineEdit>("Vault passphrase", dialog());
    // The passphrase field gets the focus by itself, without a click.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; }));
    EXPECT_FALSE(button("Export", dialog())->isEnabled());
    savePath = files.filePath("passwords.csv");
    QTest::keyClicks(field, passphrase);
    EXPECT_TRUE(button("Export", dialog())->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    waitForTheStore();
    // The Enter export showed the save panel exactly once.
    EXPECT_EQ(savePanels, 1);
    EXPECT_TRUE(QFile::exists(savePath));
    // Escape goes to whichever widget holds the focus after the export. The dialog is then
    // deleted, so dialog() returns null.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return dialog() == nullptr; }));
}

} // namespace
} // namespace pellmora::testing
