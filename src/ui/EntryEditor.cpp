/*
 * Implements the dialog that adds or edits a login. The constructor copies the record into
 * original_, and buildLayout fills the fields from it; entry() rebuilds a record from original_
 * plus the field texts, and changed() compares the two. Saving awaits the store, then either shows
 * the failure in the red label or accepts the dialog; reject() asks before it drops changes.
 * Password edits refresh the strength line, notes edits refit the notes' height, and the
 * one-time-code sheet appends an otpauth line to the notes.
 */
#include "ui/EntryEditor.h"

#include "i18n/Sentences.h"
#include "passwords/OtpauthUri.h"
#include "passwords/PasswordGenerator.h"
#include "passwords/PasswordStrength.h"
#include "platform/QrCodeImage.h"
#include "records/VaultError.h"
#include "store/QtText.h"
#include "store/VaultStore.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"
#include "ui/FilePanels.h"
#include "ui/GeneratorPanel.h"
#include "ui/Sheets.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

namespace pellmora {

namespace {

// Field texts become UTF-8 std::string for the record and the password functions.
std::string utf8(const QString& text) {
    return text.toStdString();
}

// The labels of the strength scores 0 to 4, as passwords::strengthLabel gives them.
const char* const strengthLabels[] = {
    QT_TRANSLATE_NOOP("pellmora::EntryEditor", "Very weak"),
    QT_TRANSLATE_NOOP("pellmora::EntryEditor", "Weak"),
    QT_TRANSLATE_NOOP("pellmora::EntryEditor", "Fair"),
    QT_TRANSLATE_NOOP("pellmora::EntryEditor", "Strong"),
    QT_TRANSLATE_NOOP("pellmora::EntryEditor", "Very strong"),
};

} // namespace

EntryEditor::EntryEditor(VaultStore& store, PasswordEntry entry, QWidget* parent)
    : QDialog(parent)
    , store_(store)
    , original_(std::move(entry)) {
    // An empty title alone makes the window say "Add login", whatever the other fields hold.
    setWindowTitle(original_.title.empty() ? tr("Add login") : tr("Edit login"));
    setFixedSize(540, 520);
    buildLayout();
}

void EntryEditor::buildLayout() {
    auto* form = new QFormLayout;
    // Makes a labelled single-line field preset to the record's value. The password field is built
    // separately because it uses a fixed-width font and shares its row with the generate button.
    const auto row = [this, form](const QString& text, const std::string& value,
                                  QLineEdit::EchoMode echo = QLineEdit::Normal) {
        QLineEdit* field = controls::field(text, this, echo);
        field->setText(qt(value));
        form->addRow(controls::label(text, this), field);
        return field;
    };
    title_ = row(tr("Title"), original_.title);
    username_ = row(tr("Username"), original_.username);
    password_ = controls::field(tr("Password"), this, QLineEdit::Password);
    password_->setText(qt(original_.password));
    password_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* generate = controls::button(tr("Generate password"), this);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(password_, 1);
    passwordRow->addWidget(generate);
    form->addRow(controls::label(tr("Password"), this), passwordRow);
    // The strength line and the generator panel take rows with no label, under the password.
    strength_ = controls::label(QString(), this);
    form->addRow(QString(), strength_);
    // The generator starts from the store's defaults.
    generator_ = new GeneratorPanel(store_.defaults(), this);
    form->addRow(QString(), generator_);
    url_ = row(tr("Website"), original_.url);
    category_ = row(tr("Category"), original_.category);
    notes_ = new QPlainTextEdit(qt(original_.notes), this);
    notes_->setPlaceholderText(tr("Notes"));
    notes_->setAccessibleName(tr("Notes"));
    // Tab moves to the next control instead of typing a tab into the notes.
    notes_->setTabChangesFocus(true);
    form->addRow(controls::label(tr("Notes"), this), notes_);

    error_ = controls::wrapped(QString(), this);
    appearance::makeAlarming(*error_);
    error_->hide();

    auto* cancel = controls::button(tr("Cancel"), this);
    auto* addCode = controls::button(tr("Add one-time code…"), this);
    auto* save = controls::button(tr("Save login"), this);
    appearance::makeProminent(*save);
    // Enter in a single-line field saves; Escape cancels (the dialog's own key).
    save->setDefault(true);
    auto* bar = new QHBoxLayout;
    bar->addWidget(cancel);
    bar->addWidget(addCode);
    bar->addStretch();
    bar->addWidget(save);

    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(error_);
    column->addStretch();
    column->addLayout(bar);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &EntryEditor::save);
    connect(generate, &QPushButton::clicked, this, &EntryEditor::generate);
    connect(addCode, &QPushButton::clicked, this, &EntryEditor::askForOneTimeCode);
    connect(password_, &QLineEdit::textChanged, this, &EntryEditor::showStrength);
    connect(notes_, &QPlainTextEdit::textChanged, this, &EntryEditor::fitNotes);
    // Called once here because the initial texts were set before these connections existed.
    fitNotes();
    showStrength();
    title_->setFocus(Qt::OtherFocusReason);
}

