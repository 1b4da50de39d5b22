#include "ui/ImportSheet.h"

#include "background/Background.h"
#include "files/FileErasure.h"
#include "history/SyncDocument.h"
#include "i18n/Sentences.h"
#include "imports/ImportLimit.h"
#include "records/VaultError.h"
#include "store/QtText.h"
#include "store/VaultStore.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"
#include "ui/FilePanels.h"
#include "vault/ImportPlan.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace pellmora {

namespace {

// "12 passwords to add; 3 exact duplicates to skip. Existing logins will be retained.",
// with "1 password" and "1 exact duplicate" for one.
QString summaryOf(const ImportPlan& plan) {
    return ImportSheet::tr("%n password(s) to add;", nullptr,
                           static_cast<int>(plan.additions.size())) +
           QLatin1Char(' ') +
           ImportSheet::tr("%n exact duplicate(s) to skip.", nullptr,
                           static_cast<int>(plan.skipped)) +
           QLatin1Char(' ') + ImportSheet::tr("Existing logins will be retained.");
}

// "Kept in notes: 1 one-time code, 2 fields." naming only the kinds an import keeps; empty
// when it keeps nothing.
QString keptInNotesOf(const imports::KeptInNotes& kept) {
    const auto count = [](std::size_t number) {
        return static_cast<int>(number);
    };
    QStringList kinds;
    if (kept.oneTimeCodes > 0) {
        kinds << ImportSheet::tr("%n one-time code(s)", nullptr, count(kept.oneTimeCodes));
    }
    if (kept.fields > 0) {
        kinds << ImportSheet::tr("%n field(s)", nullptr, count(kept.fields));
    }
    if (kept.addresses > 0) {
        kinds << ImportSheet::tr("%n address(es)", nullptr, count(kept.addresses));
    }
    if (kept.oldPasswords > 0) {
        kinds << ImportSheet::tr("%n old password(s)", nullptr, count(kept.oldPasswords));
    }
    return kinds.isEmpty()
               ? QString()
               : ImportSheet::tr("Kept in notes: %1.").arg(kinds.join(QStringLiteral(", ")));
}

} // namespace

