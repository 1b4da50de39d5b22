// The window without a mouse and through the accessibility interfaces: the keyboard
// journey, Enter and Escape on every form and sheet, the switch toggled as a screen reader
// does, scrolling and eliding in the detail pane, contrast of the secondary text, names of
// every control, feedback on the home, and a window 640 pixels wide.
#include "SheetFixture.h"
#include "ui/Appearance.h"
#include "ui/EntryDetail.h"
#include "ui/TextViews.h"

#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolBar>

namespace pellmora::testing {
namespace {

using namespace std::chrono_literals;

// Counts every mouse event the application receives.
class MouseCounter final : public QObject {
public:
    // Presses, releases, double-clicks and wheel turns are counted; pointer moves and hover events
    // are not. Returning false lets every event go on to its target, so the counting does not
    // change the behaviour under test.
    int events = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            ++events;
            break;
        default:
            break;
        }
        return false;
    }
};

// Helpers that send keys to whatever holds the focus, so each step also checks that the focus is
// where a keyboard user would expect it.
class KeyboardAccess : public SheetTest {
protected:
    // Keys go where the keyboard focus is, as a user's do.
    static QWidget* focused() {
        // Pending events are processed first so a focus change queued by the last key has landed
        // before the focus is read.
        QApplication::processEvents();
        QWidget* widget = QApplication::focusWidget();
        // With no focused widget the active window gets the keys, so a dialog whose children hold
        // no focus still receives Escape.
        return widget ? widget : QApplication::activeWindow();
    }
    static QString focusedName() {
        QWidget* widget = focused();
        // An empty name when nothing is focused or active, so a comparison with an expected name
        // simply fails.
        return widget ? widget->accessibleName() : QString();
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = focused();
        // Inside a void helper a failed ASSERT only returns from the helper; the calling test goes
        // on, with the failure already recorded.
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }
    static void type(const QString& text) {
        QWidget* target = focused();
        ASSERT_NE(target, nullptr);
        // Unlike press, pending events are not processed here; the next call to focused() does
        // that.
        QTest::keyClicks(target, text);
    }
    // Activates `window` and waits until it stays active (a closing sheet may hand the
    // activation around once more).
    static bool active(QWidget* window) {
        // Up to five attempts; each waits for the activation, settles 30 ms and checks again that
        // this same window is still the active one, and false comes back only after all five fail.
        for (int attempt = 0; attempt < 5; ++attempt) {
            window->activateWindow();
            if (QTest::qWaitForWindowActive(window)) {
                settle(30);
                if (QApplication::activeWindow() == window) {
                    return true;
                }
            }
        }
        return false;
    }

    // The controls the user can reach with Tab under `root` that have no accessible name.
    static QStringList unnamed(QWidget* root) {
        // The root itself is checked too, so a focusable sheet without a name is caught.
        QStringList found;
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* widget : widgets) {
            // Hidden controls and those that Tab cannot reach are skipped.
            if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus)) {
                continue;
            }
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty()) {
                // A missing interface or a name of only whitespace both count as unnamed; the
                // class name is listed so a failure shows which kind of control lacks a name.
                found << QString::fromLatin1(widget->metaObject()->className());
            }
        }
        return found;
    }
    // Presses Tab until the control named `name` has the focus; false when it never does.
    static bool tabTo(const QString& name) {
        // At most 40 presses, stopping as soon as the name matches, so a tab order that never
        // reaches the control ends in false instead of a loop without end.
        for (int step = 0; step < 40 && focusedName() != name; ++step) {
            press(Qt::Key_Tab);
        }
        return focusedName() == name;
    }

    // A new vault; a new vault brings the offer of fingerprint unlock, answered "Not now".
    void created() {
        createThroughScreen();
        ASSERT_TRUE(waitUntil([this] { return window->biometricOffer() != nullptr; }));
        // Rejecting the offer is the "Not now" answer.
        window->biometricOffer()->reject();
        ASSERT_TRUE(waitUntil([this] { return window->biometricOffer() == nullptr; }));
    }

    // Each saved login gets the same password; the defaults give a username and leave notes,
    // website and category empty.
    PasswordEntry saved(const std::string& title, const std::string& username = "ada",
                        const std::string& notes = {}, const std::string& url = "",
                        const std::string& category = "") {
        PasswordEntry entry;
        entry.title = title;
        entry.username = username;
        entry.password = "s3cret-Passw0rd";
        entry.notes = notes;
        entry.url = url;
        entry.category = category;
        waitOrThrow(store().save(entry));
        // The last entry is returned so the caller gets the login as the store holds it after
        // saving, which assumes a new login is added at the end.
        return store().entries().back();
    }
    // Exactly one row must carry the title; making it the current row is what opens its detail
    // pane.
    void select(const QString& title) {
        QListWidget* list = home().list();
        const auto rows = list->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        list->setCurrentItem(rows.front());
        ASSERT_TRUE(waitUntil([this] { return home().detail() != nullptr; }));
    }
    // Matches the whole text including the & mnemonic marks; ADD_FAILURE records the failure
    // without stopping, so callers check for null.
    QAction* menuAction(const QString& text) {
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->text() == text) {
                return action;
            }
        }
        ADD_FAILURE() << "no menu item " << text.toStdString();
        return nullptr;
    }
};

