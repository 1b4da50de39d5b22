/*
 * Builds the settings and sync sheet as one scrolling form of group boxes, each made by its own
 * build method, and keeps it in step with the vault store. Store signals and edits to the fields
 * all lead to refresh, which recomputes what is visible and enabled. Conflict and entry changes
 * rebuild the conflict groups, whose "Keep" buttons go through a confirmation sheet before the
 * store keeps a version. The backup export clears the passphrase fields, awaits the store's backup
 * bytes, asks for a path, writes the file and reports in the sheet's own status line.
 */
#include "ui/SettingsSheet.h"

#include "BuildSettings.h"
#include "i18n/Sentences.h"
#include "platform/VaultFile.h"
#include "records/VaultError.h"
#include "store/QtText.h"
#include "store/VaultStore.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"
#include "ui/EditReporting.h"
#include "ui/EntryDetail.h"
#include "ui/FilePanels.h"
#include "ui/Sheets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <map>

namespace pellmora {

const QString SettingsSheet::suggestedBackupName =
    QStringLiteral("Pellmora-Personal.pellmoravault");

namespace {

// Length, in QString units, that refresh requires of the new backup passphrase before Export is
// enabled; it matches the "16+ characters" label of the field.
constexpr int minimumBackupPassphrase = 16;

// A wrapped label drawn in the secondary style, with the factor 0.85 passed to makeSecondary, for
// the hints under a control.
QLabel* footnote(const QString& text, QWidget* parent) {
    QLabel* label = controls::wrapped(text, parent);
    appearance::makeSecondary(*label, 0.85);
    return label;
}

// The title is also the box's accessible name. The box always gets a QVBoxLayout, so callers may
// cast box->layout() to QVBoxLayout when they need addLayout.
QGroupBox* section(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setAccessibleName(title);
    new QVBoxLayout(box);
    return box;
}

// A link: a flat button in the link colour that opens its address in the default
// browser, reached by Tab and pressed with Space or Enter like any button.
QPushButton* link(const QString& text, const char* address, QWidget* parent) {
    QPushButton* button = controls::button(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The address is both the accessible description and the tooltip, so where the link leads is
    // known before it is pressed.
    button->setAccessibleDescription(QString::fromUtf8(address));
    button->setToolTip(QString::fromUtf8(address));
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
    button->setPalette(palette);
    // The lambda captures the pointer `address`, not a copy of its text, so the string it points
    // at has to outlive the button.
    QObject::connect(button, &QPushButton::clicked, button,
                     [address] { QDesktopServices::openUrl(QUrl(QString::fromUtf8(address))); });
    return button;
}

// "2025-03-14 09:26:53" in local time, from a history timestamp.
QString localTime(const std::string& timestamp) {
    // An unparsable timestamp gives an invalid QDateTime and so an empty string, which
    // conflictLabel treats as no time at all.
    const QDateTime time = QDateTime::fromString(qt(timestamp), Qt::ISODateWithMs);
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          : QString();
}

// What sets `version` apart from the other versions of the same login, in the order of
// the detail pane.
QStringList differences(const PasswordEntry& version,
                        const std::vector<const PasswordEntry*>& others) {
    // Each string member of PasswordEntry is paired with its untranslated name. QT_TRANSLATE_NOOP
    // only marks the text; the lookup happens in translate below, in the same context.
    const std::pair<std::string PasswordEntry::*, const char*> fields[] = {
        {&PasswordEntry::title, QT_TRANSLATE_NOOP("pellmora::SettingsSheet", "title")},
        {&PasswordEntry::username, QT_TRANSLATE_NOOP("pellmora::SettingsSheet", "user name")},
        {&PasswordEntry::password, QT_TRANSLATE_NOOP("pellmora::SettingsSheet", "password")},
        {&PasswordEntry::url, QT_TRANSLATE_NOOP("pellmora::SettingsSheet", "website")},
        {&PasswordEntry::category, QT_TRANSLATE_NOOP("pellmora::SettingsSheet", "category")},
        {&PasswordEntry::notes, QT_TRANSLATE_NOOP("pellmora::SettingsSheet", "notes")}};
    QStringList differing;
    // A field is listed once if any other version differs in it; the break stops at the first
    // difference. Example: three versions where only one other has a different password gives just
    // "password". With no others the list stays empty.
    for (const auto& [field, name] : fields) {
        for (const PasswordEntry* other : others) {
            if (other->*field != version.*field) {
                differing << QCoreApplication::translate("pellmora::SettingsSheet", name);
                break;
            }
        }
    }
    return differing;
}

} // namespace

SettingsSheet::SettingsSheet(VaultStore& store, QWidget* parent)
    : QDialog(parent)
    , store_(store) {
    setWindowTitle(tr("Settings and sync"));
    // The sheet keeps one size, sheetSize from the header; the form inside scrolls instead of
    // growing the window.
    setFixedSize(sheetSize);

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->addWidget(buildSecurity());
    column->addWidget(buildSync());
    // The conflicts section is built here, not by a build method, because its groups are rebuilt
    // later into conflictGroups_, a nested layout placed after the explanatory text.
    conflicts_ = section(tr("Conflicting versions"), form);
    conflicts_->layout()->addWidget(
        controls::wrapped(tr("Inspect each copy before keeping one. Keeping a version discards its "
                             "other conflicting versions."),
                          conflicts_));
    conflictGroups_ = new QVBoxLayout;
    // The cast holds because section always gives its box a QVBoxLayout.
    static_cast<QVBoxLayout*>(conflicts_->layout())->addLayout(conflictGroups_);
    column->addWidget(conflicts_);
    column->addWidget(buildBackups());
    column->addWidget(buildAbout());
    // status_ is the sheet's own line, set only by the export. message_ mirrors the store's
    // message in the alarm colour.
    status_ = controls::wrapped(QString(), form);
    message_ = controls::wrapped(QString(), form);
    appearance::makeAlarming(*message_);
    column->addWidget(status_);
    column->addWidget(message_);
    column->addStretch();

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    scroll->setAccessibleName(tr("Settings and sync"));
    auto* done = controls::button(tr("Done"), this);
    done->setDefault(true); // Enter outside a field with its own command; Escape closes too
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto* sheet = new QVBoxLayout(this);
    sheet->addWidget(scroll, 1);
    sheet->addWidget(done, 0, Qt::AlignRight);

    // Each of these signals only changes values that refresh reads, so a full refresh is enough.
    for (auto signal : {&VaultStore::biometricsChanged, &VaultStore::busyChanged,
                        &VaultStore::messageChanged, &VaultStore::syncDesktopChanged,
                        &VaultStore::syncBusyChanged, &VaultStore::syncStatusChanged}) {
        connect(&store_, signal, this, &SettingsSheet::refresh);
    }
    // Connected to rebuildConflicts before refresh, so Qt runs the rebuild first for the same
    // emission. Entry changes only rebuild, because the conflicting versions' content may have
    // changed.
    connect(&store_, &VaultStore::syncConflictsChanged, this, &SettingsSheet::rebuildConflicts);
    connect(&store_, &VaultStore::syncConflictsChanged, this, &SettingsSheet::refresh);
    connect(&store_, &VaultStore::entriesChanged, this, &SettingsSheet::rebuildConflicts);
    // The initial state is built once here, before any store signal arrives.
    rebuildConflicts();
    refresh();
    // biometrics_ exists at this point because buildSecurity ran earlier in the constructor.
    biometrics_->setFocus(Qt::OtherFocusReason); // the first control of the form
}

QWidget* SettingsSheet::buildSecurity() {
    QGroupBox* box = section(tr("Device security"), this);
    biometrics_ = new QCheckBox(box);
    controls::setText(*biometrics_, tr("Fingerprint unlock"));
    // `toggled`, not `clicked`: a screen reader or voice control toggles without a click.
    connect(biometrics_, &QCheckBox::toggled, this, &SettingsSheet::switchBiometrics);
    box->layout()->addWidget(biometrics_);
    box->layout()->addWidget(
        footnote(tr("Your encrypted vault stays on this computer. It locks when the computer "
                    "sleeps, the session is switched, the window closes, or after five minutes "
                    "without activity. Copied passwords clear after 30 seconds when the "
                    "clipboard is unchanged."),
                 box));
    return box;
}

QWidget* SettingsSheet::buildSync() {
    QGroupBox* box = section(tr("Direct local-network sync"), this);
    box->layout()->addWidget(controls::wrapped(
        tr("Start local sync on your unlocked desktop. Keep both "
           "open and unlocked on the same private network. Sync merges entries and "
           "deletions; simultaneous changes are kept for review. No Harrowgate server "
           "stores your passwords. Export a backup before your first sync."),
        box));

    paired_ = new QWidget(box);
    auto* pairedColumn = new QVBoxLayout(paired_);
    pairedColumn->setContentsMargins(0, 0, 0, 0);
    // The name starts empty; refresh fills it from store_.syncDesktop().
    desktopName_ = controls::label(QString(), paired_);
    syncRow_ = new QWidget(paired_);
    auto* row = new QHBoxLayout(syncRow_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* syncNow = controls::button(tr("Sync now"), syncRow_);
    auto* disconnect = controls::button(tr("Disconnect desktop"), syncRow_);
    appearance::makeAlarming(*disconnect);
    row->addWidget(syncNow);
    row->addWidget(disconnect);
    row->addStretch();
    pairedColumn->addWidget(desktopName_);
    pairedColumn->addWidget(syncRow_);
    // Both buttons call the store directly. refresh disables the whole row while the store or a
    // sync is busy.
    connect(syncNow, &QPushButton::clicked, &store_, &VaultStore::syncNow);
    connect(disconnect, &QPushButton::clicked, &store_, &VaultStore::disconnectDesktop);

    pairing_ = new QWidget(box);
    auto* pairingColumn = new QVBoxLayout(pairing_);
    pairingColumn->setContentsMargins(0, 0, 0, 0);
    code_ = controls::field(tr("Desktop pairing code"), pairing_, QLineEdit::Password);
    pair_ = controls::button(tr("Pair desktop"), pairing_);
    pairingColumn->addWidget(code_);
    pairingColumn->addWidget(pair_, 0, Qt::AlignLeft);
    pairingColumn->addWidget(
        footnote(tr("Generate a pairing code on your desktop, paste it here, then "
                    "approve this computer on the desktop. Keep the code private."),
                 pairing_));
    connect(code_, &QLineEdit::textChanged, this, &SettingsSheet::refresh);
    // The code is read and the field emptied before pairDesktop, so the code does not stay in the
    // field whatever the outcome. Clearing fires textChanged, and the resulting refresh disables
    // pair_ again.
    connect(pair_, &QPushButton::clicked, this, [this] {
        const QString code = code_->text();
        code_->clear();
        store_.pairDesktop(code);
    });
    // Enter follows the same rule as the button, so an empty code or a running sync makes Enter do
    // nothing.
    controls::onEnter(*code_, [this] {
        if (pair_->isEnabled()) {
            pair_->click();
        }
    });

    syncSpinner_ = controls::spinner(tr("Syncing"), box);
    syncStatus_ = controls::wrapped(QString(), box);
    // Order in the box: the paired or pairing part, then the spinner, then the status text.
    for (QWidget* part : {paired_, pairing_, static_cast<QWidget*>(syncSpinner_),
                          static_cast<QWidget*>(syncStatus_)}) {
        box->layout()->addWidget(part);
    }
    return box;
}

QWidget* SettingsSheet::buildBackups() {
    QGroupBox* box = section(tr("Encrypted backups"), this);
    auto* import = controls::button(tr("Import desktop backup…"), box);
    backupPassphrase_ =
        controls::field(tr("New backup passphrase (16+ characters)"), box, QLineEdit::Password);
    confirmation_ = controls::field(tr("Confirm backup passphrase"), box, QLineEdit::Password);
    export_ = controls::button(tr("Export encrypted backup…"), box);
    // Enter in either passphrase field exports only when refresh has enabled export_.
    for (QLineEdit* field : {backupPassphrase_, confirmation_}) {
        controls::onEnter(*field, [this] {
            if (export_->isEnabled()) {
                export_->click();
            }
        });
    }
    box->layout()->addWidget(import);
    box->layout()->addWidget(backupPassphrase_);
    box->layout()->addWidget(confirmation_);
    box->layout()->addWidget(export_);
    auto* plainText = controls::button(tr("Export as plain text…"), box);
    box->layout()->addWidget(plainText);
    connect(plainText, &QPushButton::clicked, this, [this] {
        accept(); // closed first, so that the export dialog is the only sheet shown
        emit plainTextExportRequested();
    });
    connect(import, &QPushButton::clicked, this, [this] {
        // Closed first, so that the vault home's import sheet is the only one shown.
        accept();
        store_.setShowImport(true);
    });
    // Every keystroke in either field re-runs the length and match check in refresh.
    connect(backupPassphrase_, &QLineEdit::textChanged, this, &SettingsSheet::refresh);
    connect(confirmation_, &QLineEdit::textChanged, this, &SettingsSheet::refresh);
    connect(export_, &QPushButton::clicked, this, &SettingsSheet::startExport);
    return box;
}

QWidget* SettingsSheet::buildAbout() {
    QGroupBox* box = section(tr("About"), this);
    box->layout()->addWidget(controls::wrapped(
        tr("Pellmora personal for Linux \u2022 %1").arg(QString::fromUtf8(build::version)), box));
    box->layout()->addWidget(controls::wrapped(tr("No online account or recovery service. This "
                                                  "first Linux version does not include browser "
                                                  "AutoFill."),
                                               box));
    // The links sit in their own row; adding a nested layout needs the cast, as in the
    // constructor.
    auto* links = new QHBoxLayout;
    links->addWidget(link(tr("Privacy policy"), build::privacyURL, box));
    links->addWidget(link(tr("Support"), build::supportURL, box));
    links->addStretch();
    static_cast<QVBoxLayout*>(box->layout())->addLayout(links);
    return box;
}

// Every enabling rule and every optional row follows the store and the fields here.
void SettingsSheet::refresh() {
    const bool busy = store_.busy();
    const bool syncBusy = store_.syncBusy();
    {
        // The blocker keeps toggled from reaching switchBiometrics, which would otherwise ask the
        // store to change the value it just reported.
        const QSignalBlocker quiet(biometrics_); // showing the store's value switches nothing
        biometrics_->setChecked(store_.biometrics());
    }
    // The switch cannot be moved while the store is busy.
    biometrics_->setEnabled(!busy);

    // Only a null name means unpaired; an empty but non-null name still counts as paired and shows
    // the paired row.
    const bool paired = !store_.syncDesktop().isNull();
    paired_->setVisible(paired);
    pairing_->setVisible(!paired);
    controls::setText(*desktopName_, store_.syncDesktop());
    syncRow_->setEnabled(!syncBusy && !busy);
    // Pairing depends on a typed code and on no sync running; the store's general busy flag does
    // not disable it.
    pair_->setEnabled(!code_->text().isEmpty() && !syncBusy);
    syncSpinner_->setVisible(syncBusy);
    controls::setText(*syncStatus_, shownSyncStatus());
    // Visibility follows the store's raw status, while the text shown comes from shownSyncStatus.
    syncStatus_->setVisible(!store_.syncStatus().isEmpty());

    const QString passphrase = backupPassphrase_->text();
    // Example: the same 16-character passphrase in both fields enables Export; 15 characters, or a
    // confirmation that differs by one character, keeps it disabled.
    export_->setEnabled(!busy && passphrase.size() >= minimumBackupPassphrase &&
                        passphrase == confirmation_->text());

    // status_ is hidden until the export has written something into it.
    status_->setVisible(!status_->text().isEmpty());
    controls::setText(*message_, store_.message());
    // Shown when the store's message is non-null, so an empty but non-null message still shows the
    // label.
    message_->setVisible(!store_.message().isNull());
}

// One collapsible group per conflicting version, in the store's order. Groups are keyed by
// position and id, so that a group the user opened stays open when the list is rebuilt.
void SettingsSheet::rebuildConflicts() {
    // takeAt(0) until it returns null empties the layout. Widgets are hidden at once but deleted
    // later, and each layout item is deleted here.
    while (QLayoutItem* item = conflictGroups_->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater(); // it may hold the button that brought us here
        }
        delete item;
    }
    // A conflict count of zero or less hides the section and leaves no groups behind.
    conflicts_->setVisible(store_.syncConflicts() > 0);
    if (store_.syncConflicts() <= 0) {
        return;
    }
    const std::vector<PasswordEntry> versions = store_.conflictingEntries();
    // Each version's login and time, from the history.
    std::map<std::string, const SyncOperation*> operations;
    const std::shared_ptr<const NormalizedHistory> history = store_.history(); // outlives the views
    if (history) {
        for (const VisibleOperation& shown : history->visibleOperations()) {
            operations[shown.id] = shown.operation;
        }
    }
    // The login of a version is the entryID of the operation that produced it, or the version's
    // own id when the history has no such operation; versions with the same login are compared
    // with each other.
    const auto loginOf = [&operations](const PasswordEntry& version) {
        const auto found = operations.find(version.id);
        return found != operations.end() ? found->second->entryID : version.id;
    };
    // Each version is compared with every other version of its login, so a login with n versions
    // costs n×n comparisons.
    for (std::size_t index = 0; index < versions.size(); ++index) {
        const PasswordEntry& version = versions[index];
        std::vector<const PasswordEntry*> others;
        for (const PasswordEntry& other : versions) {
            if (&other != &version && loginOf(other) == loginOf(version)) {
                others.push_back(&other);
            }
        }
        // Example: the third version with id "abc" gets the key "2/abc". A group reopens only when
        // the same version is at the same position after a rebuild.
        const QString key = QString::number(index) + QLatin1Char('/') + qt(version.id);
        auto* group = new QWidget(conflicts_);
        auto* column = new QVBoxLayout(group);
        column->setContentsMargins(0, 0, 0, 0);
        auto* header = new QToolButton(group);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setCheckable(true);
        // count is checked first because operator[] on a missing id would insert an entry; a
        // missing operation becomes nullptr and the label shows no time.
        controls::setText(
            *header,
            conflictLabel(version, others,
                          operations.count(version.id) ? operations[version.id] : nullptr));
        auto* body = new QWidget(group);
        auto* bodyColumn = new QVBoxLayout(body);
        auto* detail = new EntryDetail(store_, version, nullptr, body);
        // Inside this sheet's own scrolling: as tall as its content, not a second scroller.
        detail->scrollArea()->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        detail->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        detail->scrollArea()->setFocusPolicy(Qt::NoFocus);
        bodyColumn->addWidget(detail);
        auto* keep = controls::button(tr("Keep this version"), body);
        bodyColumn->addWidget(keep, 0, Qt::AlignLeft);
        column->addWidget(header);
        column->addWidget(body);

        // An opened group stays open across rebuilds; every other group starts closed.
        const bool open = expanded_.contains(key);
        header->setChecked(open);
        header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        body->setVisible(open);
        // The toggle keeps the arrow, the body and expanded_ in step, so the next rebuild restores
        // what the user opened.
        connect(header, &QToolButton::toggled, this, [this, header, body, key](bool opened) {
            header->setArrowType(opened ? Qt::DownArrow : Qt::RightArrow);
            body->setVisible(opened);
            opened ? static_cast<void>(expanded_.insert(key))
                   : static_cast<void>(expanded_.remove(key));
        });
        // The lambda holds its own copy of the version, because `versions` is local and is gone
        // once the rebuild returns.
        connect(keep, &QPushButton::clicked, this, [this, version] { choose(version); });
        conflictGroups_->addWidget(group);
    }
}

void SettingsSheet::choose(const PasswordEntry& version) {
    // A second press while a confirmation is shown is ignored; keepConfirmation_ is a QPointer, so
    // it turns null once the box is deleted on close.
    if (keepConfirmation_) {
        return;
    }
    // chosen_ holds the version until the confirmation is answered.
    chosen_ = version;
    const QString keepTitle = tr("Keep this version and discard its conflicting versions?");
    const sheets::Confirmation asked =
        sheets::confirmation(keepTitle, keepTitle, tr("Keep this version"), this);
    keepConfirmation_ = asked.box;
    QPushButton* confirm = asked.confirm;
    // finished fires for every answer. Only the destructive button counts as confirmed, and
    // chosen_ is emptied by the exchange in every case.
    connect(keepConfirmation_, &QMessageBox::finished, this, [this, confirm] {
        const bool confirmed = keepConfirmation_ && keepConfirmation_->clickedButton() == confirm;
        const std::optional<PasswordEntry> version = std::exchange(chosen_, std::nullopt);
        if (!confirmed || !version) {
            return;
        }
        // The store's result for keeping the version is handed to reportingFailure together with
        // the store.
        reportingFailure(&store_, store_.keepSyncVersion(*version));
    });
    // Opened only after the connection is made, as the confirmation helper requires.
    keepConfirmation_->open();
}

void SettingsSheet::switchBiometrics(bool enabled) {
    // The switch shows the store's value; it moves once the store has changed it.
    {
        const QSignalBlocker quiet(biometrics_);
        biometrics_->setChecked(store_.biometrics());
    }
    // The store is asked only when the request differs from its current value.
    if (enabled != store_.biometrics()) {
        store_.setBiometrics(enabled); // finishes on its own; failures land in `message`
    }
}

// The sync outcome, without the call to review conflicts once none is left to review.
QString SettingsSheet::shownSyncStatus() const {
    const QString status = store_.syncStatus();
    const QString complete = QStringLiteral("Sync complete."); // the store's text, not shown
    // Example: with no conflicts left, a status that starts with "Sync complete." followed by a
    // space and more text shows only the translated "Sync complete."; the exact text "Sync
    // complete." with nothing after it is returned unchanged.
    if (store_.syncConflicts() == 0 && status.startsWith(complete + QLatin1Char(' '))) {
        return tr("Sync complete.");
    }
    return status;
}

QString SettingsSheet::conflictLabel(const PasswordEntry& version,
                                     const std::vector<const PasswordEntry*>& others,
                                     const SyncOperation* operation) {
    QString label = qt(version.title) + QStringLiteral(" \u2014 ") + qt(version.username);
    // A missing operation or an unparsable timestamp leaves out the ", saved" part.
    const QString time = operation ? localTime(operation->modifiedAt) : QString();
    const QStringList differing = differences(version, others);
    if (!time.isEmpty()) {
        label += tr(", saved %1").arg(time);
    }
    if (!differing.isEmpty()) {
        // The field names are joined with a translated separator, in the order set by differences.
        label += tr(" (differs in %1)").arg(differing.join(tr(", ")));
    }
    return label;
}

// The passphrase fields are emptied before the store sees the passphrase: a rejected one
// has to be typed again.
void SettingsSheet::startExport() {
    const QString passphrase = backupPassphrase_->text();
    backupPassphrase_->clear();
    confirmation_->clear();
    // The task is started and not awaited; it runs until its first suspension and then continues
    // on its own.
    exportFlow(passphrase);
}

QCoro::Task<> SettingsSheet::exportFlow(QString passphrase) {
    // The QPointer turns null if the sheet is destroyed during either wait, so no member is
    // touched after that.
    QPointer<SettingsSheet> self(this);
    // The passphrase is moved into the store, which checks it and builds the backup bytes.
    QCoro::Task<std::optional<Bytes>> exporting = store_.exportBackup(std::move(passphrase));
    const std::optional<Bytes> backup = co_await std::move(exporting);
    if (!self || !backup) {
        co_return; // closed meanwhile, or the store has written the reason to `message`
    }
    // The panel from panels::savePanel is called with this sheet as parent, the suggested name and
    // the file filter; an empty path means the user cancelled.
    const QString path = panels::savePanel()(this, suggestedBackupName,
                                             tr("Pellmora encrypted backup (*.pellmoravault)"));
    if (!self || path.isEmpty()) {
        co_return; // cancelled: `status` keeps its earlier text
    }
    try {
        // Any std::exception from the write is described in the status line instead of the success
        // sentence.
        VaultFile::writeAtomically(path, *backup);
        controls::setText(*status_, tr("Encrypted backup saved. Keep its passphrase separately."));
    } catch (const std::exception& error) {
        controls::setText(*status_, i18n::describe(error));
    }
    // Needed so status_ becomes visible now that it has text.
    refresh();
}

} // namespace pellmora
