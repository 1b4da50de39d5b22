#include "ui/EntryEditor.h"

#include "crypto/Base64.h"
#include "crypto/SecureRandom.h"
#include "records/VaultError.h"
#include "store/VaultStore.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"
#include "vault/VaultCrypto.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

namespace pellmora {

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

EntryEditor::EntryEditor(VaultStore& store, PasswordEntry entry, QWidget* parent)
    : QDialog(parent)
    , store_(store)
    , original_(std::move(entry)) {
    setWindowTitle(original_.title.empty() ? tr("Add login") : tr("Edit login"));
    setFixedSize(540, 520);
    buildLayout();
}

void EntryEditor::buildLayout() {
    auto* form = new QFormLayout;
    const auto row = [this, form](const QString& text, const std::string& value,
                                  QLineEdit::EchoMode echo = QLineEdit::Normal) {
        QLineEdit* field = controls::field(text, this, echo);
        field->setText(qt(value));
        form->addRow(controls::label(text, this), field);
        return field;
    };
    title_ = row(tr("Title"), original_.title);
    username_ = row(tr("Username"), original_.username);
    password_ = row(tr("Password"), original_.password, QLineEdit::Password);
    auto* generate = controls::button(tr("Generate password"), this);
    form->addRow(QString(), generate);
    url_ = row(tr("Website"), original_.url);
    category_ = row(tr("Category"), original_.category);
    notes_ = new QPlainTextEdit(qt(original_.notes), this);
    notes_->setPlaceholderText(tr("Notes"));
    notes_->setAccessibleName(tr("Notes"));
    notes_->setTabChangesFocus(true);
    form->addRow(controls::label(tr("Notes"), this), notes_);

    error_ = controls::label(QString(), this);
    error_->setWordWrap(true);
    appearance::makeAlarming(*error_);
    error_->hide();

    auto* cancel = controls::button(tr("Cancel"), this);
    auto* save = controls::button(tr("Save login"), this);
    appearance::makeProminent(*save);
    // Enter in a single-line field saves; Escape cancels (the dialog's own key).
    save->setDefault(true);
    auto* bar = new QHBoxLayout;
    bar->addWidget(cancel);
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
    connect(notes_, &QPlainTextEdit::textChanged, this, &EntryEditor::fitNotes);
    fitNotes();
    title_->setFocus(Qt::OtherFocusReason);
}

PasswordEntry EntryEditor::entry() const {
    PasswordEntry working = original_;
    working.title = utf8(title_->text());
    working.username = utf8(username_->text());
    working.password = utf8(password_->text());
    working.url = utf8(url_->text());
    working.category = utf8(category_->text());
    working.notes = utf8(notes_->toPlainText());
    return working;
}

QString EntryEditor::generatedPassword() {
    return qt(crypto::base64Encode(crypto::randomBytes(24)));
}

// The editor stays open until the login is written, so a failure is shown here.
QCoro::Task<> EntryEditor::save() {
    QPointer<EntryEditor> self(this);
    try {
        QCoro::Task<> saving = store_.save(entry());
        co_await std::move(saving);
    } catch (const std::exception& error) {
        if (self) {
            showError(qt(userDescription(error)));
        }
        co_return;
    }
    if (self) {
        accept();
    }
}

void EntryEditor::generate() {
    try {
        password_->setText(generatedPassword());
    } catch (const std::exception& error) {
        showError(qt(userDescription(error)));
    }
}

void EntryEditor::showError(const QString& text) {
    controls::setText(*error_, text);
    error_->show();
}

// The notes grow downwards with their text, from four to eight lines, then scroll.
void EntryEditor::fitNotes() {
    int lines = 0;
    for (QTextBlock block = notes_->document()->begin(); block.isValid(); block = block.next()) {
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    lines = std::clamp(lines, minimumNoteLines, maximumNoteLines);
    const QFontMetrics metrics(notes_->font());
    const int frame =
        2 * (notes_->frameWidth() + static_cast<int>(notes_->document()->documentMargin()));
    notes_->setFixedHeight(lines * metrics.lineSpacing() + frame);
}

} // namespace pellmora
