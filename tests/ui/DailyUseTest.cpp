// Daily use in the window: one-time codes, the generator, password strength and health,
// the editor that asks before discarding, copying with a notice, and the keys of the list.
#include "SheetFixture.h"
#include "passwords/GeneratorOptions.h"
#include "passwords/OtpauthUri.h"
#include "ui/EntryDetail.h"
#include "ui/EntryEditor.h"
#include "ui/GeneratorPanel.h"
#include "ui/OneTimeCodes.h"
#include "ui/PasswordHealthSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

namespace pellmora::testing {
namespace {

// RFC 6238's SHA-1 key, "12345678901234567890", in base32.
const char* const rfcSecret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

class DailyUse : public SheetTest {
protected:
    DailyUse()
        : realClock(OneTimeCodes::wallClock()) {
        OneTimeCodes::wallClock() = [this] {
            return now;
        };
    }
    ~DailyUse() override { OneTimeCodes::wallClock() = realClock; }

    static QWidget* focused() {
        QApplication::processEvents();
        QWidget* widget = QApplication::focusWidget();
        return widget ? widget : QApplication::activeWindow();
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = focused();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }
    bool activeWindow() {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    // A vault with the given logins, the window active and the list focused.
    void openWith(const std::vector<PasswordEntry>& logins) {
        start();
        createThroughScreen();
        for (const PasswordEntry& entry : logins) {
            waitOrThrow(store().save(entry));
        }
        ASSERT_TRUE(activeWindow());
        home().list()->setFocus();
    }
    void select(const QString& title) {
        const auto rows = home().list()->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        home().list()->setCurrentItem(rows.front());
    }
    static PasswordEntry withNotes(const std::string& title, const std::string& notes) {
        PasswordEntry entry = login(title, "s3cret-Passw0rd");
        entry.username = "ada@example.org";
        entry.notes = notes;
        return entry;
    }
    EntryEditor* editor() { return home().editor(); }
    bool editorShown() {
        return waitUntil([this] { return editor() && editor()->isVisible(); });
    }

    OneTimeCodes::WallClock realClock;
    std::int64_t now = 59;
};

// RFC 6238's own vectors (SHA-1, 8 digits) through the detail pane, a second code with the
// defaults, and a malformed line shown as such.
TEST_F(DailyUse, TheDetailPaneShowsTheCodesOfTheNotesAndCopiesThem) {
    const std::string notes = std::string("Recovery codes are in the safe.\n") +
                              "otpauth://totp/Example:ada?secret=" + rfcSecret + "&digits=8\n" +
                              "otpauth://totp/Other?secret=not-base32!\n";
    ASSERT_NO_FATAL_FAILURE(openWith({withNotes("Example", notes)}));
    select("Example");
    ASSERT_NE(home().detail(), nullptr);
    OneTimeCodes* codes = home().detail()->codes();
    ASSERT_NE(codes, nullptr);
    const QStringList shown = codes->shownCodes();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "9428 7082 / Expires in 1 s");
    EXPECT_EQ(shown[1], QString("Malformed one-time code line: ") + passwords::badSecretMessage);

    // The code follows the clock while the pane is shown.
    now = 1111111109;
    ASSERT_TRUE(waitUntil([&] { return codes->shownCodes()[0] == "0708 1804 / Expires in 1 s"; }))
        << codes->shownCodes()[0].toStdString();

    // Ctrl+T copies the code of this second, like a password, with a notice.
    now = 1234567890;
    press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), "89005924");
    EXPECT_EQ(home().shownNotice(), "One-time code copied. The clipboard clears in 30 seconds.");
    clock.advance(VaultStore::clipboardLifetime + std::chrono::seconds(1));
    EXPECT_EQ(clipboard.text(), "");
}

TEST_F(DailyUse, ALoginWithoutCodesShowsNoneAndCtrlTSaysSo) {
    ASSERT_NO_FATAL_FAILURE(openWith({withNotes("Plain", "just notes")}));
    select("Plain");
    EXPECT_EQ(home().detail()->codes(), nullptr);
    clipboard.copyFromAnotherApplication("before");
    press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), "before");
    EXPECT_EQ(home().shownNotice(), "This login has no one-time code.");
}