// The whole journey runs with the mouse counter installed, and it must end at zero mouse events.
TEST_F(KeyboardAccess, CreateAddSearchCopySettingsAndLockWithoutAMouse) {
    MouseCounter mouse;
    qApp->installEventFilter(&mouse);
    start();
    ASSERT_TRUE(active(window));

    // Create: the passphrase field has the focus; Tab to the confirmation; Enter creates.
    EXPECT_EQ(focusedName(), "Vault passphrase");
    type(passphrase);
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "Confirm passphrase");
    type(passphrase);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return window->home() && window->home()->isVisible(); }))
        << store().message().toStdString();
    // The offer of fingerprint unlock: Escape is "Not now".
    ASSERT_TRUE(waitUntil([this] { return window->biometricOffer() != nullptr; }));
    // The offer is a window of its own and must be active for Escape to reach it.
    ASSERT_TRUE(active(window->biometricOffer()));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return window->biometricOffer() == nullptr; }));
    ASSERT_TRUE(active(window));

    // Add a login: Ctrl+N, the fields in order, Enter saves.
    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([this] { return home().editor() && home().editor()->isVisible(); }));
    ASSERT_TRUE(active(home().editor()));
    EXPECT_EQ(focusedName(), "Title");
    type("Bank of Example");
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "Username");
    type("ada@example.org");
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "Password");
    type("s3cret-Passw0rd");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return home().editor() == nullptr; }));
    ASSERT_EQ(store().entries().size(), 1u);
    EXPECT_EQ(store().entries().front().username, "ada@example.org");
    // A second login added through the store, so the search below has something to filter out:
    // "bank" leaves one of the two.
    waitOrThrow(store().save(login("Mail")));
    ASSERT_TRUE(active(window));

    // Search: Ctrl+F, type, Tab to the list, Down selects the first match.
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(focusedName(), "Search");
    type("bank");
    EXPECT_EQ(home().listedIds().size(), 1);
    press(Qt::Key_Tab);
    // Tab from the search lands on the list, named "Personal vault"; Down moves to its first row
    // and opens that login's detail.
    EXPECT_EQ(focusedName(), "Personal vault");
    press(Qt::Key_Down);
    ASSERT_NE(home().detail(), nullptr);
    EXPECT_EQ(home().detail()->entry().title, "Bank of Example");

    // Copy: Ctrl+C and Ctrl+B on the list.
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), "s3cret-Passw0rd");
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), "ada@example.org");

    // Escape clears the search.
    press(Qt::Key_F, Qt::ControlModifier);
    press(Qt::Key_Escape);
    EXPECT_TRUE(home().search()->text().isEmpty());
    EXPECT_EQ(home().listedIds().size(), 2);

    // Settings: Ctrl+, opens them with the focus on their first control; Escape closes.
    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([this] { return settings() && settings()->isVisible(); }));
    ASSERT_TRUE(active(settings()));
    EXPECT_EQ(focusedName(), "Fingerprint unlock");
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return settings() == nullptr; }));
    ASSERT_TRUE(active(window));

    // Lock: Ctrl+Shift+L; the passphrase field has the focus again.
    press(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    // The lock is checked before any wait: the store locks at once, and only the screen change is
    // waited for.
    EXPECT_FALSE(store().unlocked());
    ASSERT_TRUE(waitUntil([this] { return window->unlockScreen()->isVisible(); }));
    EXPECT_EQ(focusedName(), "Vault passphrase");

    qApp->removeEventFilter(&mouse);
    EXPECT_EQ(mouse.events, 0);
}

