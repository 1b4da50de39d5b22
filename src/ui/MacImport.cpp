/*
 * Runs the import sheet as three steps, each carried out by the store. Choosing a file gives the
 * store a pending backup, a passphrase turns it into a preview of logins, and importing applies
 * that preview. The store's signals drive `refresh`, which sets which parts are visible, and
 * `showPreview`, which replans the summary against the vault's current entries. Each coroutine
 * holds a `QPointer` to the sheet and stops after its `co_await` if the sheet was deleted
 * meanwhile. `preview_` is the only state carried between steps; it is reset after a new file is
 * chosen and after a successful import.
 */
#include "ui/MacImport.h"

#include "records/VaultError.h"
#include "store/VaultStore.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"
#include "ui/FilePanels.h"
#include "vault/ImportPlan.h"

#include <QGroupBox>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pellmora {

namespace {

QLabel* wrapped(const QString& text, QWidget* parent) {
    QLabel* label = controls::label(text, parent);
    label->setWordWrap(true);
    return label;
}

// "12 passwords to add; 3 exact duplicates to skip. Existing logins will be retained.",
// with "1 password" and "1 exact duplicate" for one.
QString summaryOf(const ImportPlan& plan) {
    // `tr` with `%n` picks the singular or plural wording from the count. The sizes are narrowed
    // to `int` because that is the type of `tr`'s count argument.
    return MacImport::tr("%n password(s) to add;", nullptr, static_cast<int>(plan.additions.size())) +
           QLatin1Char(' ') +
           MacImport::tr("%n exact duplicate(s) to skip.", nullptr, static_cast<int>(plan.skipped)) +
           QLatin1Char(' ') + MacImport::tr("Existing logins will be retained.");
}

} // namespace

