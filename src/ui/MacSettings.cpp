/*
 * Builds the settings and sync sheet from five sections (device security, local-network sync,
 * conflicting versions, encrypted backups, about) and keeps it in step with the VaultStore. The
 * store's change signals drive two refreshers. refresh sets every checked state, enabled state and
 * optional row from store values and field text. rebuildConflicts replaces the conflict groups
 * whenever the conflict count or the entries change. User actions go back to the store: pairing,
 * syncing, biometrics, keeping a conflict version after a window-modal confirmation, and exporting
 * a backup through a coroutine that awaits the store, asks for a path and writes the file.
 */
#include "ui/MacSettings.h"

#include "BuildSettings.h"
#include "platform/VaultFile.h"
#include "store/VaultStore.h"
#include "ui/EditReporting.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"
#include "ui/FilePanels.h"
#include "ui/MacEntryDetail.h"
#include "vault/VaultError.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace pellmora {

// Default file name offered by the save panel in exportFlow.
const QString MacSettings::suggestedBackupName = QStringLiteral("Pellmora-Personal.pellmoravault");

namespace {

const QString keepTitle = QStringLiteral("Keep this version and discard its conflicting versions?");
const QString keepText = QStringLiteral("Keep this version");
const QString savedText = QStringLiteral("Encrypted backup saved. Keep its passphrase separately.");
// Export stays disabled below this length; QString::size counts UTF-16 code units, so a character
// outside the Basic Multilingual Plane counts as two.
constexpr int minimumBackupPassphrase = 16;

// Wrapped label in the secondary style at 0.85 scale, used for the notes under a section's
// controls.
QLabel* footnote(const QString& text, QWidget* parent) {
    QLabel* label = controls::label(text, parent);
    label->setWordWrap(true);
    appearance::makeSecondary(*label, 0.85);
    return label;
}

QLabel* wrapped(const QString& text, QWidget* parent) {
    QLabel* label = controls::label(text, parent);
    label->setWordWrap(true);
    return label;
}

// Titled group box whose layout is always a QVBoxLayout; the constructor relies on that when it
// casts conflicts_->layout() to add the nested conflict layout.
QGroupBox* section(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setAccessibleName(title);
    new QVBoxLayout(box);
    return box;
}

// A link that opens its address in the default browser.
QLabel* link(const QString& text, const char* address, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    // Both the address and the visible text are HTML-escaped, so a character such as & or < in
    // either cannot break the anchor markup.
    label->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                       .arg(QString::fromUtf8(address).toHtmlEscaped(), text.toHtmlEscaped()));
    label->setAccessibleName(text);
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return label;
}

} // namespace

