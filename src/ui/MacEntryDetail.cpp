/*
 * Builds the detail pane for one login from its own copy of the fields and wires the buttons to
 * the store: copying the password, toggling the mask, and deleting after a window-modal
 * confirmation. The password label and the reveal button's text are both rewritten by
 * `showPassword` from `reveal_`. `confirmation_` points at the box only while it is open, and its
 * finished handler clears the pointer before acting.
 */
#include "ui/MacEntryDetail.h"

#include "store/VaultStore.h"
#include "ui/EditReporting.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"
#include "vault/VaultError.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

namespace pellmora {

const QString MacEntryDetail::mask = QString(12, QChar(0x2022));

namespace {

const QString deleteTitle =
    QStringLiteral("Delete this login? This will sync to your other paired devices.");

// Field values can be selected with the mouse and wrap, so long notes or addresses fit the pane's
// width.
QLabel* value(const std::string& text, QWidget* parent) {
    QLabel* label = controls::label(QString::fromStdString(text), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

} // namespace

MacEntryDetail::MacEntryDetail(VaultStore& store, PasswordEntry entry, std::function<void()> edit,
                               QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , entry_(std::move(entry))
    , edit_(std::move(edit)) {
    buildLayout();
}

void MacEntryDetail::buildLayout() {
    const QString title = QString::fromStdString(entry_.title);
    auto* heading = controls::label(title, this);
    appearance::makeHeading(*heading, 1.6, true);

    auto* section = new QGroupBox(title, this);
    section->setAccessibleName(title);
    auto* rows = new QFormLayout(section);
    rows->addRow(controls::label(QStringLiteral("Username"), section),
                 value(entry_.username, section));

    auto* passwordRow = new QHBoxLayout;
    // The label starts empty and `showPassword` fills it at the end of `buildLayout`. Turning wrap
    // off keeps the password or mask on one line.
    password_ = value({}, section);
    password_->setWordWrap(false);
    revealButton_ = controls::button(QString(), section);
    auto* copy = controls::button(QStringLiteral("Copy password"), section);
    passwordRow->addWidget(password_);
    passwordRow->addStretch();
    passwordRow->addWidget(revealButton_);
    passwordRow->addWidget(copy);
    rows->addRow(passwordRow);
    rows->addRow(controls::label(QStringLiteral("Website"), section), value(entry_.url, section));
    rows->addRow(controls::label(QStringLiteral("Category"), section),
                 value(entry_.category, section));
    // The notes take a full-width row with no caption.
    rows->addRow(value(entry_.notes, section));

    auto* column = new QVBoxLayout(this);
    column->addWidget(heading);
    column->addWidget(section);
    // An empty `std::function` means no edit action, so no button is added.
    if (edit_) {
        auto* editButton = controls::button(QStringLiteral("Edit login"), this);
        connect(editButton, &QPushButton::clicked, this, [this] { edit_(); });
        column->addWidget(editButton, 0, Qt::AlignLeft);
    }
    auto* deleteButton = controls::button(QStringLiteral("Delete login"), this);
    appearance::makeAlarming(*deleteButton);
    column->addWidget(deleteButton, 0, Qt::AlignLeft);
    column->addStretch();

    connect(revealButton_, &QPushButton::clicked, this, &MacEntryDetail::toggleReveal);
    connect(copy, &QPushButton::clicked, this,
            [this] { store_.copy(QString::fromStdString(entry_.password)); });
    connect(deleteButton, &QPushButton::clicked, this, &MacEntryDetail::confirmDeletion);
    // Must come after `password_` and `revealButton_` exist, since it dereferences both.
    showPassword();
}

void MacEntryDetail::showPassword() {
    controls::setText(*password_, reveal_ ? QString::fromStdString(entry_.password) : mask);
    controls::setText(*revealButton_, reveal_ ? QStringLiteral("Hide") : QStringLiteral("Reveal"));
}

void MacEntryDetail::toggleReveal() {
    reveal_ = !reveal_;
    showPassword();
    store_.touch();
}

void MacEntryDetail::confirmDeletion() {
    // Title and text are both `deleteTitle`. Cancel is the only standard button; the destructive
    // button is added below.
    confirmation_ =
        new QMessageBox(QMessageBox::Warning, deleteTitle, deleteTitle, QMessageBox::Cancel, this);
    // Qt deletes the box once it closes, so the handler nulls `confirmation_` to keep the pointer
    // from dangling.
    confirmation_->setAttribute(Qt::WA_DeleteOnClose);
    confirmation_->setWindowModality(Qt::WindowModal);
    QPushButton* confirm =
        confirmation_->addButton(QStringLiteral("Delete login"), QMessageBox::DestructiveRole);
    confirm->setAccessibleName(confirm->text());
    appearance::makeAlarming(*confirm);
    // With Cancel as the default, Enter dismisses the box without deleting.
    confirmation_->setDefaultButton(QMessageBox::Cancel);
    connect(confirmation_, &QMessageBox::finished, this, [this, confirm] {
        // Only a click on the added button counts. Cancel, Escape or closing the window all leave
        // this false.
        const bool confirmed = confirmation_->clickedButton() == confirm;
        confirmation_ = nullptr; // dismissed in any way: no longer deleting
        if (!confirmed) {
            return;
        }
        // The vault home shows no message; the settings, import and unlock screens do.
        reportingFailure(&store_, store_.deleteEntry(entry_));
    });
    confirmation_->open();
}

} // namespace pellmora