// Ctrl+C and Ctrl+B from the list and from the detail pane, each with its notice; Down in
// the search moves into the list; Enter and Ctrl+E open the editor of the selected login.
TEST_F(DailyUse, TheListAndTheDetailPaneTakeTheLoginKeys) {
    ASSERT_NO_FATAL_FAILURE(openWith({withNotes("Bank", ""), withNotes("Mail", "")}));
    home().focusSearch();
    QTest::keyClicks(focused(), "bank");
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), home().list());
    ASSERT_NE(home().detail(), nullptr);
    EXPECT_EQ(home().detail()->entry().title, "Bank");

    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), "ada@example.org");
    EXPECT_EQ(home().shownNotice(), "User name copied. The clipboard clears in 30 seconds.");

    home().detail()->setFocus();
    ASSERT_TRUE(home().detail()->isAncestorOf(focused()));
    clipboard.copyFromAnotherApplication("other");
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), "s3cret-Passw0rd");
    EXPECT_EQ(home().shownNotice(), "Password copied. The clipboard clears in 30 seconds.");

    press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(editorShown());
    EXPECT_EQ(editor()->entry().title, "Bank");
    press(Qt::Key_Escape); // unchanged: closes at once
    ASSERT_TRUE(waitUntil([this] { return editor() == nullptr; }));

    ASSERT_TRUE(activeWindow());
    home().list()->setFocus();
    press(Qt::Key_Return);
    ASSERT_TRUE(editorShown());
    EXPECT_EQ(editor()->entry().title, "Bank");
}

// Space on the focused switch turns fingerprint unlock on, and off again.
TEST_F(DailyUse, SpaceTogglesTheFocusedSwitch) {
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    // A new vault brings the offer of fingerprint unlock once the reader is found; it would
    // take the focus from the settings whenever it came, so it is answered "Not now" first.
    ASSERT_TRUE(waitUntil([this] { return window->biometricOffer() != nullptr; }));
    window->biometricOffer()->reject();
    ASSERT_TRUE(waitUntil([this] { return window->biometricOffer() == nullptr; }));
    openSettings();
    settings()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings()));
    auto* toggle = control<QCheckBox>("Fingerprint unlock", settings());
    ASSERT_NE(toggle, nullptr);
    // The switch waits for the reader check on the pool before it can be used.
    ASSERT_TRUE(waitUntil([&] { return toggle->isEnabled(); }));
    for (const bool wanted : {true, false}) {
        // The switch is disabled while the store works, which takes the focus away from it.
        toggle->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return focused() == toggle; }));
        press(Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return store().biometrics() == wanted && !store().busy(); }))
            << store().message().toStdString();
        EXPECT_EQ(toggle->isChecked(), wanted);
    }
}

TEST_F(DailyUse, EscapeOnAChangedEditorAsksBeforeDiscarding) {
    ASSERT_NO_FATAL_FAILURE(openWith({withNotes("Bank", "")}));
    select("Bank");
    home().editSelected();
    ASSERT_TRUE(editorShown());
    control<QLineEdit>("Title", editor())->setText("Bank of Example");
    control<QLineEdit>("Title", editor())->setFocus();

    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return editor()->discardQuestion() != nullptr; }));
    QMessageBox* question = editor()->discardQuestion();
    EXPECT_EQ(question->defaultButton()->text(), "Keep editing");
    press(Qt::Key_Escape); // Escape on the question keeps the changes
    ASSERT_TRUE(waitUntil([this] { return editor()->discardQuestion() == nullptr; }));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->entry().title, "Bank of Example");

    editor()->reject(); // "Cancel" asks the same
    ASSERT_TRUE(waitUntil([this] { return editor()->discardQuestion() != nullptr; }));
    click("Discard changes", editor()->discardQuestion());
    ASSERT_TRUE(waitUntil([this] { return editor() == nullptr; }));
    EXPECT_EQ(store().entries().front().title, "Bank");
}