MacImport::MacImport(VaultStore& store, QWidget* parent)
    : QDialog(parent)
    , store_(store) {
    setWindowTitle(tr("Import desktop backup"));
    setFixedSize(sheetSize);

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    auto* box = new QGroupBox(tr("Import an encrypted desktop backup"), form);
    box->setAccessibleName(box->title());
    auto* boxColumn = new QVBoxLayout(box);
    chooseButton_ = controls::button(tr("Choose backup…"), box);
    QPushButton* chooseButton = chooseButton_;
    boxColumn->addWidget(chooseButton, 0, Qt::AlignLeft);

    // Holds the controls that only apply while the store has a backup. `refresh` shows or hides
    // them as a group.
    pending_ = new QWidget(box);
    auto* pendingColumn = new QVBoxLayout(pending_);
    pendingColumn->setContentsMargins(0, 0, 0, 0);
    filename_ = controls::label(QString(), pending_);
    companyWarning_ = wrapped(
        tr("Company passwords will be copied into your personal vault without company "
           "permissions, sharing, or server updates. Import only if your company "
           "permits this."),
        pending_);
    passphrase_ = controls::field(tr("Backup passphrase"), pending_, QLineEdit::Password);
    previewButton_ = controls::button(tr("Preview import"), pending_);
    // Enter clicks "Preview import" only when that button is enabled and visible, so Enter does
    // nothing while the store is busy or when no backup is pending.
    controls::onEnter(*passphrase_, [this] {
        if (previewButton_->isEnabled() && previewButton_->isVisible()) {
            previewButton_->click();
        }
    });
    for (QWidget* part : {static_cast<QWidget*>(filename_), static_cast<QWidget*>(companyWarning_),
                          static_cast<QWidget*>(passphrase_)}) {
        pendingColumn->addWidget(part);
    }
    pendingColumn->addWidget(previewButton_, 0, Qt::AlignLeft);
    boxColumn->addWidget(pending_);
    column->addWidget(box);

    previewPart_ = new QWidget(form);
    auto* previewColumn = new QVBoxLayout(previewPart_);
    summary_ = wrapped(QString(), previewPart_);
    titles_ = controls::label(QString(), previewPart_);
    auto* importButton = controls::button(tr("Import passwords"), previewPart_);
    appearance::makeProminent(*importButton);
    previewColumn->addWidget(summary_);
    previewColumn->addWidget(titles_);
    previewColumn->addWidget(importButton, 0, Qt::AlignLeft);
    column->addWidget(previewPart_);

    spinner_ = new QProgressBar(form);
    spinner_->setRange(0, 0); // indeterminate
    spinner_->setTextVisible(false);
    spinner_->setAccessibleName(tr("Working"));
    message_ = wrapped(QString(), form);
    appearance::makeAlarming(*message_);
    status_ = wrapped(QString(), form);
    column->addWidget(spinner_);
    column->addWidget(message_);
    column->addWidget(status_);
    column->addStretch();

    // The form sits in a scroll area so that a long title list or message can scroll within the
    // sheet's fixed 600 by 500 size.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    scroll->setAccessibleName(tr("Import desktop backup"));
    auto* doneButton = controls::button(tr("Done"), this);
    doneButton->setDefault(true); // Enter outside the passphrase field; Escape closes too
    auto* sheet = new QVBoxLayout(this);
    sheet->addWidget(scroll, 1);
    sheet->addWidget(doneButton, 0, Qt::AlignRight);

    connect(doneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(chooseButton, &QPushButton::clicked, this, &MacImport::choose);
    connect(previewButton_, &QPushButton::clicked, this, &MacImport::startPreview);
    connect(importButton, &QPushButton::clicked, this, &MacImport::importPasswords);
    // All three of these store changes lead to the same full `refresh`.
    for (auto signal : {&VaultStore::pendingBackupChanged, &VaultStore::busyChanged,
                        &VaultStore::messageChanged}) {
        connect(&store_, signal, this, &MacImport::refresh);
    }
    // The summary is planned against the vault as it is now.
    connect(&store_, &VaultStore::entriesChanged, this, &MacImport::showPreview);
    // Runs before focus is chosen, so the sheet's parts already match the store when it first
    // appears.
    refresh();
    // The first field: the passphrase of a backup waiting, else the chooser.
    if (store_.pendingBackup()) {
        passphrase_->setFocus(Qt::OtherFocusReason);
    } else {
        chooseButton_->setFocus(Qt::OtherFocusReason);
    }
}

// Closing in any way (Done, Escape, the window's close, a lock) ends the store's request.
void MacImport::done(int result) {
    // Accept, reject and the close event all pass through `done`, so every way of closing reaches
    // this line.
    store_.setShowImport(false);
    QDialog::done(result);
}

void MacImport::setStatus(const QString& text) {
    controls::setText(*status_, text);
    // An empty status is hidden rather than left as a blank gap.
    status_->setVisible(!text.isEmpty());
}

// The file chooser's completion. A cancelled chooser changes nothing; a file that cannot
// be read keeps the earlier pending backup and preview.
void MacImport::choose() {
    // The chooser may run its own event loop. The `QPointer` becomes null if the sheet is deleted
    // in the meantime.
    const QPointer<MacImport> self(this);
    const QString path = panels::openPanel()(this);
    if (!self || path.isEmpty()) {
        return; // cancelled, or a lock removed the sheet while the chooser was open
    }
    chooseFlow(path);
}

// The store reads the file once, off the window's thread; the spinner shows meanwhile.
QCoro::Task<> MacImport::chooseFlow(QString path) {
    QPointer<MacImport> self(this);
    QCoro::Task<QString> choosing = store_.chooseBackup(std::move(path));
    // An empty string means the file was read; any other text is the failure to show.
    const QString failure = co_await std::move(choosing);
    if (!self) {
        co_return;
    }
    if (!failure.isEmpty()) {
        setStatus(failure);
        co_return;
    }
    // A newly chosen backup makes the old preview meaningless, so it is dropped and the preview
    // part hides.
    preview_.reset();
    setStatus(QString());
    showPreview();
}

void MacImport::startPreview() {
    const QString passphrase = passphrase_->text();
    // The field is emptied before the request starts. The typed passphrase travels only in the
    // moved argument.
    passphrase_->clear();
    previewFlow(passphrase);
}

QCoro::Task<> MacImport::previewFlow(QString passphrase) {
    if (!store_.pendingBackup()) {
        co_return;
    }
    QPointer<MacImport> self(this);
    QCoro::Task<std::optional<std::vector<PasswordEntry>>> previewing =
        store_.previewBackup(store_.pendingBackup()->data, std::move(passphrase));
    // An empty optional hides the preview part. Whatever comes back replaces any earlier preview.
    std::optional<std::vector<PasswordEntry>> logins = co_await std::move(previewing);
    if (!self) {
        co_return;
    }
    preview_ = std::move(logins);
    showPreview();
}

QCoro::Task<> MacImport::importPasswords() {
    if (!preview_) {
        co_return;
    }
    QPointer<MacImport> self(this);
    try {
        // Exceptions from starting or awaiting the import are caught below and shown as status,
        // but only if the sheet still exists.
        QCoro::Task<ImportPlan> importing = store_.applyImport(*preview_);
        const ImportPlan applied = co_await std::move(importing);
        if (!self) {
            co_return;
        }
        preview_.reset();
        store_.clearPendingBackup();
        // Counts the additions in the plan actually applied, which may be fewer than the logins in
        // the preview, since exact duplicates are skipped.
        setStatus(tr("Imported %n password(s).", nullptr,
                     static_cast<int>(applied.additions.size())));
        showPreview();
    } catch (const std::exception& error) {
        if (self) {
            setStatus(QString::fromStdString(userDescription(error)));
        }
    }
}

void MacImport::showPreview() {
    previewPart_->setVisible(preview_.has_value());
    if (!preview_) {
        return;
    }
    // The plan is rebuilt from the vault's entries at each call, so the add and skip counts follow
    // vault changes made after the preview.
    controls::setText(*summary_, summaryOf(ImportPlan(store_.entries(), *preview_)));
    QStringList shown;
    // Lists at most `listedTitles` titles, in preview order. A preview of 25 logins shows its
    // first 10 titles.
    for (std::size_t index = 0; index < preview_->size() && index < listedTitles; ++index) {
        shown << QString::fromStdString((*preview_)[index].title);
    }
    controls::setText(*titles_, shown.join(QLatin1Char('\n')));
}

void MacImport::refresh() {
    const std::optional<BackupSelection>& pending = store_.pendingBackup();
    pending_->setVisible(pending.has_value());
    if (pending) {
        controls::setText(*filename_, QString::fromStdString(pending->filename));
        companyWarning_->setVisible(pending->isCompany());
    }
    // Disabling the button while busy also stops the Enter handler, which checks `isEnabled`.
    previewButton_->setEnabled(!store_.busy());
    spinner_->setVisible(store_.busy());
    controls::setText(*message_, store_.message());
    // Tests `isNull`, not `isEmpty`: a null message hides the label, but an empty non-null one
    // still shows it.
    message_->setVisible(!store_.message().isNull());
    // Re-derives the status line's visibility from its own text, which keeps a status set earlier
    // visible.
    status_->setVisible(!status_->text().isEmpty());
    showPreview();
}

} // namespace pellmora
