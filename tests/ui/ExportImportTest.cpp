// Importing another app's plain-text export through the import sheet, on a real store: the
// journey from choosing the file to deleting it, the app chosen for an unclear file, the
// vault's limit, and failures said as sentences.
#include "SheetFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <set>
#include <unistd.h>

namespace pellmora::testing {
namespace {

const QString chromeExport = QStringLiteral("passwords.csv");

// Three logins (one with a line break in its notes), a row with only a user name on line 5,
// a row with nothing to log in with on line 6.
const char* chromeText = "name,url,username,password,note\r\n"
                         "Mail,https://mail.example.org,me@example.org,first secret,\r\n"
                         "Bank,https://bank.example.org,me,\"second, secret\",\"two\r\nlines\"\r\n"
                         ",https://forum.example.org/login,me,third secret,\r\n"
                         "Shop,https://shop.example.org,me@example.org,,\r\n"
                         "Wiki,https://wiki.example.org,,,\r\n";

class ExportImport : public SheetTest {
protected:
    void SetUp() override {
        start();
        createThroughScreen();
        store().setShowImport(true);
        ASSERT_TRUE(waitUntil([this] { return importSheet() && importSheet()->isVisible(); }));
    }
    QString writeExport(const QString& name, const QByteArray& text) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // Chooses the file through the sheet's button and waits for it to be read.
    void chooseExport(const QString& path) {
        openPath = path;
        click("Import from a file exported by another app…", importSheet());
        ASSERT_TRUE(waitUntil([this] {
            return control<QAbstractButton>("Import from a file exported by another app…",
                                            importSheet())
                ->isEnabled();
        }));
        settle();
    }
    void importAndWaitFor(const QString& result) {
        click("Import passwords", importSheet());
        ASSERT_TRUE(waitUntil([&] { return shows(result, importSheet()); }))
            << result.toStdString();
    }
    QString status() { return importSheet()->status(); }
    QStringList skippedRows() {
        QStringList rows;
        auto* list = control<QListWidget>("Rows that will be skipped", importSheet());
        for (int row = 0; list && row < list->count(); ++row) {
            rows << list->item(row)->text();
        }
        return rows;
    }
    // Opens the delete question and answers it with `answer`.
    void answerErasure(const QString& answer) {
        click("Delete the exported file…", importSheet());
        ASSERT_TRUE(waitUntil([this] { return importSheet()->erasureConfirmation() != nullptr; }));
        click(answer, importSheet()->erasureConfirmation());
        ASSERT_TRUE(waitUntil([this] {
            return importSheet()->erasureConfirmation() == nullptr &&
                   control<QAbstractButton>("Import from a file exported by another app…",
                                            importSheet())
                       ->isEnabled();
        }));
        settle();
    }
};

TEST_F(ExportImport, PreviewImportImportAgainAndDeleteTheFile) {
    const QString path = writeExport(chromeExport, chromeText);
    chooseExport(path);
    EXPECT_TRUE(
        shows("passwords.csv, exported by Chrome, Chromium, Edge or Brave (CSV)", importSheet()));
    EXPECT_TRUE(shows("3 passwords to add; 0 exact duplicates to skip. Existing logins will be "
                      "retained.",
                      importSheet()));
    // The host names a login without a title.
    EXPECT_TRUE(shows("Mail\nBank\nforum.example.org", importSheet()));
    EXPECT_TRUE(shows("2 rows of the file will be skipped:", importSheet()));
    EXPECT_EQ(skippedRows(),
              QStringList({"Line 6: It has no password, and every login in the vault needs one.",
                           "Line 7: It has neither a user name nor a password."}));

    importAndWaitFor("Imported 3 passwords.");
    ASSERT_EQ(store().entries().size(), 3u);
    std::set<std::string> ids;
    for (const PasswordEntry& entry : store().entries()) {
        ids.insert(entry.id);
        if (entry.title == "Bank") {
            EXPECT_EQ(entry.password, "second, secret");
            EXPECT_EQ(entry.notes, "two\r\nlines");
        }
    }
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(store().history()->entries().size(), 3u); // through the normal save
    EXPECT_FALSE(shows("Import passwords", importSheet()));
    // Two rows were left out: the offer says they exist only in the file.
    EXPECT_TRUE(shows("2 items are still only in the export. Keep the file until you have moved "
                      "them.",
                      importSheet()));

    // The same file again: every login is an exact duplicate, nothing is added or replaced.
    const std::vector<PasswordEntry> before = store().entries();
    chooseExport(path);
    EXPECT_TRUE(shows("0 passwords to add; 3 exact duplicates to skip. Existing logins will be "
                      "retained.",
                      importSheet()));
    importAndWaitFor("Imported 0 passwords.");
    EXPECT_EQ(store().entries(), before);

    // Keeping keeps the file; confirming overwrites and removes it.
    answerErasure("Keep file");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(shows("Delete the exported file…", importSheet()));
    answerErasure("Delete file");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(shows("Deleted “passwords.csv”.", importSheet()));
    EXPECT_FALSE(shows("Delete the exported file…", importSheet()));
}

// A file that does not say which app wrote it: nothing is read until the user names one.
TEST_F(ExportImport, TheUserNamesTheAppOfAnUnclearFile) {
    chooseExport(writeExport("logins.csv", "title,username,password,url\n"
                                           "Mail,me,secret,https://mail.example.org\n"));
    EXPECT_TRUE(shows("It is not clear which app exported this file. Choose the app it came from.",
                      importSheet()));
    EXPECT_FALSE(shows("Import passwords", importSheet()));
    auto* apps = control<QComboBox>("App that exported the file", importSheet());
    ASSERT_NE(apps, nullptr);
    QStringList offered;
    for (int index = 0; index < apps->count(); ++index) {
        offered << apps->itemText(index);
    }
    EXPECT_EQ(offered, QStringList({"Chrome, Chromium, Edge or Brave (CSV)", "Firefox (CSV)",
                                    "KeePassXC (CSV)"}));

    // KeePassXC names the title column "Title".
    apps->setCurrentIndex(2);
    emit apps->activated(2);
    ASSERT_TRUE(waitUntil([this] { return shows("Import passwords", importSheet()); }));
    EXPECT_TRUE(shows("logins.csv, exported by KeePassXC (CSV)", importSheet()));
    EXPECT_TRUE(shows("1 password to add; 0 exact duplicates to skip. Existing logins will be "
                      "retained.",
                      importSheet()));
    EXPECT_FALSE(shows("Rows that will be skipped", importSheet()));
    importAndWaitFor("Imported 1 password.");
    ASSERT_EQ(store().entries().size(), 1u);
    EXPECT_EQ(store().entries()[0].title, "Mail");
    EXPECT_EQ(store().entries()[0].url, "https://mail.example.org");
}

// 5,001 new logins would take the vault over its limit: the preview says so, and the import
// is refused whole.
TEST_F(ExportImport, AnImportOverTheLimitIsRefusedWhole) {
    QByteArray text = "name,url,username,password,note\n";
    for (int number = 1; number <= 5001; ++number) {
        text += QStringLiteral("Site %1,,me,secret %1,\n").arg(number).toUtf8();
    }
    chooseExport(writeExport("many.csv", text));
    const QString limit = QStringLiteral("A vault supports at most 5,000 passwords.");
    EXPECT_TRUE(shows("5001 passwords to add; 0 exact duplicates to skip. Existing logins will be "
                      "retained.",
                      importSheet()));
    EXPECT_TRUE(shows(limit, importSheet()));
    click("Import passwords", importSheet());
    ASSERT_TRUE(waitUntil([&] { return status() == limit; }));
    EXPECT_TRUE(store().entries().empty());
    EXPECT_FALSE(shows("Delete the exported file…", importSheet()));
}

// Failures are sentences in the status line, never a success; an earlier choice stays.
TEST_F(ExportImport, FailuresSaySoAndKeepTheEarlierChoice) {
    chooseExport(writeExport(chromeExport, chromeText));
    ASSERT_TRUE(shows("Import passwords", importSheet()));
    const struct {
        const char* name;
        QByteArray text;
        QString sentence;
    } cases[] = {
        {"latin1.csv", "name,url,username,password\nCaf\xE9,,me,secret\n",
         "The file is not UTF-8 text. Export it again as UTF-8."},
        {"empty.csv", "", "The file is empty."},
        {"notes.csv", "when,what\nMonday,shopping\n",
         "This file is not a password export of a browser, KeePassXC or Bitwarden."},
    };
    for (const auto& failing : cases) {
        chooseExport(writeExport(failing.name, failing.text));
        EXPECT_EQ(status(), failing.sentence) << failing.name;
        EXPECT_TRUE(shows("passwords.csv, exported by Chrome, Chromium, Edge or Brave (CSV)",
                          importSheet()));
        EXPECT_TRUE(shows("Import passwords", importSheet()));
    }

    // The file gave way to a folder after the import: the deletion says why, and the offer
    // stays.
    importAndWaitFor("Imported 3 passwords.");
    const QString path = files.filePath(chromeExport);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    answerErasure("Delete file");
    EXPECT_TRUE(status().startsWith("Could not delete “passwords.csv”: "))
        << status().toStdString();
    EXPECT_FALSE(status().startsWith("Deleted"));
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(shows("Delete the exported file…", importSheet()));
}

// A Bitwarden export with a one-time code, a custom field and a secure note: the preview
// counts what the notes keep, the note is listed as staying in the export, and after the
// import the offer to delete the file says so and keeps the file by default.
TEST_F(ExportImport, KeptInNotesAndTheOfferKeepsAFileWithRowsLeftOut) {
    const QString path = writeExport("bitwarden.json", R"({"encrypted":false,"items":[
        {"id":"i1","type":1,"name":"Mailbox","notes":null,
         "fields":[{"name":"PIN","value":"1234","type":0}],
         "login":{"uris":[{"uri":"https://mail.example/"}],"username":"nora",
                  "password":"now","totp":"JBSWY3DPEHPK3PXP"}},
        {"id":"i2","type":2,"name":"Note","notes":"x","secureNote":{"type":0}}]})");
    chooseExport(path);
    EXPECT_TRUE(shows("1 password to add; 0 exact duplicates to skip. Existing logins will be "
                      "retained.",
                      importSheet()));
    EXPECT_TRUE(shows("Kept in notes: 1 one-time code, 1 field.", importSheet()));
    EXPECT_EQ(skippedRows(),
              QStringList({"Item 2: It is a secure note, not a login, so it stays only in the "
                           "export."}));