TEST_F(KeyboardAccess, TabReachesEveryCommandOfTheHomeInOrder) {
    start();
    created();
    saved("Bank");
    select("Bank");
    ASSERT_TRUE(active(window));
    // Starts from the first action of the first toolbar, so the ten Tabs give eleven names, from
    // "Add login" to "Delete login".
    window->findChild<QToolBar*>()
        ->widgetForAction(window->findChild<QToolBar*>()->actions()[0])
        ->setFocus(Qt::TabFocusReason);
    QStringList order{focusedName()};
    for (int step = 0; step < 10; ++step) {
        press(Qt::Key_Tab);
        order << focusedName();
    }
    EXPECT_EQ(order, (QStringList{"Add login", "Password health", "Settings and sync", "Lock",
                                  "Search", "Personal vault", "Details of Bank", "Reveal",
                                  "Copy password", "Edit login", "Delete login"}));
}

TEST_F(KeyboardAccess, MenusCarryTheShortcutsAndTheHelpItems) {
    start();
    QStringList menus;
    for (QAction* menu : window->menuBar()->actions()) {
        menus << menu->text();
    }
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&Help"}));
    // Menu texts keep their & marks because menuAction compares the full text.
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"&New login", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"&Lock vault", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
        {"Copy &password", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"Copy &user name", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"&Delete login…", QKeySequence(Qt::Key_Delete)},
        {"&Find", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"&Settings and sync…", QKeySequence(Qt::CTRL | Qt::Key_Comma)}};
    for (const auto& [text, keys] : shortcuts) {
        QAction* action = menuAction(text);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), keys) << text;
    }
    // Locked: the vault's commands wait for an unlock.
    EXPECT_FALSE(menuAction("&New login")->isEnabled());
    created();
    EXPECT_TRUE(menuAction("&New login")->isEnabled());
    EXPECT_FALSE(menuAction("Copy &password")->isEnabled()); // nothing selected yet

    menuAction("&About Pellmora")->trigger();
    ASSERT_NE(window->about(), nullptr);
    EXPECT_TRUE(window->about()->text().startsWith("Pellmora personal for Linux"));
    // The about box is closed through its Ok button so it does not stay open over the later
    // checks.
    window->about()->button(QMessageBox::Ok)->click();
    ASSERT_NE(menuAction("&Privacy policy"), nullptr);
    ASSERT_NE(menuAction("&Support"), nullptr);
}

TEST_F(KeyboardAccess, DeleteKeyOnTheListAsksFirstAndEscapeKeepsTheLogin) {
    start();
    created();
    saved("Bank");
    select("Bank");
    ASSERT_TRUE(active(window));
    // The list is focused by hand because activating the window may leave the focus elsewhere, and
    // Delete only asks from the list.
    home().list()->setFocus();
    press(Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([this] { return home().detail()->confirmation() != nullptr; }));
    QMessageBox* confirmation = home().detail()->confirmation();
    ASSERT_TRUE(active(confirmation));
    // Escape on the question is Cancel: the login stays.
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return home().detail()->confirmation() == nullptr; }));
    EXPECT_EQ(store().entries().size(), 1u);

    ASSERT_TRUE(active(window));
    home().list()->setFocus();
    press(Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([this] { return home().detail()->confirmation() != nullptr; }));
    click("Delete login", home().detail()->confirmation());
    EXPECT_TRUE(waitUntil([this] { return store().entries().empty(); }));
}

TEST_F(KeyboardAccess, EnterAndEscapeOnTheUnlockScreen) {
    start();
    ASSERT_TRUE(active(window));
    field("Vault passphrase")->setFocus();
    type(passphrase);
    // Return with only the first field filled must neither create a vault nor clear what was
    // typed.
    press(Qt::Key_Return); // the confirmation is missing: the button is disabled
    settle();
    EXPECT_FALSE(store().exists());
    EXPECT_EQ(field("Vault passphrase")->text(), passphrase);
    field("Confirm passphrase")->setFocus();
    type(passphrase);
    // Key_Enter is the keypad's key, separate from Return, and it must create the vault too.
    press(Qt::Key_Enter); // the keypad's Enter too
    ASSERT_TRUE(waitUntil([this] { return store().unlocked(); }));

    store().lock();
    ASSERT_TRUE(waitUntil([this] { return window->unlockScreen()->isVisible(); }));
    ASSERT_TRUE(active(window));
    EXPECT_EQ(focusedName(), "Vault passphrase");
    type(passphrase);
    // The unlock screen has nothing to cancel, so Escape leaves the typed text alone.
    press(Qt::Key_Escape); // nothing to cancel here; the text stays
    EXPECT_EQ(field("Vault passphrase")->text(), passphrase);
    press(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([this] { return store().unlocked(); }));
}

