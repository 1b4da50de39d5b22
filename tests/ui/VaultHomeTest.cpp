/*
 * Drives the vault home on a vault created through the screen: the list, search, the detail, the
 * editor sheet and the delete confirmation. The fixture's helpers map listed ids back to titles
 * through the store's entries, select a row by its exact title, and fill and save the editor.
 * Logins are added either through the editor or directly with store().save. The tests then check
 * that the list, the detail and the store agree.
 */
#include "UiFixture.h"
#include "records/PasswordEntry.h"
#include "ui/EntryDetail.h"
#include "ui/EntryEditor.h"

#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace pellmora::testing {
namespace {

// The fixture's name hides pellmora::VaultHome, so the home type is spelled in full below.
class VaultHome : public UiTest {
protected:
    // Dereferences window->home(), so it may only be called once the vault home exists.
    pellmora::VaultHome& home() { return *window->home(); }
    // Null while no editor sheet is open; tests wait on that to know a save or cancel finished.
    EntryEditor* editor() { return home().editor(); }

    // Keeps the list's order. Each listed id is looked up among the store's entries, and an id
    // with no entry adds no title.
    QStringList listedTitles() {
        QStringList titles;
        for (const QString& id : home().listedIds()) {
            for (const PasswordEntry& entry : store().entries()) {
                if (QString::fromStdString(entry.id) == id) {
                    titles << QString::fromStdString(entry.title);
                }
            }
        }
        return titles;
    }
    // Requires exactly one row with that exact title. A failed ASSERT returns only from this
    // helper, and the test goes on.
    void select(const QString& title) {
        auto* list = control<QListWidget>("Personal vault");
        const auto rows = list->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        list->setCurrentItem(rows.front());
    }
    // Waits for the sheet first, since it opens after the click that asked for it.
    void fillEditor(const QString& title, const QString& username, const QString& password) {
        ASSERT_TRUE(waitUntil([this] { return editor() && editor()->isVisible(); }));
        control<QLineEdit>("Title", editor())->setText(title);
        control<QLineEdit>("Username", editor())->setText(username);
        control<QLineEdit>("Password", editor())->setText(password);
    }
    // A successful save closes the sheet. A refused save leaves it open, so the wait fails.
    void saveEditor() {
        click("Save login", editor());
        ASSERT_TRUE(waitUntil([this] { return editor() == nullptr; }));
    }
    // Either EntryDetail::mask or the plain password, depending on Reveal and Hide.
    QString shownPassword() { return home().detail()->shownPassword(); }
};

TEST_F(VaultHome, CreateAddSearchSortRevealCopyEditDelete) {
    start();
    createThroughScreen();
    EXPECT_TRUE(shows("Your personal vault"));
    EXPECT_TRUE(shows("Select a login or add your first password."));
    EXPECT_TRUE(home().listedIds().isEmpty());

    click("Add login");
    // Item 10 is added first, yet it is listed last below.
    fillEditor("Item 10", "ada@example.org", "s3cret-Passw0rd");
    EXPECT_EQ(editor()->size(), QSize(540, 520));
    EXPECT_TRUE(editor()->isModal());
    saveEditor();
    waitOrThrow(store().save(login("item 1")));
    waitOrThrow(store().save(login("Item 2")));
    // The order ignores case and compares numbers by value. "item 1" comes before "Item 2", and 2
    // comes before 10, whatever order the logins were saved in.
    EXPECT_EQ(listedTitles(), (QStringList{"item 1", "Item 2", "Item 10"}));
    EXPECT_FALSE(home().selected().has_value()); // a saved new login is not selected

    // Search matches regardless of case. "ITEM 1" finds "item 1" and "Item 10" but not "Item 2".
    field("Search")->setText("ITEM 1");
    EXPECT_EQ(listedTitles(), (QStringList{"item 1", "Item 10"}));
    select("Item 10");
    field("Search")->setText("Item 2"); // hides the selected row, not its detail
    EXPECT_EQ(listedTitles(), QStringList{"Item 2"});
    ASSERT_NE(home().detail(), nullptr);
    EXPECT_EQ(home().detail()->entry().title, "Item 10");
    field("Search")->clear();

    EXPECT_EQ(shownPassword(), EntryDetail::mask);
    click("Reveal");
    EXPECT_EQ(shownPassword(), "s3cret-Passw0rd");
    click("Hide");
    EXPECT_EQ(shownPassword(), EntryDetail::mask);
    click("Copy password");
    // The copied password lands in the fixture's clipboard.
    EXPECT_EQ(clipboard.text(), "s3cret-Passw0rd");

    click("Edit login");
    ASSERT_TRUE(waitUntil([this] { return editor() && editor()->isVisible(); }));
    EXPECT_EQ(control<QLineEdit>("Title", editor())->text(), "Item 10");
    control<QLineEdit>("Username", editor())->setText("grace@example.org");
    saveEditor();
    // The detail refreshes after the save, so the test waits for the new username rather than
    // checking at once.
    ASSERT_TRUE(waitUntil([this] { return shows("grace@example.org"); }));
    EXPECT_EQ(home().detail()->entry().title, "Item 10"); // same login, still selected
    EXPECT_EQ(store().entries().size(), 3u);

    click("Delete login");
    ASSERT_TRUE(waitUntil([this] { return home().detail()->confirmation() != nullptr; }));
    QMessageBox* confirmation = home().detail()->confirmation();
    EXPECT_EQ(confirmation->windowTitle(),
              "Delete this login? This will sync to your other paired devices.");
    // Searching within the confirmation finds only its own "Delete login" button, not the detail's
    // button of the same name.
    click("Delete login", confirmation);
    // With the login gone, nothing is selected and the empty heading returns.
    ASSERT_TRUE(waitUntil([this] { return shows("Your personal vault"); }));
    EXPECT_EQ(listedTitles(), (QStringList{"item 1", "Item 2"}));
    EXPECT_EQ(store().entries().size(), 2u);
}

TEST_F(VaultHome, CancellingTheDeleteConfirmationKeepsTheLogin) {
    start();
    createThroughScreen();
    waitOrThrow(store().save(login("Mail")));
    select("Mail");
    click("Delete login");
    ASSERT_TRUE(waitUntil([this] { return home().detail()->confirmation() != nullptr; }));
    // Rejecting the confirmation closes it without deleting anything.
    home().detail()->confirmation()->reject();
    ASSERT_TRUE(waitUntil([this] { return home().detail()->confirmation() == nullptr; }));
    EXPECT_EQ(store().entries().size(), 1u);
    EXPECT_EQ(listedTitles(), QStringList{"Mail"});
}

TEST_F(VaultHome, FailedSaveShowsTheRecordsMessageAndKeepsTheSheet) {
    start();
    createThroughScreen();
    click("Add login");
    // An empty title is refused. The sheet stays open with the typed username, and nothing reaches
    // the store.
    fillEditor("", "ada", "pw");
    click("Save login", editor());
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(shows(invalidLoginMessage, editor()));
    EXPECT_EQ(control<QLineEdit>("Username", editor())->text(), "ada");
    EXPECT_TRUE(store().entries().empty());

    // Supplying the title is enough for the same sheet to save.
    control<QLineEdit>("Title", editor())->setText("Mail");
    saveEditor();
    EXPECT_EQ(listedTitles(), QStringList{"Mail"});
}

TEST_F(VaultHome, GeneratedPasswordsAre32Base64CharsAndCancelKeepsTheLogin) {
    start();
    createThroughScreen();
    waitOrThrow(store().save(login("Mail", "old password")));
    select("Mail");
    click("Edit login");
    ASSERT_TRUE(waitUntil([this] { return editor() && editor()->isVisible(); }));
    QLineEdit* password = control<QLineEdit>("Password", editor());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    click("Generate password", editor());
    const QString first = password->text();
    click("Generate password", editor());
    const QString second = password->text();
    // Anchored, so it matches exactly 32 characters of the standard Base64 alphabet, with no
    // padding.
    const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]{32}$"));
    EXPECT_TRUE(base64.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(base64.match(second).hasMatch()) << second.toStdString();
    // Each press makes a new password, so two presses differ.
    EXPECT_NE(first, second);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal); // what was made is shown

