#include "ui/ImportSheet.h"

#include "background/Background.h"
#include "files/FileErasure.h"
#include "history/SyncDocument.h"
#include "imports/ImportLimit.h"
#include "records/VaultError.h"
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

QLabel* wrapped(const QString& text, QWidget* parent) {
    QLabel* label = controls::label(text, parent);
    label->setWordWrap(true);
    return label;
}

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

// "Line 4: It has no password." for a CSV row, "Item 3: …" for a JSON item.
QString describe(const imports::SkippedRow& row) {
    const QString reason = QString::fromStdString(row.reason);
    return row.place == imports::SkippedRow::Place::line
               ? ImportSheet::tr("Line %1: %2").arg(row.number).arg(reason)
               : ImportSheet::tr("Item %1: %2").arg(row.number).arg(reason);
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

QString appName(imports::ExportFormat format) {
    return QString::fromUtf8(imports::formatName(format));
}

} // namespace

ImportSheet::ImportSheet(VaultStore& store, QWidget* parent)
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
    boxColumn->addWidget(chooseButton_, 0, Qt::AlignLeft);

    pending_ = new QWidget(box);
    auto* pendingColumn = new QVBoxLayout(pending_);
    pendingColumn->setContentsMargins(0, 0, 0, 0);
    filename_ = controls::label(QString(), pending_);
    companyWarning_ =
        wrapped(tr("Company passwords will be copied into your personal vault without company "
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
    buildExportSection(form, column);
    buildPreview(form, column);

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

// The second section: a file another app exported, and the app it came from when the file
// does not say.
void ImportSheet::buildExportSection(QWidget* form, QVBoxLayout* column) {
    auto* box = new QGroupBox(tr("Import passwords exported by another app"), form);
    box->setAccessibleName(box->title());
    auto* boxColumn = new QVBoxLayout(box);
    auto* about = wrapped(tr("The CSV exports of Chrome, Chromium, Edge, Brave, Firefox, "
                             "KeePassXC and Bitwarden, and Bitwarden's unencrypted JSON export."),
                          box);
    appearance::makeSecondary(*about, 0.85);
    chooseExportButton_ = controls::button(tr("Import from a file exported by another app…"), box);
    exportName_ = controls::label(QString(), box);
    appChoice_ = new QWidget(box);
    auto* choiceColumn = new QVBoxLayout(appChoice_);
    choiceColumn->setContentsMargins(0, 0, 0, 0);
    auto* unsure = wrapped(tr("It is not clear which app exported this file. Choose the app it "
                              "came from."),
                           appChoice_);
    apps_ = new QComboBox(appChoice_);
    apps_->setAccessibleName(tr("App that exported the file"));
    apps_->setPlaceholderText(tr("Choose the app…"));
    choiceColumn->addWidget(unsure);
    choiceColumn->addWidget(apps_, 0, Qt::AlignLeft);
    boxColumn->addWidget(about);
    boxColumn->addWidget(chooseExportButton_, 0, Qt::AlignLeft);
    boxColumn->addWidget(exportName_);
    boxColumn->addWidget(appChoice_);
    column->addWidget(box);
    connect(chooseExportButton_, &QPushButton::clicked, this, &ImportSheet::chooseExport);
    connect(apps_, &QComboBox::activated, this, &ImportSheet::readAsFlow);
}

// What an import would add, from a backup or an export, and after an export's import the
// offer to delete the plain-text file.
void ImportSheet::buildPreview(QWidget* form, QVBoxLayout* column) {
    previewPart_ = new QWidget(form);
    auto* previewColumn = new QVBoxLayout(previewPart_);
    summary_ = wrapped(QString(), previewPart_);
    kept_ = wrapped(QString(), previewPart_);
    titles_ = controls::label(QString(), previewPart_);
    skippedHeading_ = wrapped(QString(), previewPart_);
    skippedRows_ = new QListWidget(previewPart_);
    skippedRows_->setAccessibleName(tr("Rows that will be skipped"));
    skippedRows_->setMaximumHeight(120);
    skippedRows_->setWordWrap(true);
    refusal_ = wrapped(QString::fromUtf8(tooManyPasswordsMessage), previewPart_);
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
    eraseNotice_ = wrapped(QString(), erasePart_);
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
            setStatus(QString::fromStdString(userDescription(error)));
        }
    }
}