TEST_F(KeyboardAccess, TheWaitSaysHowLongAndKeepsTheTypedPassphrase) {
    start();
    created();
    store().lock();
    ASSERT_TRUE(waitUntil([this] { return window->unlockScreen()->isVisible(); }));
    ASSERT_TRUE(active(window));
    // A wrong passphrase makes one real attempt, which is what starts the wait before the next
    // one.
    type(otherPassphrase);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !store().busy() && !store().message().isNull(); }));
    EXPECT_TRUE(field("Vault passphrase")->text().isEmpty()); // a real attempt empties it

    type(passphrase);
    press(Qt::Key_Return);
    // The remaining wait is shown in whole seconds rounded up: after 1500 ms of the 2 s wait, 500
    // ms remain and the message reads 1 second.
    EXPECT_TRUE(shows("Wait 2 seconds before trying again."));
    EXPECT_EQ(field("Vault passphrase")->text(), passphrase); // kept during the wait
    // The fixture's clock is moved by hand, so no real time passes and the wait ends exactly at
    // 2000 ms.
    clock.advance(1500ms);
    press(Qt::Key_Return);
    EXPECT_TRUE(shows("Wait 1 second before trying again."));
    clock.advance(500ms);
    press(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([this] { return store().unlocked(); }))
        << store().message().toStdString();
}

// Enter in each of the five single-line fields saves; Enter in the notes only adds a line; Escape
// on a changed login asks first; an empty login fails to save and stays open.
TEST_F(KeyboardAccess, EnterSavesTheEditorFromEverySingleLineFieldAndEscapeCancels) {
    start();
    created();
    // The password is set directly so each save is valid, and each field in turn holds the focus
    // when Return is pressed, which leaves five logins.
    for (const QString name : {"Title", "Username", "Password", "Website", "Category"}) {
        home().openEditor(PasswordEntry());
        ASSERT_TRUE(waitUntil([this] { return home().editor() && home().editor()->isVisible(); }));
        ASSERT_TRUE(active(home().editor()));
        EXPECT_EQ(focusedName(), "Title"); // the sheet opens on its first field
        type("Login " + name);
        control<QLineEdit>("Password", home().editor())->setText("pw");
        control<QLineEdit>(name, home().editor())->setFocus();
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([this] { return home().editor() == nullptr; })) << name.toStdString();
    }
    EXPECT_EQ(store().entries().size(), 5u);

    // Enter in the notes is a new line, not a save.
    home().openEditor(PasswordEntry());
    ASSERT_TRUE(waitUntil([this] { return home().editor() && home().editor()->isVisible(); }));
    ASSERT_TRUE(active(home().editor()));
    type("Unsaved");
    control<QPlainTextEdit>("Notes", home().editor())->setFocus();
    press(Qt::Key_Return);
    EXPECT_NE(home().editor(), nullptr);
    press(Qt::Key_Escape); // a changed login: asked first, Enter on the question discards
    ASSERT_TRUE(waitUntil([this] { return home().editor()->discardQuestion() != nullptr; }));
    ASSERT_TRUE(active(home().editor()->discardQuestion()));
    // "Keep editing" is the default button, so one Tab reaches "Discard changes" and Return then
    // discards the unsaved login.
    press(Qt::Key_Tab); // from "Keep editing", the default, to "Discard changes"
    EXPECT_EQ(focusedName(), "Discard changes");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return home().editor() == nullptr; }));
    EXPECT_EQ(store().entries().size(), 5u);

    // A failed save keeps the sheet open with the record's message.
    home().openEditor(PasswordEntry());
    ASSERT_TRUE(waitUntil([this] { return home().editor() && home().editor()->isVisible(); }));
    ASSERT_TRUE(active(home().editor()));
    // Return on an empty login does not save, so the sheet stays open; Escape then closes it
    // without a question because nothing was changed.
    press(Qt::Key_Return);
    settle();
    ASSERT_NE(home().editor(), nullptr);
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([this] { return home().editor() == nullptr; }));
}

