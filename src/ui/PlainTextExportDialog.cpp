/*
 * Asks for a plain-text layout, the vault passphrase and a file, then has the store write the
 * export. Enter or Export runs startExport, which asks for the path, moves the passphrase out of
 * the field and starts the exportFlow coroutine; that sets running_, awaits the store and shows
 * either the written path or the store's message. refresh() derives the button, field and spinner
 * states from running_ and the field's text, and is called after every change of either.
 * buildLayouts gives each radio button the index of its format in allPlainTextFormats, which
 * format() maps back.
 */
#include "ui/PlainTextExportDialog.h"

#include "store/VaultStore.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"
#include "ui/FilePanels.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pellmora {

namespace {

// Which apps read a layout, under its name.
QString readersOf(imports::PlainTextFormat format) {
    switch (format) {
    case imports::PlainTextFormat::browserCsv:
        return PlainTextExportDialog::tr("Chrome, Edge, Brave and Firefox import it");
    case imports::PlainTextFormat::bitwardenCsv:
        return PlainTextExportDialog::tr("Bitwarden; KeePassXC's CSV import maps it");
    case imports::PlainTextFormat::bitwardenJson:
        return PlainTextExportDialog::tr("Bitwarden");
    }
    // Reached only for a value outside the listed layouts; no reader text is shown then.
    return QString();
}

QString filterOf(imports::PlainTextFormat format) {
    // Every layout other than the Bitwarden JSON one is written as a CSV file.
    return format == imports::PlainTextFormat::bitwardenJson
               ? PlainTextExportDialog::tr("JSON file (*.json)")
               : PlainTextExportDialog::tr("CSV file (*.csv)");
}

} // namespace