void ImportSheet::startAtAnotherAppsExport() {
    chooseExportButton_->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, this, &ImportSheet::chooseExport);
}

// The chooser for an export. A cancelled chooser changes nothing.
void ImportSheet::chooseExport() {
    const QPointer<ImportSheet> self(this);
    const QString path = panels::openPanel()(this);
    if (!self || path.isEmpty() || working_) {
        return;
    }
    readExportFlow(path);
}

// The file is read once and its rows read, off the window's thread. A file that cannot be
// read says why in the status line and keeps the earlier choice.
QCoro::Task<> ImportSheet::readExportFlow(QString path) {
    QPointer<ImportSheet> self(this);
    setWorking(true);
    Background<ChosenExport> reading =
        inBackground([path = std::move(path)] { return readChosenExport(path); });
    Outcome<ChosenExport> read = co_await reading;
    if (!self) {
        co_return;
    }
    setWorking(false);
    if (!read.value) {
        setStatus(read.error);
        co_return;
    }
    export_ = std::move(read.value);
    preview_.reset(); // one preview at a time
    apps_->clear();
    for (imports::ExportFormat candidate : export_->detection.candidates) {
        apps_->addItem(appName(candidate));
    }
    apps_->setCurrentIndex(-1);
    setStatus(QString());
    showExport();
    showPreview();
    revealPreview();
}

// The user named the app that wrote an unclear file: its text, already in memory, is read
// again as that app's export.
QCoro::Task<> ImportSheet::readAsFlow(int candidate) {
    if (!export_ || candidate < 0 ||
        static_cast<std::size_t>(candidate) >= export_->detection.candidates.size() || working_) {
        co_return;
    }
    QPointer<ImportSheet> self(this);
    const imports::ExportFormat format = export_->detection.candidates[candidate];
    const std::shared_ptr<const crypto::SecretBytes> text = export_->text;
    setWorking(true);
    Background<std::shared_ptr<const imports::ImportedLogins>> reading =
        inBackground([text, format] { return readExportAs(*text, format); });
    Outcome<std::shared_ptr<const imports::ImportedLogins>> read = co_await reading;
    if (!self) {
        co_return;
    }
    setWorking(false);
    if (!export_ || export_->text != text) {
        co_return; // the export was imported or replaced meanwhile
    }
    export_->logins = read.value ? std::move(*read.value) : nullptr;
    export_->detection.format = format;
    setStatus(read.value ? QString() : read.error);
    showExport();
    showPreview();
    revealPreview();
}

// The same plan as a backup's, made by the store against the vault as it is when the import
// runs; the vault's own limit refuses the whole import when it would then hold more than
// 5,000 logins.
QCoro::Task<> ImportSheet::importExport() {
    QPointer<ImportSheet> self(this);
    const std::shared_ptr<const crypto::SecretBytes> text = export_->text;
    const QString path = export_->path;
    try {
        setWorking(true);
        QCoro::Task<imports::ImportSummary> importing = store_.importExport(export_->logins);
        const imports::ImportSummary summary = co_await std::move(importing);
        const int added = static_cast<int>(summary.added);
        if (!self) {
            co_return;
        }
        setWorking(false);
        if (export_ && export_->text == text) {
            export_.reset();
        }
        erasablePath_ = path;
        stillInExport_ = summary.onlyInExport;
        setStatus(tr("Imported %n password(s).", nullptr, added));
        showExport();
        showPreview();
    } catch (const std::exception& error) {
        if (self) {
            setWorking(false);
            setFailure(QString::fromStdString(userDescription(error)));
        }
    }
}

