#include "background/Background.h"
#include "files/FileErasure.h"
#include "i18n/Sentences.h"
#include "records/VaultError.h"
#include "store/QtText.h"
#include "store/VaultStore.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"
#include "ui/FilePanels.h"
#include "ui/ImportSheet.h"
#include "ui/Sheets.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

// The import sheet's other-app part: choosing a file another app exported, naming its app
// when the file does not say, importing it through the store, and the offer to delete it.
namespace pellmora {

namespace {

// "Line 4: It has no password." for a CSV row, "Item 3: …" for a JSON item.
QString describe(const imports::SkippedRow& row) {
    const QString reason = i18n::translated(row.sentence);
    return row.place == imports::SkippedRow::Place::line
               ? ImportSheet::tr("Line %1: %2").arg(row.number).arg(reason)
               : ImportSheet::tr("Item %1: %2").arg(row.number).arg(reason);
}

QString appName(imports::ExportFormat format) {
    return i18n::translated({std::string(imports::formatName(format)), {}});
}

} // namespace

// The second section: a file another app exported, and the app it came from when the file
// does not say.
void ImportSheet::buildExportSection(QWidget* form, QVBoxLayout* column) {
    auto* box = new QGroupBox(tr("Import passwords exported by another app"), form);
    box->setAccessibleName(box->title());
    auto* boxColumn = new QVBoxLayout(box);
    auto* about =
        controls::wrapped(tr("The CSV exports of Chrome, Chromium, Edge, Brave, Firefox, "
                             "KeePassXC and Bitwarden, and Bitwarden's unencrypted JSON export."),
                          box);
    appearance::makeSecondary(*about, 0.85);
    chooseExportButton_ = controls::button(tr("Import from a file exported by another app…"), box);
    exportName_ = controls::label(QString(), box);
    appChoice_ = new QWidget(box);
    auto* choiceColumn = new QVBoxLayout(appChoice_);
    choiceColumn->setContentsMargins(0, 0, 0, 0);
    auto* unsure =
        controls::wrapped(tr("It is not clear which app exported this file. Choose the app it "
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
            setFailure(i18n::describe(error));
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
    const sheets::Confirmation asked =
        sheets::confirmation(tr("Delete the exported file?"), question, tr("Delete file"), this);
    erasure_ = asked.box;
    QPushButton* confirm = asked.confirm;
    if (stillInExport_ > 0) {
        controls::setText(*erasure_->button(QMessageBox::Cancel), tr("Keep file"));
    }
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

} // namespace pellmora