ImportSheet::ImportSheet(VaultStore& store, QWidget* parent)
    : QDialog(parent)
    , store_(store) {
    setWindowTitle(tr("Import desktop backup"));
    setFixedSize(sheetSize);

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    buildBackupSection(form, column);
    buildExportSection(form, column);
    buildPreview(form, column);
    buildStatusLines(form, column);
    QPushButton* doneButton = buildFrame(form);

    connect(doneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(chooseButton_, &QPushButton::clicked, this, &ImportSheet::choose);
    connect(previewButton_, &QPushButton::clicked, this, &ImportSheet::startPreview);
    for (auto signal : {&VaultStore::pendingBackupChanged, &VaultStore::busyChanged,
                        &VaultStore::messageChanged}) {
        connect(&store_, signal, this, &ImportSheet::refresh);
    }
    // The summary is planned against the vault as it is now: again when its logins change,
    // never on a mere refresh.
    connect(&store_, &VaultStore::entriesChanged, this, &ImportSheet::showPreview);
    refresh();
    showPreview();
    showExport();
    // The first field: the passphrase of a backup waiting, else the chooser.
    if (store_.pendingBackup()) {
        passphrase_->setFocus(Qt::OtherFocusReason);
    } else {
        chooseButton_->setFocus(Qt::OtherFocusReason);
    }
}

// The spinner, the store's message in the alarm colour and the sheet's own status line.
void ImportSheet::buildStatusLines(QWidget* form, QVBoxLayout* column) {
    spinner_ = controls::spinner(tr("Working"), form);
    message_ = controls::wrapped(QString(), form);
    appearance::makeAlarming(*message_);
    status_ = controls::wrapped(QString(), form);
    column->addWidget(spinner_);
    column->addWidget(message_);
    column->addWidget(status_);
    column->addStretch();
}

// The sections scroll; "Done" stays below them. Gives "Done".
QPushButton* ImportSheet::buildFrame(QWidget* form) {
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(form);
    scroll_->setAccessibleName(tr("Import desktop backup"));
    auto* doneButton = controls::button(tr("Done"), this);
    doneButton->setDefault(true); // Enter outside the passphrase field; Escape closes too
    auto* sheet = new QVBoxLayout(this);
    sheet->addWidget(scroll_, 1);
    sheet->addWidget(doneButton, 0, Qt::AlignRight);
    return doneButton;
}

// The first section: an encrypted desktop backup, its passphrase and "Preview import".
void ImportSheet::buildBackupSection(QWidget* form, QVBoxLayout* column) {
    auto* box = new QGroupBox(tr("Import an encrypted desktop backup"), form);
    box->setAccessibleName(box->title());
    auto* boxColumn = new QVBoxLayout(box);
    chooseButton_ = controls::button(tr("Choose backup…"), box);
    boxColumn->addWidget(chooseButton_, 0, Qt::AlignLeft);

    pending_ = new QWidget(box);
    auto* pendingColumn = new QVBoxLayout(pending_);
    pendingColumn->setContentsMargins(0, 0, 0, 0);
    filename_ = controls::label(QString(), pending_);
    companyWarning_ = controls::wrapped(
        tr("Company passwords will be copied into your personal vault without company "
           "permissions, sharing, or server updates. Import only if your company "
           "permits this."),
        pending_);
    passphrase_ = controls::field(tr("Backup passphrase"), pending_, QLineEdit::Password);
    previewButton_ = controls::button(tr("Preview import"), pending_);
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
}

// What an import would add, from a backup or an export, and after an export's import the
// offer to delete the plain-text file.
void ImportSheet::buildPreview(QWidget* form, QVBoxLayout* column) {
    previewPart_ = new QWidget(form);
    auto* previewColumn = new QVBoxLayout(previewPart_);
    summary_ = controls::wrapped(QString(), previewPart_);
    kept_ = controls::wrapped(QString(), previewPart_);
    titles_ = controls::label(QString(), previewPart_);
    skippedHeading_ = controls::wrapped(QString(), previewPart_);
    skippedRows_ = new QListWidget(previewPart_);
    skippedRows_->setAccessibleName(tr("Rows that will be skipped"));
    skippedRows_->setMaximumHeight(120);
    skippedRows_->setWordWrap(true);
    refusal_ = controls::wrapped(QString::fromUtf8(tooManyPasswordsMessage), previewPart_);
    appearance::makeAlarming(*refusal_);
    importButton_ = controls::button(tr("Import passwords"), previewPart_);
    appearance::makeProminent(*importButton_);
    for (QWidget* part : {static_cast<QWidget*>(summary_), static_cast<QWidget*>(kept_),
                          static_cast<QWidget*>(titles_), static_cast<QWidget*>(skippedHeading_),
                          static_cast<QWidget*>(skippedRows_), static_cast<QWidget*>(refusal_)}) {
        previewColumn->addWidget(part);
    }
    previewColumn->addWidget(importButton_, 0, Qt::AlignLeft);
    column->addWidget(previewPart_);

    erasePart_ = new QWidget(form);
    auto* eraseColumn = new QVBoxLayout(erasePart_);
    eraseNotice_ = controls::wrapped(QString(), erasePart_);
    auto* eraseButton = controls::button(tr("Delete the exported file…"), erasePart_);
    appearance::makeAlarming(*eraseButton);
    eraseColumn->addWidget(eraseNotice_);
    eraseColumn->addWidget(eraseButton, 0, Qt::AlignLeft);
    column->addWidget(erasePart_);
    connect(importButton_, &QPushButton::clicked, this, &ImportSheet::importPasswords);
    connect(eraseButton, &QPushButton::clicked, this, &ImportSheet::confirmErasure);
}

// Closing in any way (Done, Escape, the window's close, a lock) ends the store's request.
// The chosen export's text and logins go with the sheet, wiped.
void ImportSheet::done(int result) {
    store_.setShowImport(false);
    export_.reset();
    QDialog::done(result);
}

QString ImportSheet::status() const {
    return status_->text();
}

void ImportSheet::setStatus(const QString& text) {
    status_->setPalette(QPalette());
    controls::setText(*status_, text);
    status_->setVisible(!text.isEmpty());
}

// A failure of the sheet's own work, in the status line in the alarm colour.
void ImportSheet::setFailure(const QString& sentence) {
    setStatus(sentence);
    appearance::makeAlarming(*status_);
}

void ImportSheet::setWorking(bool working) {
    working_ = working;
    refresh();
}

// The file chooser's completion. A cancelled chooser changes nothing; a file that cannot
// be read keeps the earlier pending backup and preview.
void ImportSheet::choose() {
    const QPointer<ImportSheet> self(this);
    const QString path = panels::openPanel()(this);
    if (!self || path.isEmpty()) {
        return; // cancelled, or a lock removed the sheet while the chooser was open
    }
    chooseFlow(path);
}

// The store reads the file once, off the window's thread; the spinner shows meanwhile.
QCoro::Task<> ImportSheet::chooseFlow(QString path) {
    QPointer<ImportSheet> self(this);
    QCoro::Task<QString> choosing = store_.chooseBackup(std::move(path));
    const QString failure = co_await std::move(choosing);
    if (!self) {
        co_return;
    }
    if (!failure.isEmpty()) {
        setStatus(failure);
        co_return;
    }
    preview_.reset();
    setStatus(QString());
    showPreview();
}

void ImportSheet::startPreview() {
    const QString passphrase = passphrase_->text();
    passphrase_->clear();
    previewFlow(passphrase);
}

// The store opens the selection it holds, decoded when it was read.
QCoro::Task<> ImportSheet::previewFlow(QString passphrase) {
    if (!store_.pendingBackup()) {
        co_return;
    }
    QPointer<ImportSheet> self(this);
    QCoro::Task<std::optional<std::vector<PasswordEntry>>> previewing =
        store_.previewBackup(*store_.pendingBackup(), std::move(passphrase));
    std::optional<std::vector<PasswordEntry>> logins = co_await std::move(previewing);
    if (!self) {
        co_return;
    }
    preview_ = std::move(logins);
    if (preview_) {
        export_.reset(); // one preview at a time
        showExport();
    }
    showPreview();
    revealPreview();
}

void ImportSheet::importPasswords() {
    if (working_) {
        return; // an export is being read, imported or deleted: one step at a time
    }
    if (export_ && export_->logins) {
        importExport();
    } else if (preview_) {
        importBackup();
    }
}

QCoro::Task<> ImportSheet::importBackup() {
    QPointer<ImportSheet> self(this);
    try {
        QCoro::Task<ImportPlan> importing = store_.applyImport(*preview_);
        const ImportPlan applied = co_await std::move(importing);
        if (!self) {
            co_return;
        }
        preview_.reset();
        store_.clearPendingBackup();
        setStatus(
            tr("Imported %n password(s).", nullptr, static_cast<int>(applied.additions.size())));
        showPreview();
    } catch (const std::exception& error) {
        if (self) {
            setStatus(i18n::describe(error));
        }
    }
}

// The logins a preview shows: the backup's, or the chosen export's once it is read.
const std::vector<PasswordEntry>* ImportSheet::previewed() const {
    if (export_ && export_->logins) {
        return &export_->logins->logins;
    }
    return preview_ ? &*preview_ : nullptr;
}

// Planned when a preview arrives or the vault's logins change, not on every refresh.
void ImportSheet::showPreview() {
    const std::vector<PasswordEntry>* incoming = previewed();
    previewPart_->setVisible(incoming != nullptr);
    if (!incoming) {
        return;
    }
    const bool fromExport = export_ && export_->logins;
    ImportPlan plan(store_.entries(), *incoming);
    const bool refused = fromExport && !imports::withinLimit(store_.entries(), plan);
    controls::setText(*summary_, summaryOf(plan));
    const QString kept = fromExport
                             ? keptInNotesOf(imports::summarize(*export_->logins, plan).keptInNotes)
                             : QString();
    imports::wipeLogins(plan.additions);
    controls::setText(*kept_, kept);
    kept_->setVisible(!kept.isEmpty());
    refusal_->setVisible(refused);
    QStringList shown;
    for (std::size_t index = 0; index < incoming->size() && index < listedTitles; ++index) {
        shown << qt((*incoming)[index].title);
    }
    controls::setText(*titles_, shown.join(QLatin1Char('\n')));
    showSkippedRows();
}

// A new preview scrolls into view down to its "Import passwords", once the sheet has laid
// it out.
void ImportSheet::revealPreview() {
    if (!previewed()) {
        return;
    }
    QTimer::singleShot(0, this, [this] { scroll_->ensureWidgetVisible(importButton_); });
}

void ImportSheet::refresh() {
    const std::optional<BackupSelection>& pending = store_.pendingBackup();
    pending_->setVisible(pending.has_value());
    if (pending) {
        controls::setText(*filename_, qt(pending->filename));
        companyWarning_->setVisible(pending->isCompany());
    }
    previewButton_->setEnabled(!store_.busy());
    chooseExportButton_->setEnabled(!working_);
    apps_->setEnabled(!working_);
    spinner_->setVisible(store_.busy() || working_);
    controls::setText(*message_, store_.message());
    message_->setVisible(!store_.message().isNull());
    status_->setVisible(!status_->text().isEmpty());
}

} // namespace pellmora