PlainTextExportDialog::PlainTextExportDialog(VaultStore& store, QWidget* parent)
    : QDialog(parent)
    , store_(store) {
    setWindowTitle(tr("Export as plain text"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(buildLayouts());
    auto* warning =
        controls::wrapped(tr("The file is not encrypted: anyone who can read it can read every "
                             "password. Delete it once the other app has imported it."),
                          this);
    appearance::makeAlarming(*warning);
    passphrase_ = controls::field(tr("Vault passphrase"), this, QLineEdit::Password);
    spinner_ = controls::spinner(tr("Working"), this);
    failure_ = controls::wrapped(QString(), this);
    appearance::makeAlarming(*failure_);
    result_ = controls::wrapped(QString(), this);
    auto* buttons = new QDialogButtonBox(this);
    export_ = controls::button(tr("Export"), buttons);
    buttons->addButton(export_, QDialogButtonBox::ActionRole);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setAccessibleName(cancel->text());
    export_->setDefault(true);
    for (QWidget* part : {static_cast<QWidget*>(warning), static_cast<QWidget*>(passphrase_),
                          static_cast<QWidget*>(spinner_), static_cast<QWidget*>(failure_),
                          static_cast<QWidget*>(result_), static_cast<QWidget*>(buttons)}) {
        column->addWidget(part);
    }
    // Enter in the field acts only when Export could be clicked, so an empty field or a running
    // export ignores it.
    controls::onEnter(*passphrase_, [this] {
        if (export_->isEnabled()) {
            export_->click();
        }
    });
    connect(export_, &QPushButton::clicked, this, &PlainTextExportDialog::startExport);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(passphrase_, &QLineEdit::textChanged, this, &PlainTextExportDialog::refresh);
    // An empty sentence hides the failure label, so the dialog opens with neither failure nor
    // result showing.
    setFailure(QString());
    result_->hide();
    refresh();
    passphrase_->setFocus(Qt::OtherFocusReason);
}

// One choice per layout: its name, and the apps that read it.
QWidget* PlainTextExportDialog::buildLayouts() {
    auto* part = new QWidget(this);
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(controls::label(tr("Layout of the file:"), part));
    layouts_ = new QButtonGroup(part);
    int id = 0;
    for (imports::PlainTextFormat format : imports::allPlainTextFormats) {
        const QString name = QString::fromUtf8(imports::plainTextFormatName(format));
        auto* choice = new QRadioButton(name, part);
        choice->setAccessibleName(name);
        choice->setAccessibleDescription(readersOf(format));
        // The first layout starts checked, so checkedId is 0 rather than -1 before the user
        // chooses.
        choice->setChecked(id == 0);
        auto* readers = controls::label(readersOf(format), part);
        appearance::makeSecondary(*readers, 0.85);
        readers->setIndent(24);
        // The button id is the format's index in allPlainTextFormats, which format() relies on to
        // map the checked button back.
        layouts_->addButton(choice, id++);
        column->addWidget(choice);
        column->addWidget(readers);
    }
    return part;
}

imports::PlainTextFormat PlainTextExportDialog::format() const {
    return imports::allPlainTextFormats.at(static_cast<std::size_t>(layouts_->checkedId()));
}

QString PlainTextExportDialog::failure() const {
    return failure_->text();
}

QString PlainTextExportDialog::result() const {
    // A hidden result reads as empty, so a success from an earlier attempt is not reported once a
    // new export has started and hidden it.
    return result_->isVisible() ? result_->text() : QString();
}

void PlainTextExportDialog::setFailure(const QString& sentence) {
    controls::setText(*failure_, sentence);
    failure_->setVisible(!sentence.isEmpty());
}

void PlainTextExportDialog::refresh() {
    // Export needs a non-empty passphrase and no export running; the field is disabled and the
    // spinner shown exactly while running_ is set.
    export_->setEnabled(!running_ && !passphrase_->text().isEmpty());
    passphrase_->setEnabled(!running_);
    spinner_->setVisible(running_);
}

// The save panel first: a cancelled panel writes nothing and keeps the passphrase typed.
void PlainTextExportDialog::startExport() {
    // Guards the Enter path as well as the button, so a second export never starts while one runs.
    if (running_ || passphrase_->text().isEmpty()) {
        return;
    }
    const imports::PlainTextFormat chosen = format();
    const QPointer<PlainTextExportDialog> self(this);
    const QString path = panels::savePanel()(
        this, QString::fromUtf8(imports::suggestedFileName(chosen)), filterOf(chosen));
    if (!self || path.isEmpty()) {
        return; // cancelled, or a lock removed the dialog while the panel was open
    }
    const QString passphrase = passphrase_->text();
    // Cleared before the export starts, so the passphrase does not stay in the widget; after a
    // failure it must be typed again.
    passphrase_->clear();
    exportFlow(chosen, path, passphrase);
}

// The store checks the passphrase and writes on the pool; the spinner shows meanwhile.
QCoro::Task<> PlainTextExportDialog::exportFlow(imports::PlainTextFormat format, QString path,
                                                QString passphrase) {
    // The arguments are taken by value because the coroutine frame outlives startExport's locals;
    // this guard covers a dialog destroyed during the await.
    const QPointer<PlainTextExportDialog> self(this);
    running_ = true;
    setFailure(QString());
    result_->hide();
    refresh();
    QCoro::Task<bool> writing = store_.exportPlainText(format, path, std::move(passphrase));
    const bool written = co_await std::move(writing);
    if (!self) {
        co_return;
    }
    running_ = false;
    if (written) {
        controls::setText(
            *result_,
            tr("The passwords were written to “%1”.").arg(QDir::toNativeSeparators(path)));
        result_->show();
    } else {
        // The store's sentence: the wrong passphrase or the file system's failure.
        setFailure(store_.message().isEmpty() ? tr("Nothing was written.") : store_.message());
    }
    refresh();
    // Focus returns to the emptied field only after a failure, ready for the passphrase to be
    // typed again.
    if (!written) {
        passphrase_->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace pellmora
