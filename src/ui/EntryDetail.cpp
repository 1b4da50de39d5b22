/*
 * Builds the detail pane of one login from a copy of its record and handles the pane's commands.
 * buildLayout lays the fields out in a form inside a scroll area and wires the reveal, copy and
 * delete buttons; showPassword switches the password row between the fixed mask and the clear
 * text. Every copy goes through the store's copy and then emits copied with a notice of how long
 * the clipboard keeps it. Delete opens a confirmation and starts the store's delete, unawaited,
 * only when its confirm button was clicked.
 */
#include "ui/EntryDetail.h"

#include "records/VaultError.h"
#include "store/QtText.h"
#include "store/VaultStore.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"
#include "ui/EditReporting.h"
#include "ui/OneTimeCodes.h"
#include "ui/Sheets.h"
#include "ui/TextViews.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pellmora {

// The mask has a fixed length, so the row never shows how long the password is.
const QString EntryDetail::mask = QString(12, QChar(0x2022));

EntryDetail::EntryDetail(VaultStore& store, PasswordEntry entry, std::function<void()> edit,
                         QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , entry_(std::move(entry))
    , edit_(std::move(edit)) {
    buildLayout();
}

void EntryDetail::buildLayout() {
    const QString title = qt(entry_.title);
    auto* content = new QWidget;
    auto* heading = new ElidedLabel(title, content);
    appearance::makeHeading(*heading, 1.6, true);

    auto* section = new QGroupBox(content);
    section->setAccessibleName(title);
    auto* sectionColumn = new QVBoxLayout(section);
    auto* header = new ElidedLabel(title, section);
    appearance::makeHeading(*header, 1.0, true);
    sectionColumn->addWidget(header);
    auto* rows = new QFormLayout;
    rows->setRowWrapPolicy(QFormLayout::WrapLongRows);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    sectionColumn->addLayout(rows);
    // Each ordinary row pairs a plain label with a ValueText whose accessible description is the
    // field name. The lambda captures the layout and the section by reference, so it may only be
    // used inside this method.
    const auto row = [&](const QString& name, const std::string& value, const QString& empty) {
        auto* shown = new ValueText(qt(value), empty, section);
        shown->setAccessibleDescription(name);
        rows->addRow(controls::label(name, section), shown);
        return shown;
    };
    row(tr("Username"), entry_.username, tr("No user name"));

    auto* passwordRow = new QHBoxLayout;
    // The password's ValueText starts empty; the showPassword call at the end of buildLayout fills
    // it with the mask and gives the reveal button its text.
    password_ = new ValueText(QString(), tr("Password"), section);
    password_->setAccessibleDescription(tr("Password"));
    password_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    revealButton_ = controls::button(QString(), section);
    auto* copy = controls::button(tr("Copy password"), section);
    passwordRow->addWidget(password_, 1);
    passwordRow->addWidget(revealButton_, 0, Qt::AlignTop);
    passwordRow->addWidget(copy, 0, Qt::AlignTop);
    rows->addRow(passwordRow);
    row(tr("Website"), entry_.url, tr("No website"));
    row(tr("Category"), entry_.category, tr("No category"));
    notes_ = new ValueText(qt(entry_.notes), tr("No notes"), section);
    notes_->setAccessibleDescription(tr("Notes"));
    rows->addRow(notes_);
    // The codes widget is built from the notes first and deleted when it finds no code, so codes_
    // stays null and copyCode returns false. Its copy callback tags each copy as a one-time code
    // for the notice.
    auto* codes = new OneTimeCodes(
        entry_.notes, [this](const QString& code) { this->copy(code, Copied::code); }, section);
    if (codes->empty()) {
        delete codes;
    } else {
        codes_ = codes;
        rows->addRow(codes_);
    }

    auto* column = new QVBoxLayout(content);
    column->addWidget(heading);
    column->addWidget(section);
    // An empty edit action leaves the button out altogether rather than showing a disabled one.
    if (edit_) {
        auto* editButton = controls::button(tr("Edit login"), content);
        connect(editButton, &QPushButton::clicked, this, [this] { edit_(); });
        column->addWidget(editButton, 0, Qt::AlignLeft);
    }
    auto* deleteButton = controls::button(tr("Delete login"), content);
    appearance::makeAlarming(*deleteButton);
    column->addWidget(deleteButton, 0, Qt::AlignLeft);
    column->addStretch();

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(content);
    // Reached by Tab, so the arrow and page keys can scroll long notes.
    scroll_->setFocusPolicy(Qt::StrongFocus);
    scroll_->setAccessibleName(tr("Details of %1").arg(title));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);
    // Focus given to the pane goes to the scroll area.
    setFocusProxy(scroll_);

    connect(revealButton_, &QPushButton::clicked, this, &EntryDetail::toggleReveal);
    connect(copy, &QPushButton::clicked, this, &EntryDetail::copyPassword);
    connect(deleteButton, &QPushButton::clicked, this, &EntryDetail::confirmDeletion);
    showPassword();
}