void ImportSheet::confirmErasure() {
    if (erasure_ || erasablePath_.isEmpty() || working_) {
        return;
    }
    const QString name = QFileInfo(erasablePath_).fileName();
    QString question =
        tr("Overwrite and delete “%1”? The file cannot be restored afterwards.").arg(name);
    if (stillInExport_ > 0) {
        question = stillInExportSentence() + QLatin1Char(' ') + question;
    }
    erasure_ = new QMessageBox(QMessageBox::Warning, tr("Delete the exported file?"), question,
                               QMessageBox::Cancel, this);
    erasure_->setAttribute(Qt::WA_DeleteOnClose);
    erasure_->setWindowModality(Qt::WindowModal);
    QPushButton* confirm = erasure_->addButton(tr("Delete file"), QMessageBox::DestructiveRole);
    confirm->setAccessibleName(confirm->text());
    QAbstractButton* cancel = erasure_->button(QMessageBox::Cancel);
    if (stillInExport_ > 0) {
        cancel->setText(tr("Keep file"));
    }
    cancel->setAccessibleName(cancel->text());
    appearance::makeAlarming(*confirm);
    erasure_->setDefaultButton(QMessageBox::Cancel);
    erasure_->setEscapeButton(QMessageBox::Cancel);
    connect(erasure_, &QMessageBox::finished, this, [this, confirm] {
        const bool confirmed = erasure_ && erasure_->clickedButton() == confirm;
        erasure_ = nullptr;
        if (confirmed) {
            eraseFlow();
        }
    });
    erasure_->open();
}

// Overwrites and deletes the imported export off the window's thread: the overwrite and
// the flushes may take a while on a slow disk.
QCoro::Task<> ImportSheet::eraseFlow() {
    QPointer<ImportSheet> self(this);
    const QString path = erasablePath_;
    setWorking(true);
    Background<Done> erasing =
        inBackground([file = QFile::encodeName(path).toStdString()] { files::eraseFile(file); });
    Outcome<Done> erased = co_await erasing;
    if (!self) {
        co_return;
    }
    setWorking(false);
    if (!erased.value) {
        // The erasure's own sentence: a refused link, or a removal that failed after the
        // zeros reached the disk. The offer stays, and nothing reads as a success.
        setFailure(erased.error);
        co_return;
    }
    if (erasablePath_ == path) {
        erasablePath_.clear();
        stillInExport_ = 0;
    }
    setStatus(tr("Deleted “%1”.").arg(QFileInfo(path).fileName()));
    showExport();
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
        shown << QString::fromStdString((*incoming)[index].title);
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

void ImportSheet::showSkippedRows() {
    skippedRows_->clear();
    const bool any = export_ && export_->logins && !export_->logins->skipped.empty();
    skippedHeading_->setVisible(any);
    skippedRows_->setVisible(any);
    if (!any) {
        return;
    }
    const std::vector<imports::SkippedRow>& skipped = export_->logins->skipped;
    controls::setText(*skippedHeading_, tr("%n row(s) of the file will be skipped:", nullptr,
                                           static_cast<int>(skipped.size())));
    for (const imports::SkippedRow& row : skipped) {
        skippedRows_->addItem(describe(row));
    }
}

// The chosen export's name and app, the app choice when the file does not say, and the
// offer to delete an imported export.
void ImportSheet::showExport() {
    exportName_->setVisible(export_.has_value());
    appChoice_->setVisible(export_ &&
                           export_->detection.certainty == imports::Detection::Certainty::unsure);
    if (export_) {
        const QString name = QFileInfo(export_->path).fileName();
        controls::setText(
            *exportName_,
            export_->detection.format && export_->logins
                ? tr("%1, exported by %2").arg(name, appName(*export_->detection.format))
                : name);
    }
    erasePart_->setVisible(!erasablePath_.isEmpty());
    if (!erasablePath_.isEmpty()) {
        controls::setText(*eraseNotice_, erasureNotice());
    }
}

// Rows the import left out exist nowhere but in the file: the offer says so instead of
// inviting the user to delete it.
QString ImportSheet::erasureNotice() const {
    if (stillInExport_ > 0) {
        return stillInExportSentence();
    }
    return tr("“%1” still holds your passwords in plain text. Delete it now that they are in "
              "your vault.")
        .arg(QFileInfo(erasablePath_).fileName());
}

QString ImportSheet::stillInExportSentence() const {
    return tr("%n item(s) are still only in the export. Keep the file until you have moved them.",
              nullptr, static_cast<int>(stillInExport_));
}

void ImportSheet::refresh() {
    const std::optional<BackupSelection>& pending = store_.pendingBackup();
    pending_->setVisible(pending.has_value());
    if (pending) {
        controls::setText(*filename_, QString::fromStdString(pending->filename));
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