    click("Cancel", editor()); // the generated password is a change: asked first
    ASSERT_TRUE(waitUntil([this] { return editor()->discardQuestion() != nullptr; }));
    click("Discard changes", editor()->discardQuestion());
    ASSERT_TRUE(waitUntil([this] { return editor() == nullptr; }));
    // The only entry still holds its old password after the discard.
    EXPECT_EQ(store().entries().at(0).password, "old password");
}

TEST_F(VaultHome, NotesGrowFromFourToEightLines) {
    start();
    createThroughScreen();
    click("Add login");
    ASSERT_TRUE(waitUntil([this] { return editor() && editor()->isVisible(); }));
    auto* notes = control<QPlainTextEdit>("Notes", editor());
    // An empty editor already shows four lines.
    const int empty = notes->height();
    notes->setPlainText("1\n2\n3\n4\n5\n6");
    const int six = notes->height();
    notes->setPlainText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11");
    const int eleven = notes->height();
    notes->setPlainText("1\n2\n3\n4\n5\n6\n7\n8");
    EXPECT_LT(empty, six);
    EXPECT_LT(six, eleven);
    // Eleven lines and eight lines give the same height, so the field stops growing at eight.
    EXPECT_EQ(eleven, notes->height()); // eight lines is the most
    const int line = QFontMetrics(notes->font()).lineSpacing();
    // The field grows from four lines to eight, so the difference is 8 − 4 = 4 line spacings.
    EXPECT_EQ(eleven - empty, 4 * line);
}

TEST_F(VaultHome, EveryControlIsNamedByItsVisibleText) {
    start();
    // A button's accessible name is its text without the '&' mnemonic marker, so "&Save" is named
    // "Save". A line edit is named by its placeholder.
    const auto check = [](QWidget* root) {
        for (QAbstractButton* each : root->findChildren<QAbstractButton*>()) {
            if (each->isVisible() && !each->text().isEmpty()) {
                EXPECT_EQ(QAccessible::queryAccessibleInterface(each)->text(QAccessible::Name),
                          each->text().remove('&'));
            }
        }
        for (QLineEdit* each : root->findChildren<QLineEdit*>()) {
            if (each->isVisible()) {
                EXPECT_EQ(QAccessible::queryAccessibleInterface(each)->text(QAccessible::Name),
                          each->placeholderText());
            }
        }
    };
    // Checked three times: on the create screen, on the home with a revealed detail, and in the
    // editor sheet.
    check(window);
    createThroughScreen();
    waitOrThrow(store().save(login("Mail")));
    select("Mail");
    click("Reveal"); // the name follows the text: now "Hide"
    check(window);
    click("Edit login");
    ASSERT_TRUE(waitUntil([this] { return editor() && editor()->isVisible(); }));
    check(editor());
}

} // namespace
} // namespace pellmora::testing