QString EntryDetail::shownPassword() const {
    return password_->value();
}

void EntryDetail::showPassword() {
    // reveal_ starts false, so the first call shows the mask and "Reveal".
    password_->setValue(reveal_ ? qt(entry_.password) : mask);
    if (!reveal_) {
        password_->setAccessibleName(tr("Password hidden"));
    }
    controls::setText(*revealButton_, reveal_ ? tr("Hide") : tr("Reveal"));
}

void EntryDetail::copy(const QString& text, Copied what) {
    store_.copy(text);
    emit copied(copiedNotice(what));
}

void EntryDetail::copyPassword() {
    copy(qt(entry_.password), Copied::password);
}

void EntryDetail::copyUsername() {
    copy(qt(entry_.username), Copied::username);
}

bool EntryDetail::copyCode() {
    return codes_ && codes_->copyFirst();
}

QString EntryDetail::copiedNotice(Copied what) {
    // The lifetime in seconds is the plural count; a lifetime of 30 seconds gives "Password
    // copied. The clipboard clears in 30 seconds."
    const int seconds = static_cast<int>(VaultStore::clipboardLifetime.count());
    switch (what) {
    case Copied::password:
        return tr("Password copied. The clipboard clears in %n seconds.", nullptr, seconds);
    case Copied::username:
        return tr("User name copied. The clipboard clears in %n seconds.", nullptr, seconds);
    case Copied::code:
        return tr("One-time code copied. The clipboard clears in %n seconds.", nullptr, seconds);
    }
    // Reached only for a value outside the three enumerators.
    return QString();
}

void EntryDetail::toggleReveal() {
    reveal_ = !reveal_;
    showPassword();
    store_.touch();
}

void EntryDetail::confirmDeletion() {
    // While a confirmation is shown, another press of "Delete login" does nothing, so only one
    // question is open at a time.
    if (confirmation_) {
        return;
    }
    const QString title = tr("Delete this login? This will sync to your other paired devices.");
    const sheets::Confirmation asked = sheets::confirmation(title, title, tr("Delete login"), this);
    confirmation_ = asked.box;
    QPushButton* confirm = asked.confirm;
    // The slot runs however the box closes. Only a click on the confirm button deletes, so Escape
    // or any other button leaves the login in place. The delete task is handed to reportingFailure
    // and not awaited.
    connect(confirmation_, &QMessageBox::finished, this, [this, confirm] {
        const bool confirmed = confirmation_->clickedButton() == confirm;
        confirmation_ = nullptr; // dismissed in any way: no longer deleting
        if (!confirmed) {
            return;
        }
        // The vault home shows a failure in its message bar.
        reportingFailure(&store_, store_.deleteEntry(entry_));
    });
    confirmation_->open();
}

} // namespace pellmora