    importAndWaitFor("Imported 1 password.");
    ASSERT_EQ(store().entries().size(), 1u);
    EXPECT_EQ(store().entries()[0].notes,
              "otpauth://totp/Mailbox:nora?secret=JBSWY3DPEHPK3PXP&issuer=Mailbox\n"
              "Field \"PIN\": 1234");
    const QString stillThere = QStringLiteral(
        "1 item is still only in the export. Keep the file until you have moved them.");
    EXPECT_TRUE(shows(stillThere, importSheet()));
    EXPECT_FALSE(shows("“bitwarden.json” still holds your passwords in plain text. Delete it now "
                       "that they are in your vault.",
                       importSheet()));

    click("Delete the exported file…", importSheet());
    ASSERT_TRUE(waitUntil([this] { return importSheet()->erasureConfirmation() != nullptr; }));
    QMessageBox* question = importSheet()->erasureConfirmation();
    EXPECT_TRUE(question->text().startsWith(stillThere));
    ASSERT_NE(question->defaultButton(), nullptr);
    EXPECT_EQ(question->defaultButton()->text(), "Keep file");
    QTest::keyClick(question, Qt::Key_Return); // Enter answers with the default
    ASSERT_TRUE(waitUntil([this] { return importSheet()->erasureConfirmation() == nullptr; }));
    settle();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(shows(stillThere, importSheet()));
}