MacSettings::MacSettings(VaultStore& store, QWidget* parent)
    : QDialog(parent)
    , store_(store) {
    setWindowTitle(QStringLiteral("Settings and sync"));
    setFixedSize(sheetSize);

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->addWidget(buildSecurity());
    column->addWidget(buildSync());
    // The conflicts box is hidden while there are no conflicts, and conflictGroups_ is the nested
    // layout that rebuildConflicts empties and refills; the explanatory text above it is never
    // removed.
    conflicts_ = section(QStringLiteral("Conflicting versions"), form);
    conflicts_->layout()->addWidget(wrapped(
        QStringLiteral("Inspect each copy before keeping one. Keeping a version discards its "
                       "other conflicting versions."),
        conflicts_));
    conflictGroups_ = new QVBoxLayout;
    static_cast<QVBoxLayout*>(conflicts_->layout())->addLayout(conflictGroups_);
    column->addWidget(conflicts_);
    column->addWidget(buildBackups());
    column->addWidget(buildAbout());
    // status_ shows the outcome of this sheet's export, while message_ shows the store's message
    // in the alarming style; refresh decides whether each is visible.
    status_ = wrapped(QString(), form);
    message_ = wrapped(QString(), form);
    appearance::makeAlarming(*message_);
    column->addWidget(status_);
    column->addWidget(message_);
    column->addStretch();

    // The form scrolls inside the fixed-size sheet, while the Done button sits outside the scroll
    // area so it stays reachable; Done accepts the dialog.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    auto* done = controls::button(QStringLiteral("Done"), this);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto* sheet = new QVBoxLayout(this);
    sheet->addWidget(scroll, 1);
    sheet->addWidget(done, 0, Qt::AlignRight);

    // Each of these store signals reruns refresh, which reads every value again, so the order in
    // which they arrive does not matter.
    for (auto signal : {&VaultStore::biometricsChanged, &VaultStore::busyChanged,
                        &VaultStore::messageChanged, &VaultStore::syncDesktopChanged,
                        &VaultStore::syncBusyChanged, &VaultStore::syncStatusChanged}) {
        connect(&store_, signal, this, &MacSettings::refresh);
    }
    // Groups are rebuilt on any entry change too, not only on a new conflict count, so the
    // versions shown come fresh from conflictingEntries.
    connect(&store_, &VaultStore::syncConflictsChanged, this, &MacSettings::rebuildConflicts);
    connect(&store_, &VaultStore::entriesChanged, this, &MacSettings::rebuildConflicts);
    // Both run once here, so the sheet matches the store before the first signal arrives.
    rebuildConflicts();
    refresh();
}

QWidget* MacSettings::buildSecurity() {
    QGroupBox* box = section(QStringLiteral("Device security"), this);
    biometrics_ = new QCheckBox(box);
    controls::setText(*biometrics_, QStringLiteral("Fingerprint unlock"));
    // The box is driven by clicked, not toggled, so the setChecked calls in refresh and
    // switchBiometrics do not loop back into the store.
    connect(biometrics_, &QCheckBox::clicked, this, &MacSettings::switchBiometrics);
    box->layout()->addWidget(biometrics_);
    box->layout()->addWidget(footnote(
        QStringLiteral("Your encrypted vault stays on this computer. It locks when the computer "
                       "sleeps, the session is switched, the window closes, or after five minutes "
                       "without activity. Copied passwords clear after 30 seconds when the "
                       "clipboard is unchanged."),
        box));
    return box;
}