// The options are remembered for the next editor and for the next start; the result is
// shown with its strength; options the generator cannot serve say why.
TEST_F(DailyUse, TheGeneratorRemembersItsOptionsAndShowsWhatItMade) {
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    home().openEditor(PasswordEntry());
    ASSERT_TRUE(editorShown());
    EXPECT_EQ(editor()->generator()->options(), passwords::GeneratorOptions());
    EXPECT_EQ(editor()->passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(editor()->strengthText(), "Strength: no password");

    // The default is the password of every earlier version: 32 base64 characters.
    click("Generate password", editor());
    EXPECT_EQ(editor()->passwordField()->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9+/]{32}$")
                    .match(editor()->passwordField()->text())
                    .hasMatch());
    EXPECT_EQ(editor()->strengthText(), "Strength: Very strong");

    control<QSpinBox>("Length", editor())->setValue(12);
    control<QComboBox>("Symbols", editor())->setCurrentIndex(0);
    click("Digits", editor());
    click("Generate password", editor());
    EXPECT_TRUE(
        QRegularExpression("^[A-Za-z]{12}$").match(editor()->passwordField()->text()).hasMatch());
    EXPECT_EQ(defaults.stringValue(GeneratorPanel::settingsKey).toStdString(),
              "mode=characters;length=12;letters=yes;digits=no;symbols=none;lookalikes=keep;"
              "words=6");

    click("Letters", editor()); // nothing left to draw from: said, not remembered
    click("Generate password", editor());
    EXPECT_EQ(editor()->errorText(), passwords::noClassMessage);
    EXPECT_NE(defaults.stringValue(GeneratorPanel::settingsKey).indexOf("letters=yes"), -1);
    click("Letters", editor());

    control<QComboBox>("Kind of password", editor())->setCurrentIndex(1);
    control<QSpinBox>("Words", editor())->setValue(5);
    click("Generate password", editor());
    EXPECT_EQ(editor()->passwordField()->text().split('-').size(), 5);

    editor()->passwordField()->setText("password");
    EXPECT_EQ(editor()->strengthText(), "Strength: Very weak");
    editor()->done(QDialog::Rejected);
    ASSERT_TRUE(waitUntil([this] { return editor() == nullptr; }));

    home().openEditor(PasswordEntry());
    ASSERT_TRUE(editorShown());
    passwords::GeneratorOptions expected;
    expected.mode = passwords::GeneratorMode::passphrase;
    expected.length = 12;
    expected.digits = false;
    expected.symbols = passwords::Symbols::none;
    expected.words = 5;
    EXPECT_EQ(editor()->generator()->options(), expected);
}

TEST_F(DailyUse, AddOneTimeCodeWritesTheLineIntoTheNotes) {
    ASSERT_NO_FATAL_FAILURE(openWith({withNotes("Example", "first line")}));
    select("Example");
    home().editSelected();
    ASSERT_TRUE(editorShown());

    struct Case {
        const char* input;
        const char* problem; // empty when the line is added
    };
    const Case cases[] = {
        {"  JBSWY3DPEHPK3PXP  ", ""},
        {"otpauth://totp/Site:me?secret=JBSWY3DPEHPK3PXP&period=60", ""},
        {"otpauth://hotp/Site?secret=JBSWY3DPEHPK3PXP&counter=1", passwords::counterBasedMessage},
        {"not a code!", passwords::notUriOrSecretMessage},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor()->addOneTimeCode(c.input).toStdString(), c.problem) << c.input;
    }
    const QString notes = control<QPlainTextEdit>("Notes", editor())->toPlainText();
    EXPECT_EQ(notes.toStdString(),
              "first line\n"
              "otpauth://totp/Example:ada%40example.org?secret=JBSWY3DPEHPK3PXP&issuer=Example\n"
              "otpauth://totp/Site:me?secret=JBSWY3DPEHPK3PXP&period=60");

    // Through the dialog: a bad secret is said there, and the dialog stays.
    click("Add one-time code…", editor());
    ASSERT_TRUE(waitUntil([this] { return editor()->oneTimeCodeInput() != nullptr; }));
    QDialog* input = editor()->oneTimeCodeInput();
    control<QLineEdit>("otpauth:// address or secret", input)->setText("1234");
    click("Add code", input);
    EXPECT_TRUE(shows(passwords::notUriOrSecretMessage, input));
    control<QLineEdit>("otpauth:// address or secret", input)->setText("GEZDGNBV");
    click("Add code", input);
    ASSERT_TRUE(waitUntil([this] { return editor()->oneTimeCodeInput() == nullptr; }));
    EXPECT_TRUE(control<QPlainTextEdit>("Notes", editor())
                    ->toPlainText()
                    .endsWith("secret=GEZDGNBV&issuer=Example"));
}