TEST_F(KeyboardAccess, EnterInTheSettingsFieldsRunsTheirCommandAndEscapeCloses) {
    start();
    created();
    openSettings();
    ASSERT_TRUE(active(settings()));
    // An empty pairing code: Enter does nothing, and the sheet stays.
    control<QLineEdit>("Desktop pairing code", settings())->setFocus();
    // An empty pairing code must leave both the sheet and the sync status untouched.
    press(Qt::Key_Return);
    settle();
    ASSERT_NE(settings(), nullptr);
    EXPECT_TRUE(store().syncStatus().isEmpty());

    // Enter in a backup passphrase field exports when the button is enabled.
    savePath = files.filePath("backup.pellmoravault");
    control<QLineEdit>("New backup passphrase (16+ characters)", settings())->setText(passphrase);
    control<QLineEdit>("Confirm backup passphrase", settings())->setFocus();
    // The confirmation is typed one character short first, then completed with the last character,
    // so the two presses of Return differ only in whether the texts match.
    type(passphrase.left(passphrase.size() - 1));
    press(Qt::Key_Return); // one character short: disabled
    settle();
    // No save panel opened, which shows the disabled export ignored Enter.
    EXPECT_EQ(savePanels, 0);
    type(passphrase.right(1));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return savePanels == 1 && !store().busy(); }));
    ASSERT_TRUE(waitUntil([this] {
        return shows("Encrypted backup saved. Keep its passphrase separately.", settings());
    }));
    // After a successful export the settings stay open with the message.
    ASSERT_NE(settings(), nullptr);

    ASSERT_TRUE(active(settings()));
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([this] { return settings() == nullptr; }));
}

TEST_F(KeyboardAccess, EnterInTheImportPassphrasePreviewsAndEscapeCloses) {
    std::vector<PasswordEntry> logins(1);
    logins[0].id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    logins[0].title = "Intranet";
    logins[0].password = "not real";
    const QString words = QStringLiteral("a desktop passphrase");
    const QString file = desktopBackup("one", logins, words);
    start();
    created();
    store().setShowImport(true);
    ASSERT_TRUE(waitUntil([this] { return importSheet() && importSheet()->isVisible(); }));
    ASSERT_TRUE(active(importSheet()));
    // With nothing pending the chooser gets the focus first.
    EXPECT_EQ(focusedName(), "Choose backup…"); // nothing pending: the chooser first
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return importSheet() == nullptr; }));
    EXPECT_FALSE(store().showImport());

    // Receiving a file while the sheet is closed brings it back with that backup pending.
    QCoro::waitFor(store().receiveBackup(file));
    ASSERT_TRUE(waitUntil([this] { return importSheet() && importSheet()->isVisible(); }));
    ASSERT_TRUE(active(importSheet()));
    // With a backup waiting the passphrase field gets the focus, so typing and Return go straight
    // to the preview.
    EXPECT_EQ(focusedName(), "Backup passphrase"); // a backup waits: its passphrase first
    type(words);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return importSheet()->preview().has_value(); }));
    // One of each: the singular.
    EXPECT_TRUE(shows("1 password to add; 0 exact duplicates to skip. Existing logins will be "
                      "retained.",
                      importSheet()));
    click("Import passwords", importSheet());
    ASSERT_TRUE(waitUntil([this] { return shows("Imported 1 password.", importSheet()); }));
    ASSERT_TRUE(active(importSheet()));
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([this] { return importSheet() == nullptr; }));
}

// The import of another app's export without a mouse: Tab reaches each control, Enter
// presses the focused button, Escape answers the deletion question with Cancel, and every
// control of the preview and of the deletion offer has a name.
TEST_F(KeyboardAccess, AnExportIsImportedAndDeletedFromTheKeyboard) {
    MouseCounter mouse;
    qApp->installEventFilter(&mouse);
    openPath = files.filePath("passwords.csv");
    // The second row has an empty password, so one login is imported and one row is listed as
    // skipped.
    writeText(openPath, "name,url,username,password,note\n"
                        "Mail,https://mail.example.org,me,not real,\n"
                        "Shop,https://shop.example.org,me,,\n");
    start();
    created();
    store().setShowImport(true);
    ASSERT_TRUE(waitUntil([this] { return importSheet() && importSheet()->isVisible(); }));
    ASSERT_TRUE(active(importSheet()));
    ASSERT_TRUE(tabTo("Import from a file exported by another app…"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return shows("Rows that will be skipped", importSheet()); }));
    // Checked both before and after the import, because the sheet shows different controls in each
    // state.
    EXPECT_EQ(unnamed(importSheet()), QStringList());
    ASSERT_TRUE(tabTo("Rows that will be skipped"));
    ASSERT_TRUE(tabTo("Import passwords"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return shows("Imported 1 password.", importSheet()); }));
    EXPECT_EQ(unnamed(importSheet()), QStringList());

    ASSERT_TRUE(tabTo("Delete the exported file…"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return importSheet()->erasureConfirmation() != nullptr; }));
    ASSERT_TRUE(active(importSheet()->erasureConfirmation()));
    // A row was left out: the question defaults to keeping the file.
    EXPECT_EQ(focusedName(), "Keep file");
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return importSheet()->erasureConfirmation() == nullptr; }));
    EXPECT_TRUE(QFile::exists(openPath));

    ASSERT_TRUE(active(importSheet()));
    ASSERT_TRUE(tabTo("Delete the exported file…"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return importSheet()->erasureConfirmation() != nullptr; }));
    ASSERT_TRUE(active(importSheet()->erasureConfirmation()));
    // Deleting needs Tab to the other button, so the file goes only after an explicit choice.
    ASSERT_TRUE(tabTo("Delete file"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !QFile::exists(openPath); }));
    EXPECT_EQ(mouse.events, 0);
}