// The export has a second name: zeros would empty it under both, so the erasure refuses
// before writing, and the sheet shows its sentence in the alarm colour, not a success.
TEST_F(ExportImport, AHardLinkedExportIsRefusedAndSaidSo) {
    const QByteArray text = "name,url,username,password,note\r\nMail,,me,secret,\r\n";
    const QString path = writeExport(chromeExport, text);
    const QString other = files.filePath("other-name.csv");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    chooseExport(path);
    importAndWaitFor("Imported 1 password.");
    EXPECT_TRUE(shows("“passwords.csv” still holds your passwords in plain text. Delete it now "
                      "that they are in your vault.",
                      importSheet()));
    answerErasure("Delete file");
    EXPECT_EQ(status(), "“passwords.csv” has other names; delete it in your file manager.");
    QLabel* line = control<QLabel>(status(), importSheet());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(0xc6, 0x28, 0x28));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), text);
    EXPECT_TRUE(shows("Delete the exported file…", importSheet()));
}

// The way in from the home: the File menu's entry and the empty vault's invitation both open
// the import sheet straight at choosing another app's export, which is then read.
class FindingImport : public SheetTest {};

TEST_F(FindingImport, TheMenuAndTheEmptyHomeOpenTheSheetAtTheExportChooser) {
    start();
    createThroughScreen();
    openPath = files.filePath(chromeExport);
    writeText(openPath, QString::fromUtf8(chromeText));
    int chosen = 0;
    panels::openPanel() = [&](QWidget*) {
        ++chosen;
        return openPath;
    };
    const QString invitation =
        QStringLiteral("Bring your passwords from Chrome, Firefox, KeePassXC or Bitwarden");
    ASSERT_TRUE(shows(invitation));
    const struct {
        const char* way;
        std::function<void()> take;
    } ways[] = {
        {"menu",
         [&] {
             QAction* entry = nullptr;
             for (QAction* action : window->findChildren<QAction*>()) {
                 if (action->text() == "Import from another app…") {
                     entry = action;
                 }
             }
             ASSERT_NE(entry, nullptr);
             ASSERT_TRUE(entry->isEnabled());
             entry->trigger();
         }},
        {"empty home",
         [&] {
             click("Import from another app…");
         }},
    };
    for (const auto& way : ways) {
        const int before = chosen;
        way.take();
        ASSERT_TRUE(waitUntil([&] {
            return importSheet() && importSheet()->isVisible() &&
                   shows("3 passwords to add; 0 exact duplicates to skip. Existing logins will "
                         "be retained.",
                         importSheet());
        })) << way.way;
        EXPECT_EQ(chosen, before + 1) << way.way;
        EXPECT_TRUE(shows("passwords.csv, exported by Chrome, Chromium, Edge or Brave (CSV)",
                          importSheet()))
            << way.way;
        click("Done", importSheet());
        ASSERT_TRUE(waitUntil([this] { return importSheet() == nullptr; }));
    }

    // Once the vault holds logins, the invitation goes.
    click("Import from another app…");
    ASSERT_TRUE(
        waitUntil([this] { return importSheet() && shows("Import passwords", importSheet()); }));
    click("Import passwords", importSheet());
    ASSERT_TRUE(waitUntil([this] { return shows("Imported 3 passwords.", importSheet()); }));
    click("Done", importSheet());
    ASSERT_TRUE(waitUntil([this] { return importSheet() == nullptr; }));
    EXPECT_FALSE(shows(invitation));
}

} // namespace
} // namespace pellmora::testing