TEST_F(DailyUse, PasswordHealthListsWeakAndReusedLoginsWithoutTheirPasswords) {
    PasswordEntry weak = login("Forum", "password1");
    PasswordEntry first = login("Bank", "Correct-Horse-Battery-Staple-42");
    PasswordEntry second = login("Mail", "Correct-Horse-Battery-Staple-42");
    PasswordEntry strong = login("Shop", "vT9#qL2!wX7$mK4@");
    ASSERT_NO_FATAL_FAILURE(openWith({weak, first, second, strong}));
    click("Password health");
    ASSERT_TRUE(waitUntil([this] { return home().healthSheet() != nullptr; }));
    PasswordHealthSheet* health = home().healthSheet();
    ASSERT_TRUE(waitUntil([health] { return !health->checking(); }));

    QStringList rows;
    for (int row = 0; row < health->findings()->count(); ++row) {
        rows << health->findings()->item(row)->text();
    }
    rows.sort(); // in the order of the store's logins
    EXPECT_EQ(rows,
              (QStringList{"Bank \u2014 Password used by 2 logins", "Forum \u2014 Weak password",
                           "Mail \u2014 Password used by 2 logins"}));
    for (const QString& row : rows) {
        EXPECT_FALSE(row.contains("password1") || row.contains("Staple")) << row.toStdString();
    }
    EXPECT_EQ(health->summary(), "3 problems found. Choose a login to show it.");

    health->findings()->setCurrentItem(
        health->findings()
            ->findItems("Mail \u2014 Password used by 2 logins", Qt::MatchExactly)
            .front());
    click("Show login", health);
    ASSERT_TRUE(waitUntil([this] { return home().healthSheet() == nullptr; }));
    ASSERT_NE(home().detail(), nullptr);
    EXPECT_EQ(home().detail()->entry().title, "Mail");
}

TEST_F(DailyUse, TheHomeWarnsAsTheHistoryFillsUp) {
    struct Case {
        std::size_t operations;
        QString warning;
    };
    const QString why = " more changes can be saved in this vault. The vault keeps every change in "
                        "its history, which holds at most 20,000 changes; once it is full, start a "
                        "new vault from an exported backup to keep editing.";
    const Case cases[] = {
        {0, ""},
        {15999, ""},
        {16000, "4000" + why},
        {19999, "1 more change can be saved in this vault. The vault keeps every change in its "
                "history, which holds at most 20,000 changes; once it is full, start a new vault "
                "from an exported backup to keep editing."},
        {20000, "0" + why},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pellmora::VaultHome::historyWarning(c.operations).toStdString(),
                  c.warning.toStdString())
            << c.operations;
    }
    ASSERT_NO_FATAL_FAILURE(openWith({withNotes("Bank", "")}));
    EXPECT_EQ(home().shownHistoryWarning(), ""); // a small history says nothing
}

// The empty home's sentence wraps rather than being cut, and the default window shows at
// least ten rows of the list.
TEST_F(DailyUse, TheHomeFitsItsTextAndTenRows) {
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    const QSize opened = window->size();
    window->resize(MainWindow::minimumContentSize);
    settle();
    auto* sentence = control<QLabel>("Select a login or add your first password.");
    ASSERT_NE(sentence, nullptr);
    const QRect needed =
        QFontMetrics(sentence->font())
            .boundingRect(sentence->contentsRect(), Qt::TextWordWrap, sentence->text());
    EXPECT_LE(needed.height(), sentence->contentsRect().height());
    EXPECT_LE(needed.width(), sentence->contentsRect().width());

    window->resize(opened);
    for (int n = 0; n < 15; ++n) {
        waitOrThrow(store().save(login("Login " + std::to_string(n))));
    }
    settle();
    QListWidget* list = home().list();
    const int rowHeight = list->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    EXPECT_GE(list->viewport()->height() / rowHeight, 10)
        << list->viewport()->height() << " / " << rowHeight << " in " << window->height();
}

} // namespace
} // namespace pellmora::testing