TEST_F(KeyboardAccess, TheBiometricOfferAnswersEscapeWithNotNow) {
    // The flag is cleared so the offer appears after the vault is created.
    defaults.setBool(QStringLiteral("biometric-offer-shown"), false);
    start();
    createThroughScreen();
    ASSERT_TRUE(waitUntil([this] { return window->biometricOffer() != nullptr; }));
    ASSERT_TRUE(active(window->biometricOffer()));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return window->biometricOffer() == nullptr; }));
    settle();
    EXPECT_FALSE(store().biometrics());
}

// Toggling through the accessibility action and directly both reach the store, and a refusal puts
// the switch and its accessible state back to the store's value.
TEST_F(KeyboardAccess, TheSwitchFollowsAToggleThroughTheAccessibilityInterface) {
    start();
    created();
    openSettings();
    auto* toggle = control<QCheckBox>("Fingerprint unlock", settings());
    ASSERT_NE(toggle, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_NE(accessible, nullptr);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    // The wait needs both the store's value and an idle store, since the switch settles only after
    // the store answers.
    ASSERT_TRUE(waitUntil([this] { return store().biometrics() && !store().busy(); }))
        << store().message().toStdString();
    EXPECT_TRUE(toggle->isChecked());

    // setChecked does not go through a click, so the store must follow changes made from outside
    // the mouse too.
    toggle->setChecked(false); // as voice control or a script would
    ASSERT_TRUE(waitUntil([this] { return !store().biometrics() && !store().busy(); }));
    EXPECT_FALSE(toggle->isChecked());

    // A refusal: the switch goes back to what the store says.
    authenticator.setAvailable(false);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(waitUntil([this] { return !store().busy() && !store().message().isNull(); }));
    EXPECT_FALSE(store().biometrics());
    EXPECT_FALSE(toggle->isChecked());
    // The accessibility state must match the switch, so a screen reader hears the refusal too.
    EXPECT_FALSE(accessible->state().checked);
}

// Eighty lines of notes must all be laid out, the bottom must be reachable by the scroll bar, and
// PageDown from the pane's focus must reach the same end.
TEST_F(KeyboardAccess, TheDetailPaneScrollsToTheLastLineOfLongNotes) {
    QStringList lines;
    for (int line = 1; line <= 80; ++line) {
        lines << QStringLiteral("Note line %1").arg(line);
    }
    start();
    window->resize(820, 620);
    created();
    saved("Bank", "ada", lines.join('\n').toStdString());
    select("Bank");
    settle(100);
    EntryDetail* detail = home().detail();
    QScrollArea* scroll = detail->scrollArea();
    ValueText* notes = detail->notes();
    const int lineHeight = notes->fontMetrics().lineSpacing();
    // Two pixels of slack on 80 line spacings allow for rounding in the layout.
    EXPECT_GE(notes->height(), 80 * lineHeight - 2); // every line laid out, none cut
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    settle();
    // The bottom of the notes in viewport coordinates: it must sit inside the viewport and within
    // its last eight lines, so the scroll neither cuts the end off nor stops far above it.
    const int lastLineBottom = notes->mapTo(scroll->viewport(), QPoint(0, notes->height())).y();
    EXPECT_LE(lastLineBottom, scroll->viewport()->height());
    EXPECT_GT(lastLineBottom, scroll->viewport()->height() - 8 * lineHeight);

    // The page keys scroll too, from the pane's focus.
    bar->setValue(0);
    scroll->setFocus();
    // Twenty PageDowns are enough for the 80 lines at this window size, so the bar must end at its
    // maximum.
    for (int page = 0; page < 20; ++page) {
        QTest::keyClick(scroll, Qt::Key_PageDown);
    }
    EXPECT_EQ(bar->value(), bar->maximum());
}

// A 120-character title is cut with an ellipsis while its full text stays in the tooltip and the
// accessible description; a 320-character password wraps inside the pane.
TEST_F(KeyboardAccess, LongTitlesElideAndLongValuesWrap) {
    const std::string title(120, 'W');
    const std::string password(320, 'p');
    start();
    window->resize(820, 620);
    created();
    PasswordEntry entry = saved(title);
    entry.password = password;
    waitOrThrow(store().save(entry));
    select(QString::fromStdString(title));
    settle(100);
    EntryDetail* detail = home().detail();
    const int paneWidth = detail->scrollArea()->viewport()->width();
    for (ElidedLabel* heading : detail->findChildren<ElidedLabel*>()) {
        EXPECT_NE(heading->text(), heading->fullText());
        // QChar 0x2026 is the horizontal ellipsis character.
        EXPECT_TRUE(heading->text().endsWith(QChar(0x2026)));
        EXPECT_EQ(heading->toolTip(), QString::fromStdString(title));
        EXPECT_EQ(heading->accessibleDescription(), QString::fromStdString(title));
        EXPECT_LE(heading->width(), paneWidth);
    }
    // Nothing is wider than the pane, so the labels keep their room.
    EXPECT_LE(detail->scrollArea()->widget()->width(), paneWidth);
    click("Reveal", detail);
    settle(100);
    EXPECT_EQ(detail->shownPassword(), QString::fromStdString(password));
    ValueText* shown = nullptr;
    // Picks the value widget holding the revealed password; the last match wins.
    for (ValueText* value : detail->findChildren<ValueText*>()) {
        if (value->value() == QString::fromStdString(password)) {
            shown = value;
        }
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_LE(shown->width(), paneWidth);
    // At least three lines high, which means the password wrapped instead of widening the pane.
    EXPECT_GE(shown->height(), 3 * shown->fontMetrics().lineSpacing()); // wrapped onto lines
    auto* username = control<QLabel>("Username", detail);
    ASSERT_NE(username, nullptr);
    // The username label keeps at least its size hint, so the long values do not squeeze it.
    EXPECT_GE(username->width(), username->sizeHint().width());
}

TEST_F(KeyboardAccess, EmptyValuesHaveTheirOwnAccessibleText) {
    start();
    created();
    saved("Bank", "");
    select("Bank");
    // Empty username, website, category and notes, and a hidden password, each get their own text
    // instead of a blank.
    for (const QString name :
         {"No user name", "No website", "No category", "No notes", "Password hidden"}) {
        EXPECT_TRUE(shows(name, home().detail())) << name.toStdString();
    }
    for (ValueText* value : home().detail()->findChildren<ValueText*>()) {
        // No value may borrow the title as its name, which would make every row sound the same to
        // a screen reader.
        EXPECT_NE(value->accessibleName(), "Bank"); // never the login's title
        EXPECT_FALSE(value->accessibleName().isEmpty());
    }
}

// Every control the user can reach, on every screen and sheet, has a name.
TEST_F(KeyboardAccess, EveryReachableControlHasAName) {
    start();
    // Checked on the unlock screen, on the home with a selected login, and on the editor, the
    // settings and the import sheet, each checked while open.
    EXPECT_EQ(unnamed(window), QStringList());
    created();
    saved("Bank", "");
    select("Bank");
    EXPECT_EQ(unnamed(window), QStringList());
    home().openEditor(PasswordEntry());
    ASSERT_TRUE(waitUntil([this] { return home().editor() && home().editor()->isVisible(); }));
    EXPECT_EQ(unnamed(home().editor()), QStringList());
    home().editor()->reject();
    ASSERT_TRUE(waitUntil([this] { return home().editor() == nullptr; }));
    openSettings();
    EXPECT_EQ(unnamed(settings()), QStringList());
    settings()->accept();
    ASSERT_TRUE(waitUntil([this] { return settings() == nullptr; }));
    store().setShowImport(true);
    ASSERT_TRUE(waitUntil([this] { return importSheet() && importSheet()->isVisible(); }));
    EXPECT_EQ(unnamed(importSheet()), QStringList());
}

TEST_F(KeyboardAccess, TheLinksAreButtonsThatOpenTheirAddresses) {
    start();
    created();
    openSettings();
    for (const QString name : {"Privacy policy", "Support"}) {
        auto* link = control<QPushButton>(name, settings());
        ASSERT_NE(link, nullptr);
        // The links are buttons that Tab reaches, and their accessible description carries the
        // address they open.
        EXPECT_TRUE(link->focusPolicy() & Qt::TabFocus);
        EXPECT_TRUE(link->accessibleDescription().startsWith("https://"));
    }
}

TEST_F(KeyboardAccess, SecondaryTextReadsAtFourAndAHalfToOneInLightAndDark) {
    // A dark palette made by hand for the Active and Inactive groups only, the two groups checked
    // below.
    QPalette dark;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
        dark.setColor(group, QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
        dark.setColor(group, QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(group, QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
        dark.setColor(group, QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
        dark.setColor(group, QPalette::Button, QColor(0x35, 0x35, 0x35));
    }
    // The application's own palette and the themed dark and white palettes all have to pass.
    const QPalette palettes[] = {QApplication::palette(), appearance::themed(dark),
                                 appearance::themed(QPalette(Qt::white))};
    for (const QPalette& palette : palettes) {
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            const QColor secondary = palette.color(group, QPalette::PlaceholderText);
            // The secondary colour must differ from the main text so it reads as secondary.
            EXPECT_NE(secondary, palette.color(group, QPalette::Text));
            for (const auto background :
                 {QPalette::Base, QPalette::Window, QPalette::AlternateBase}) {
                // 4.5 to 1 is the contrast ratio that WCAG requires for normal-sized text; it must
                // hold on every background the secondary text can sit on.
                EXPECT_GE(appearance::contrast(secondary, palette.color(group, background)), 4.5)
                    << secondary.name().toStdString() << " on "
                    << palette.color(group, background).name().toStdString();
            }
            EXPECT_GE(appearance::contrast(palette.color(group, QPalette::Link),
                                           palette.color(group, QPalette::Window)),
                      4.5);
            // The alarm colour is derived from the window colour and must also reach 4.5 to 1
            // against it.
            EXPECT_GE(
                appearance::contrast(appearance::alarm(palette.color(group, QPalette::Window)),
                                     palette.color(group, QPalette::Window)),
                4.5);
        }
    }
    // The footnotes of the screens use that role.
    start();
    auto* note =
        control<QLabel>("Use at least 16 characters. There is no password recovery service.");
    ASSERT_NE(note, nullptr);
    // The footnote's text colour is the application's PlaceholderText, so it is covered by the
    // checks above.
    EXPECT_EQ(note->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::PlaceholderText));
    EXPECT_GE(appearance::contrast(note->palette().color(QPalette::WindowText),
                                   note->palette().color(QPalette::Window)),
              4.5);
}

TEST_F(KeyboardAccess, FailuresStartedOnTheHomeShowOnTheHome) {
    start();
    created();
    EXPECT_TRUE(home().shownMessage().isEmpty());
    // A folder passed as a backup fails while the home is showing, so the message belongs on the
    // home.
    QCoro::waitFor(store().receiveBackup(files.path())); // a folder, not a backup
    ASSERT_TRUE(waitUntil([this] { return !home().shownMessage().isEmpty(); }));
    EXPECT_TRUE(home().shownMessage().startsWith("Could not open the encrypted backup. "))
        << home().shownMessage().toStdString();
    click("Dismiss");
    EXPECT_TRUE(home().shownMessage().isEmpty());
    // Dismissing clears both the home's line and the store's message, which goes back to null.
    EXPECT_TRUE(store().message().isNull());

    // The settings keep their own line.
    openSettings();
    // A message set while the settings are open shows in the settings and not on the home.
    store().setMessage("Set up a fingerprint on this computer first.");
    EXPECT_TRUE(shows("Set up a fingerprint on this computer first.", settings()));
    EXPECT_TRUE(home().shownMessage().isEmpty());
}

TEST_F(KeyboardAccess, TheWindowWorksAt640PixelsWide) {
    start();
    // Two pixels of slack above 640 for the frame and rounding.
    EXPECT_LE(window->minimumSizeHint().width(), 640 + 2);
    created();
    saved(std::string(60, 'T'));
    select(QString(60, 'T'));
    window->resize(640, 620);
    settle(100);
    EXPECT_LE(window->width(), 642);
    // At 640 pixels the list and the detail are stacked vertically instead of side by side.
    EXPECT_EQ(home().split()->orientation(), Qt::Vertical);
    for (const QString name : {"Add login", "Settings and sync", "Lock"}) {
        QWidget* command = control<QWidget>(name);
        ASSERT_NE(command, nullptr);
        // Each command's right edge in window coordinates must lie inside the window, so no
        // toolbar command is cut off.
        EXPECT_LE(command->mapTo(window, QPoint(command->width(), 0)).x(), window->width());
    }
    EXPECT_LE(home().detail()->width(), window->width());
    EXPECT_GT(home().detail()->height(), 100);
    EXPECT_GT(home().list()->height(), 60);
    window->resize(1000, 700);
    settle();
    // Widening the window again puts the list and the detail back side by side.
    EXPECT_EQ(home().split()->orientation(), Qt::Horizontal);
}

} // namespace
} // namespace pellmora::testing