PasswordEntry EntryEditor::entry() const {
    // Starting from the original carries fields the form has no control for, such as the id, into
    // the returned record.
    PasswordEntry working = original_;
    working.title = utf8(title_->text());
    working.username = utf8(username_->text());
    working.password = utf8(password_->text());
    working.url = utf8(url_->text());
    working.category = utf8(category_->text());
    working.notes = utf8(notes_->toPlainText());
    return working;
}

// The editor stays open until the login is written, so a failure is shown here.
QCoro::Task<> EntryEditor::save() {
    // The dialog may be destroyed while the save is awaited, so every use of it after the co_await
    // checks this guard first.
    QPointer<EntryEditor> self(this);
    try {
        QCoro::Task<> saving = store_.save(entry());
        co_await std::move(saving);
    } catch (const std::exception& error) {
        if (self) {
            // The dialog stays open with the failure shown, and the fields keep what the user
            // typed.
            showError(i18n::describe(error));
        }
        co_return;
    }
    if (self) {
        original_ = entry(); // written: nothing left to discard
        accept();
    }
}

// A new password is shown, so the user sees what will be saved.
void EntryEditor::generate() {
    try {
        // Setting the text fires textChanged, which reruns showStrength. If the generator throws,
        // the old password stays and the reason is shown instead.
        password_->setText(qt(passwords::generatePassword(generator_->options())));
        password_->setEchoMode(QLineEdit::Normal);
        error_->hide();
    } catch (const std::exception& error) {
        showError(i18n::describe(error));
    }
}

void EntryEditor::showStrength() {
    const std::string password = utf8(password_->text());
    if (password.empty()) {
        controls::setText(*strength_, tr("Strength: no password"));
        return;
    }
    // The title, user name and website go to the strength check with the password. They are read
    // only here, so the line is refreshed when the password changes and not when they do.
    const std::vector<std::string> words{utf8(title_->text()), utf8(username_->text()),
                                         utf8(url_->text())};
    // The clamp keeps the index inside the five labels: a score of 7 would show "Very strong", and
    // a score of -1 "Very weak".
    const int score = std::clamp(passwords::passwordStrength(password, words).score, 0, 4);
    controls::setText(*strength_, tr("Strength: %1").arg(tr(strengthLabels[score])));
}

QString EntryEditor::strengthText() const {
    return strength_->text();
}

QString EntryEditor::errorText() const {
    // isVisible is false for a hidden label and also while the dialog itself is not shown; both
    // cases give an empty text.
    return error_->isVisible() ? error_->text() : QString();
}

QString EntryEditor::addOneTimeCode(const QString& input) {
    try {
        const std::string line = passwords::otpauthUriFromInput(
            utf8(input.trimmed()), utf8(title_->text()), utf8(username_->text()));
        QString notes = notes_->toPlainText();
        // A newline is added only when the notes are non-empty and lack a trailing one. "pin 1234"
        // becomes "pin 1234\n" followed by the line, and empty notes get the line alone.
        if (!notes.isEmpty() && !notes.endsWith(QLatin1Char('\n'))) {
            notes += QLatin1Char('\n');
        }
        // setPlainText fires textChanged, so fitNotes resizes the notes for the added line.
        notes_->setPlainText(notes + qt(line));
        return QString();
    } catch (const std::exception& error) {
        return i18n::describe(error);
    }
}