QWidget* MacSettings::buildSync() {
    QGroupBox* box = section(QStringLiteral("Direct local-network sync"), this);
    box->layout()->addWidget(wrapped(
        QStringLiteral("Start local sync on your unlocked desktop. Keep both "
                       "open and unlocked on the same private network. Sync merges entries and "
                       "deletions; simultaneous changes are kept for review. No Harrowgate server "
                       "stores your passwords. Export a backup before your first sync."),
        box));

    paired_ = new QWidget(box);
    auto* pairedColumn = new QVBoxLayout(paired_);
    pairedColumn->setContentsMargins(0, 0, 0, 0);
    // paired_ and pairing_ are alternatives: refresh shows the first when the store has a paired
    // desktop and the second otherwise.
    desktopName_ = controls::label(QString(), paired_);
    syncRow_ = new QWidget(paired_);
    auto* row = new QHBoxLayout(syncRow_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* syncNow = controls::button(QStringLiteral("Sync now"), syncRow_);
    auto* disconnect = controls::button(QStringLiteral("Disconnect desktop"), syncRow_);
    appearance::makeAlarming(*disconnect);
    row->addWidget(syncNow);
    row->addWidget(disconnect);
    row->addStretch();
    pairedColumn->addWidget(desktopName_);
    pairedColumn->addWidget(syncRow_);
    connect(syncNow, &QPushButton::clicked, &store_, &VaultStore::syncNow);
    connect(disconnect, &QPushButton::clicked, &store_, &VaultStore::disconnectDesktop);

    pairing_ = new QWidget(box);
    auto* pairingColumn = new QVBoxLayout(pairing_);
    pairingColumn->setContentsMargins(0, 0, 0, 0);
    code_ = controls::field(QStringLiteral("Desktop pairing code"), pairing_, QLineEdit::Password);
    pair_ = controls::button(QStringLiteral("Pair desktop"), pairing_);
    pairingColumn->addWidget(code_);
    pairingColumn->addWidget(pair_, 0, Qt::AlignLeft);
    pairingColumn->addWidget(
        footnote(QStringLiteral("Generate a pairing code on your desktop, paste it here, then "
                                "approve this computer on the desktop. Keep the code private."),
                 pairing_));
    connect(code_, &QLineEdit::textChanged, this, &MacSettings::refresh);
    // The code is read and the field cleared before the store is called, so the pairing code does
    // not stay in the field; the clear also fires textChanged, and refresh then disables Pair
    // until new text is typed.
    connect(pair_, &QPushButton::clicked, this, [this] {
        const QString code = code_->text();
        code_->clear();
        store_.pairDesktop(code);
    });

    syncSpinner_ = new QProgressBar(box);
    syncSpinner_->setRange(0, 0); // indeterminate
    syncSpinner_->setTextVisible(false);
    syncSpinner_->setAccessibleName(QStringLiteral("Syncing"));
    syncStatus_ = wrapped(QString(), box);
    // The spinner and status line sit below both alternatives; refresh shows the spinner only
    // while syncBusy and the status line only when its text is non-empty.
    for (QWidget* part : {paired_, pairing_, static_cast<QWidget*>(syncSpinner_),
                          static_cast<QWidget*>(syncStatus_)}) {
        box->layout()->addWidget(part);
    }
    return box;
}

QWidget* MacSettings::buildBackups() {
    QGroupBox* box = section(QStringLiteral("Encrypted backups"), this);
    auto* import = controls::button(QStringLiteral("Import desktop backup…"), box);
    backupPassphrase_ = controls::field(QStringLiteral("New backup passphrase (16+ characters)"),
                                        box, QLineEdit::Password);
    confirmation_ =
        controls::field(QStringLiteral("Confirm backup passphrase"), box, QLineEdit::Password);
    export_ = controls::button(QStringLiteral("Export encrypted backup…"), box);
    box->layout()->addWidget(import);
    box->layout()->addWidget(backupPassphrase_);
    box->layout()->addWidget(confirmation_);
    box->layout()->addWidget(export_);
    connect(import, &QPushButton::clicked, this, [this] {
        // Closed first, so that the vault home's import sheet is the only one shown.
        accept();
        store_.setShowImport(true);
    });
    // Typing in either passphrase field reruns refresh, which enables Export only when the two
    // fields match and meet the minimum length.
    connect(backupPassphrase_, &QLineEdit::textChanged, this, &MacSettings::refresh);
    connect(confirmation_, &QLineEdit::textChanged, this, &MacSettings::refresh);
    connect(export_, &QPushButton::clicked, this, &MacSettings::startExport);
    return box;
}

QWidget* MacSettings::buildAbout() {
    QGroupBox* box = section(QStringLiteral("About"), this);
    box->layout()->addWidget(
        wrapped(QStringLiteral("Pellmora personal for Linux \u2022 ") +
                    QString::fromUtf8(build::version),
                box));
    box->layout()->addWidget(wrapped(QStringLiteral("No online account or recovery service. This "
                                                    "first Linux version does not include browser "
                                                    "AutoFill."),
                                     box));
    box->layout()->addWidget(link(QStringLiteral("Privacy policy"), build::privacyURL, box));
    box->layout()->addWidget(link(QStringLiteral("Support"), build::supportURL, box));
    return box;
}

// Every enabling rule and every optional row follows the store and the fields here.
void MacSettings::refresh() {
    // busy blocks the biometrics switch, the sync buttons and export; syncBusy blocks the sync
    // buttons and pairing.
    const bool busy = store_.busy();
    const bool syncBusy = store_.syncBusy();
    biometrics_->setChecked(store_.biometrics());
    biometrics_->setEnabled(!busy);

    // A null syncDesktop means no desktop is paired, and only that decides which sync block is
    // visible; an empty but non-null name still counts as paired.
    const bool paired = !store_.syncDesktop().isNull();
    paired_->setVisible(paired);
    pairing_->setVisible(!paired);
    controls::setText(*desktopName_, store_.syncDesktop());
    syncRow_->setEnabled(!syncBusy && !busy);
    // Pairing needs non-empty code text and no sync in progress; unlike the sync row, it is not
    // blocked by busy.
    pair_->setEnabled(!code_->text().isEmpty() && !syncBusy);
    syncSpinner_->setVisible(syncBusy);
    controls::setText(*syncStatus_, store_.syncStatus());
    syncStatus_->setVisible(!store_.syncStatus().isEmpty());

    const QString passphrase = backupPassphrase_->text();
    // Example: a 16-character passphrase typed identically in both fields enables Export while the
    // store is not busy; 15 characters, or any difference between the two fields, disables it.
    export_->setEnabled(!busy && passphrase.size() >= minimumBackupPassphrase &&
                        passphrase == confirmation_->text());

    // status_ is written only by exportFlow, so it is shown whenever it has text; message_ follows
    // the store instead and is shown whenever the store's message is non-null, even if that string
    // is empty.
    status_->setVisible(!status_->text().isEmpty());
    controls::setText(*message_, store_.message());
    message_->setVisible(!store_.message().isNull());
}

// One collapsible group per conflicting version, in the store's order. Groups are keyed by
// position and id, so that a group the user opened stays open when the list is rebuilt.
void MacSettings::rebuildConflicts() {
    // Every old group is taken out and scheduled for deletion; hide() removes it from the screen
    // at once, while the deletion waits for the event loop.
    while (QLayoutItem* item = conflictGroups_->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater(); // it may hold the button that brought us here
        }
        delete item;
    }
    // With no conflicts the section is hidden and left empty; expanded_ keeps its keys, so a group
    // that later appears under the same key starts open.
    conflicts_->setVisible(store_.syncConflicts() > 0);
    if (store_.syncConflicts() <= 0) {
        return;
    }
    const std::vector<PasswordEntry> versions = store_.conflictingEntries();
    for (std::size_t index = 0; index < versions.size(); ++index) {
        const PasswordEntry& version = versions[index];
        // Example: the version at index 2 with id abc gets the key 2/abc, so two versions that
        // share one id stay distinct, and a group stays open across rebuilds only while both its
        // position and its id stay the same.
        const QString key =
            QString::number(index) + QLatin1Char('/') + QString::fromStdString(version.id);
        auto* group = new QWidget(conflicts_);
        auto* column = new QVBoxLayout(group);
        column->setContentsMargins(0, 0, 0, 0);
        auto* header = new QToolButton(group);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setCheckable(true);
        controls::setText(*header, QString::fromStdString(version.title) +
                                       QStringLiteral(" \u2014 ") +
                                       QString::fromStdString(version.username));
        auto* body = new QWidget(group);
        auto* bodyColumn = new QVBoxLayout(body);
        // Each body holds a full detail view of that version, given no edit callback, followed by
        // its Keep button.
        bodyColumn->addWidget(new MacEntryDetail(store_, version, nullptr, body));
        auto* keep = controls::button(keepText, body);
        bodyColumn->addWidget(keep, 0, Qt::AlignLeft);
        column->addWidget(header);
        column->addWidget(body);

        // The checkable header's state is the group's open state; the arrow, the body's visibility
        // and expanded_ all follow it, both here and in the toggled handler.
        const bool open = expanded_.contains(key);
        header->setChecked(open);
        header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        body->setVisible(open);
        connect(header, &QToolButton::toggled, this, [this, header, body, key](bool opened) {
            header->setArrowType(opened ? Qt::DownArrow : Qt::RightArrow);
            body->setVisible(opened);
            opened ? static_cast<void>(expanded_.insert(key))
                   : static_cast<void>(expanded_.remove(key));
        });
        // version is captured by value, so each Keep button holds the version it was built for
        // after the local vector is gone.
        connect(keep, &QPushButton::clicked, this, [this, version] { choose(version); });
        conflictGroups_->addWidget(group);
    }
}