void EntryEditor::askForOneTimeCode() {
    // While the input sheet exists, another request does nothing.
    if (codeInput_) {
        return;
    }
    codeInput_ = new QDialog(this);
    QDialog* input = codeInput_;
    input->setWindowTitle(tr("Add one-time code"));
    sheets::prepare(*input);
    auto* explanation = controls::wrapped(
        tr("Paste the otpauth:// address or the secret the site gave you, or read a QR code "
           "from an image file."),
        input);
    auto* field = controls::field(tr("otpauth:// address or secret"), input);
    auto* problem = controls::wrapped(QString(), input);
    appearance::makeAlarming(*problem);
    problem->hide();
    auto* image = controls::button(tr("Read QR code image…"), input);
    auto* cancel = controls::button(tr("Cancel"), input);
    auto* add = controls::button(tr("Add code"), input);
    appearance::makeProminent(*add);
    add->setDefault(true);
    auto* bar = new QHBoxLayout;
    bar->addWidget(image);
    bar->addStretch();
    bar->addWidget(cancel);
    bar->addWidget(add);
    auto* column = new QVBoxLayout(input);
    column->addWidget(explanation);
    column->addWidget(field);
    column->addWidget(problem);
    column->addLayout(bar);
    input->setMinimumWidth(480);

    const auto fail = [problem](const QString& text) {
        controls::setText(*problem, text);
        problem->show();
    };
    connect(cancel, &QPushButton::clicked, input, &QDialog::reject);
    connect(add, &QPushButton::clicked, input, [this, input, field, fail] {
        // An empty reason means the line was added, and the sheet closes. Otherwise the reason is
        // shown in red and the sheet stays open.
        const QString reason = addOneTimeCode(field->text());
        reason.isEmpty() ? input->accept() : fail(reason);
    });
    connect(image, &QPushButton::clicked, input, [input, field, fail] {
        const QString path = panels::imagePanel()(input);
        // An empty path leaves the field as it was.
        if (path.isEmpty()) {
            return;
        }
        try {
            // The QR code's text only fills the field; the user still presses "Add code" to add
            // it.
            field->setText(qt(QrCodeImage::firstText(path.toStdString())));
        } catch (const std::exception& error) {
            fail(i18n::describe(error));
        }
    });
    field->setFocus(Qt::OtherFocusReason);
    // open() shows the sheet without blocking, so this method returns at once.
    input->open();
}

void EntryEditor::showError(const QString& text) {
    controls::setText(*error_, text);
    error_->show();
}

// Escape and "Cancel": an unchanged login closes at once, a changed one asks first.
void EntryEditor::reject() {
    // An unchanged login closes straight away through the base reject.
    if (!changed()) {
        QDialog::reject();
        return;
    }
    // Only one discard question is shown at a time.
    if (discard_) {
        return;
    }
    discard_ =
        new QMessageBox(QMessageBox::Question, tr("Discard changes?"),
                        tr("Discard the changes to this login?"), QMessageBox::NoButton, this);
    sheets::prepare(*discard_);
    QPushButton* discard = discard_->addButton(tr("Discard changes"), QMessageBox::DestructiveRole);
    QPushButton* keep = discard_->addButton(tr("Keep editing"), QMessageBox::RejectRole);
    for (QPushButton* button : {discard, keep}) {
        button->setAccessibleName(button->text());
    }
    appearance::makeAlarming(*discard);
    // "Keep editing" is both the default and the escape button, so Enter or Escape at the question
    // keeps the edits.
    discard_->setDefaultButton(keep);
    discard_->setEscapeButton(keep);
    connect(discard_, &QMessageBox::finished, this, [this, discard] {
        if (discard_ && discard_->clickedButton() == discard) {
            // This calls the base reject rather than this override, so closing does not ask again.
            QDialog::reject();
        }
    });
    discard_->open();
}

// The notes grow downwards with their text, from four to eight lines, then scroll.
void EntryEditor::fitNotes() {
    int lines = 0;
    for (QTextBlock block = notes_->document()->begin(); block.isValid(); block = block.next()) {
        // Each block counts its laid-out lines, wrapped lines included; a block with no layout, or
        // with zero lines, counts as one.
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    lines = std::clamp(lines, minimumNoteLines, maximumNoteLines);
    const QFontMetrics metrics(notes_->font());
    const int frame =
        2 * (notes_->frameWidth() + static_cast<int>(notes_->document()->documentMargin()));
    // For example, ten lines clamp to eight; with a line spacing of 17, a frame width of 1 and a
    // margin of 4, the height is 8 × 17 + 2 × (1 + 4) = 146.
    notes_->setFixedHeight(lines * metrics.lineSpacing() + frame);
}

} // namespace pellmora