void MacSettings::choose(const PasswordEntry& version) {
    // Only one confirmation at a time: a Keep click while one is open is ignored.
    if (keepConfirmation_) {
        return;
    }
    // chosen_ holds the version until the box finishes; the finished handler takes it out with
    // std::exchange, so it is used at most once.
    chosen_ = version;
    keepConfirmation_ =
        new QMessageBox(QMessageBox::Warning, keepTitle, keepTitle, QMessageBox::Cancel, this);
    // The box is deleted once it closes; Cancel is the default button, so pressing Enter does not
    // discard versions.
    keepConfirmation_->setAttribute(Qt::WA_DeleteOnClose);
    keepConfirmation_->setWindowModality(Qt::WindowModal);
    QPushButton* confirm = keepConfirmation_->addButton(keepText, QMessageBox::DestructiveRole);
    confirm->setAccessibleName(keepText);
    appearance::makeAlarming(*confirm);
    keepConfirmation_->setDefaultButton(QMessageBox::Cancel);
    connect(keepConfirmation_, &QMessageBox::finished, this, [this, confirm] {
        // Only the added Keep button counts as confirmation; Cancel, Escape or closing the box all
        // skip the store call.
        const bool confirmed = keepConfirmation_ && keepConfirmation_->clickedButton() == confirm;
        const std::optional<PasswordEntry> version = std::exchange(chosen_, std::nullopt);
        if (!confirmed || !version) {
            return;
        }
        reportingFailure(&store_, store_.keepSyncVersion(*version));
    });
    keepConfirmation_->open();
}

void MacSettings::switchBiometrics(bool enabled) {
    // The switch shows the store's value; it moves once the store has changed it.
    biometrics_->setChecked(store_.biometrics());
    store_.setBiometrics(enabled); // finishes on its own; failures land in `message`
}

// The passphrase fields are emptied before the store sees the passphrase: a rejected one
// has to be typed again.
void MacSettings::startExport() {
    const QString passphrase = backupPassphrase_->text();
    backupPassphrase_->clear();
    confirmation_->clear();
    exportFlow(passphrase);
}

QCoro::Task<> MacSettings::exportFlow(QString passphrase) {
    // self turns null if the sheet is destroyed during either wait, and every use of this after a
    // wait is guarded by it.
    QPointer<MacSettings> self(this);
    QCoro::Task<std::optional<Bytes>> exporting = store_.exportBackup(std::move(passphrase));
    const std::optional<Bytes> backup = co_await std::move(exporting);
    if (!self || !backup) {
        co_return; // closed meanwhile, or the store has written the reason to `message`
    }
    // savePanel() yields a callable that is given the parent, the suggested name and the filter;
    // an empty path means the user cancelled.
    const QString path = panels::savePanel()(
        this, suggestedBackupName, QStringLiteral("Pellmora encrypted backup (*.pellmoravault)"));
    if (!self || path.isEmpty()) {
        co_return; // cancelled: `status` keeps its earlier text
    }
    try {
        // writeAtomically reports failure by throwing; the exception becomes status text through
        // userDescription, while the success text reminds the user to keep the passphrase apart.
        VaultFile::writeAtomically(path, *backup);
        controls::setText(*status_, savedText);
    } catch (const std::exception& error) {
        controls::setText(*status_, QString::fromStdString(userDescription(error)));
    }
    // refresh is what makes status_ visible now that it has text.
    refresh();
}

} // namespace pellmora
