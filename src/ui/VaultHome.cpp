/*
 * Builds and runs the window of an unlocked vault: a toolbar, a message bar, a history warning and
 * a timed notice above a splitter that holds the searchable login list and a stacked detail
 * column. Store signals drive it: entriesChanged rebuilds the search index, refills the list and
 * replaces the detail pane, messageChanged fills the bar, and showImportChanged opens the import
 * sheet. The selection is kept as an id in selected_ rather than as a list row, so refiltering or
 * replacing the logins does not lose it; selectedEntry maps the id back to the store's current
 * entry. Sheets are held through QPointer, so each counts as open only while its widget is alive.
 */
#include "ui/VaultHome.h"

#include "history/SyncDocument.h"
#include "store/QtText.h"
#include "store/VaultStore.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"
#include "ui/EntryDetail.h"
#include "ui/EntryEditor.h"
#include "ui/LoginRowDelegate.h"
#include "ui/OneTimeCodes.h"
#include "ui/Sheets.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pellmora {

VaultHome::VaultHome(VaultStore& store, QWidget* parent)
    : QWidget(parent)
    , store_(store) {
    auto* toolbar = new QToolBar(this);
    toolbar->setAccessibleName(tr("Vault commands"));
    buildToolbar(toolbar);
    QWidget* bar = buildMessageBar();
    notice_ = controls::wrapped(QString(), this);
    notice_->setContentsMargins(8, 4, 8, 4);
    notice_->hide();
    // The timer is single-shot and restarted at each notice, so a second copy extends the showing
    // instead of being hidden by the first timer.
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setSingleShot(true);
    connect(noticeTimer_, &QTimer::timeout, notice_, &QWidget::hide);
    historyWarning_ = controls::wrapped(QString(), this);
    historyWarning_->setContentsMargins(8, 4, 8, 4);
    historyWarning_->hide();
    split_ = new QSplitter(Qt::Horizontal, this);
    split_->addWidget(buildSidebar());
    split_->addWidget(buildDetailColumn());
    // Only the detail column grows with the window; the sidebar keeps its size.
    split_->setStretchFactor(1, 1);
    split_->setSizes({280, 540});
    split_->setChildrenCollapsible(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toolbar);
    column->addWidget(bar);
    column->addWidget(historyWarning_);
    column->addWidget(notice_);
    column->addWidget(split_, 1);

    connect(&store_, &VaultStore::entriesChanged, this, &VaultHome::entriesChanged);
    connect(&store_, &VaultStore::messageChanged, this, &VaultHome::messageChanged);
    connect(&store_, &VaultStore::showImportChanged, this, [this] {
        if (store_.showImport()) {
            openImport();
        }
    });
    // Runs the same path a store change would, so the list, detail and warning start filled; the
    // import check below covers a request made before these connections existed.
    entriesChanged();
    if (store_.showImport()) {
        openImport();
    }
}

void VaultHome::buildToolbar(QWidget* bar) {
    // Precondition: `bar` must be a QToolBar, as the constructor passes; the cast is unchecked.
    auto* toolbar = static_cast<QToolBar*>(bar);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->setMovable(false);
    const auto add = [toolbar](const char* symbol, const QString& text, const QString& id,
                               auto action) {
        QAction* made = toolbar->addAction(appearance::symbol(symbol), text);
        made->setObjectName(id);
        QWidget* button = toolbar->widgetForAction(made);
        button->setAccessibleName(text);
        button->setFocusPolicy(Qt::TabFocus); // reached by Tab like every other command
        // The toolbar is the context object, so the connection ends when the toolbar is destroyed.
        QObject::connect(made, &QAction::triggered, toolbar, action);
    };
    // Add opens the editor on a default-constructed PasswordEntry.
    add("plus", tr("Add login"), QStringLiteral("add"), [this] { openEditor(PasswordEntry()); });
    add("shield-lock", tr("Password health"), QStringLiteral("health"), [this] { openHealth(); });
    add("gear", tr("Settings and sync"), QStringLiteral("settings"), [this] { openSettings(); });
    add("padlock", tr("Lock"), QStringLiteral("lock"), [this] { store_.lock(); });
}

QWidget* VaultHome::buildMessageBar() {
    messageBar_ = new QWidget(this);
    messageBar_->setAccessibleName(tr("Message"));
    auto* row = new QHBoxLayout(messageBar_);
    messageText_ = controls::wrapped(QString(), messageBar_);
    appearance::makeAlarming(*messageText_);
    auto* dismiss = controls::button(tr("Dismiss"), messageBar_);
    row->addWidget(messageText_, 1);
    row->addWidget(dismiss, 0, Qt::AlignTop);
    messageBar_->hide();
    connect(dismiss, &QPushButton::clicked, this, [this] {
        messageBar_->hide();
        // Clearing the store's message makes messageChanged see a null string, which also hides
        // the bar; focus returns to the list so the keyboard user is not left on a hidden button.
        store_.setMessage(QString());
        list_->setFocus();
    });
    return messageBar_;
}

QWidget* VaultHome::buildSidebar() {
    auto* sidebar = new QWidget(this);
    auto* title = controls::label(tr("Personal vault"), sidebar);
    appearance::makeHeading(*title, 1.3, true);
    search_ = controls::field(tr("Search"), sidebar);
    search_->setClearButtonEnabled(true);
    search_->installEventFilter(this); // Escape clears it, Down moves into the list
    list_ = new QListWidget(sidebar);
    list_->setAccessibleName(tr("Personal vault"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    // fillList stores each user name under LoginRowDelegate::usernameRole for this delegate.
    list_->setItemDelegate(new LoginRowDelegate(list_));
    list_->installEventFilter(this); // Enter edits the selected login

    auto* column = new QVBoxLayout(sidebar);
    column->addWidget(title);
    column->addWidget(search_);
    column->addWidget(list_, 1);
    sidebar->setMinimumWidth(220);
    sidebar->setMinimumHeight(160);

    // Every keystroke in the search refilters the list from the index.
    connect(search_, &QLineEdit::textChanged, this, &VaultHome::fillList);
    connect(list_, &QListWidget::currentRowChanged, this, &VaultHome::rowChanged);
    return sidebar;
}

QWidget* VaultHome::buildDetailColumn() {
    detailColumn_ = new QStackedWidget(this);
    placeholder_ = new QWidget(detailColumn_);
    auto* icon = new QLabel(placeholder_);
    icon->setPixmap(appearance::shieldMark(64));
    icon->setAccessibleName(tr("Your personal vault"));
    auto* title = controls::label(tr("Your personal vault"), placeholder_);
    appearance::makeHeading(*title, 1.4, true);
    auto* description =
        controls::wrapped(tr("Select a login or add your first password."), placeholder_);
    description->setAlignment(Qt::AlignHCenter);
    appearance::makeSecondary(*description, 1.0);
    auto* column = new QVBoxLayout(placeholder_);
    column->addStretch();
    for (QWidget* item : {static_cast<QWidget*>(icon), static_cast<QWidget*>(title)}) {
        column->addWidget(item, 0, Qt::AlignHCenter);
    }
    // The full width of the column, so the sentence wraps instead of being cut.
    column->addWidget(description);
    column->addWidget(buildImportInvitation()); // as wide, for its sentence
    column->addStretch();
    detailColumn_->addWidget(placeholder_);
    detailColumn_->setMinimumHeight(160);
    return detailColumn_;
}

QStringList VaultHome::listedIds() const {
    QStringList ids;
    for (int row = 0; row < list_->count(); ++row) {
        // Each row's id is stored under Qt::UserRole by fillList.
        ids.append(list_->item(row)->data(Qt::UserRole).toString());
    }
    return ids;
}

QString VaultHome::shownMessage() const {
    return messageBar_->isVisible() ? messageText_->text() : QString();
}

QString VaultHome::shownNotice() const {
    return notice_->isVisible() ? notice_->text() : QString();
}

QString VaultHome::shownHistoryWarning() const {
    return historyWarning_->isVisible() ? historyWarning_->text() : QString();
}

QList<QWidget*> VaultHome::loginCommandTargets() const {
    return {list_, detailColumn_};
}

void VaultHome::entriesChanged() {
    // The index is rebuilt first because fillList looks up entries by the positions it returns,
    // and those positions must match the new vector.
    index_.rebuild(store_.entries());
    fillList();
    showDetail();
    showHistoryWarning();
    emit selectionChanged();
}

// Past 80% of the history's limit the home says how many changes are left, and why.
QString VaultHome::historyWarning(std::size_t operations) {
    const std::size_t limit = SyncDocument::maximumOperations;
    // This is the integer form of operations / limit < 0.8, with no division or floating point.
    // With a limit of 100, 79 operations give 395 < 400 and no warning; 80 operations give 400, so
    // the warning says 20 changes are left.
    if (operations * 5 < limit * 4) {
        return QString();
    }
    // std::min keeps the unsigned subtraction from wrapping when operations exceed the limit; in
    // that case 0 are left.
    const int left = static_cast<int>(limit - std::min(operations, limit));
    return tr("%n more changes can be saved in this vault. The vault keeps every change in its "
              "history, which holds at most 20,000 changes; once it is full, start a new vault "
              "from an exported backup to keep editing.",
              nullptr, left);
}

void VaultHome::showHistoryWarning() {
    const std::shared_ptr<const NormalizedHistory> history = store_.history();
    // A missing history counts as zero operations, so no warning is shown.
    const QString warning = historyWarning(history ? history->operations().size() : 0);
    controls::setText(*historyWarning_, warning);
    historyWarning_->setVisible(!warning.isEmpty());
}

void VaultHome::showNotice(const QString& notice) {
    controls::setText(*notice_, notice);
    notice_->show();
    // The notice is announced as an alert, so screen readers speak it without the focus moving.
    QAccessibleEvent announced(notice_, QAccessible::Alert);
    QAccessible::updateAccessibility(&announced);
    // The notice lasts as long as VaultStore::clipboardLifetime.
    noticeTimer_->start(std::chrono::milliseconds(VaultStore::clipboardLifetime));
}

void VaultHome::fillList() {
    const std::vector<PasswordEntry>& entries = store_.entries();
    // Refilling must not move `selected`: a login hidden by the search stays in the detail.
    const QSignalBlocker quiet(list_);
    list_->clear();
    // filtered returns positions into entries for the logins that match the search text, in list
    // order.
    for (const std::size_t position : index_.filtered(search_->text())) {
        const PasswordEntry& entry = entries[position];
        auto* row = new QListWidgetItem(qt(entry.title), list_);
        row->setData(Qt::UserRole, qt(entry.id));
        row->setData(LoginRowDelegate::usernameRole, qt(entry.username));
        row->setData(Qt::AccessibleTextRole, qt(entry.title));
        row->setData(Qt::AccessibleDescriptionRole,
                     entry.username.empty() ? tr("No user name") : qt(entry.username));
        // Marks the selected login's row again if it is still listed; because signals are blocked,
        // this does not run rowChanged.
        if (selected_ && *selected_ == row->data(Qt::UserRole).toString()) {
            list_->setCurrentItem(row);
        }
    }
}

void VaultHome::rowChanged(int row) {
    // A negative row means there is no current row; the selection is kept rather than cleared.
    if (row < 0) {
        return;
    }
    selected_ = list_->item(row)->data(Qt::UserRole).toString();
    showDetail();
    emit selectionChanged();
}

// The detail shows the current version of the selected login from all of `entries`, or
// the placeholder when there is none (nothing selected, or the login was deleted).
void VaultHome::showDetail() {
    // The entries are compared by value, so an edit to this login produces a new pane while
    // changes to other logins keep this one.
    const PasswordEntry* found = selectedEntry();
    if (detail_ && found && detail_->entry() == *found) {
        return; // unchanged: keep the pane and its reveal state
    }
    if (detail_) {
        detailColumn_->removeWidget(detail_);
        detail_->hide();
        detail_->deleteLater(); // it may be the sender of what brought us here
    }
    if (!found) {
        detailColumn_->setCurrentWidget(placeholder_);
        return;
    }
    // The entry is copied so that the editor callback captures the version this pane shows.
    const PasswordEntry entry = *found;
    detail_ = new EntryDetail(
        store_, entry, [this, entry] { openEditor(entry); }, detailColumn_);
    connect(detail_, &EntryDetail::copied, this, &VaultHome::showNotice);
    detailColumn_->addWidget(detail_);
    detailColumn_->setCurrentWidget(detail_);
}

const PasswordEntry* VaultHome::selectedEntry() const {
    if (!selected_) {
        return nullptr;
    }
    // A linear scan by id; the returned pointer points into the store's vector and stays valid
    // only until the entries change.
    for (const PasswordEntry& entry : store_.entries()) {
        if (qt(entry.id) == *selected_) {
            return &entry;
        }
    }
    return nullptr;
}

void VaultHome::focusSearch() {
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
}

// The detail pane always shows the selected login, and copies with a notice.
void VaultHome::copySelectedPassword() {
    if (detail_ && selectedEntry()) {
        detail_->copyPassword();
    }
}

void VaultHome::copySelectedUsername() {
    if (detail_ && selectedEntry()) {
        detail_->copyUsername();
    }
}

void VaultHome::copySelectedCode() {
    // copyCode returns false when the login has no code, and the notice then says so.
    if (detail_ && selectedEntry() && !detail_->copyCode()) {
        showNotice(tr("This login has no one-time code."));
    }
}

void VaultHome::editSelected() {
    if (const PasswordEntry* entry = selectedEntry()) {
        openEditor(*entry);
    }
}

void VaultHome::deleteSelected() {
    if (detail_ && selectedEntry()) {
        detail_->confirmDeletion();
    }
}

bool VaultHome::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Any modifier other than the keypad one lets the key through, so Shift+Down or Ctrl+Enter
    // keep their usual meaning.
    if (key->modifiers() & ~Qt::KeypadModifier) {
        return QWidget::eventFilter(watched, event);
    }
    // With an empty search, Escape is not consumed and passes on.
    if (watched == search_ && key->key() == Qt::Key_Escape && !search_->text().isEmpty()) {
        search_->clear();
        return true;
    }
    if (watched == search_ && key->key() == Qt::Key_Down && list_->count() > 0) {
        // Down with no current row selects the first one, so the list never gets focus with
        // nothing selected.
        if (list_->currentRow() < 0) {
            list_->setCurrentRow(0);
        }
        list_->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (watched == list_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        selectedEntry()) {
        editSelected();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A narrow window puts the detail below the list, so the window still works at 640
// pixels (half of a 1366-pixel laptop screen).
void VaultHome::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const Qt::Orientation wanted = width() < sideBySideWidth ? Qt::Vertical : Qt::Horizontal;
    // Sizes are reset only when the orientation flips, so a divider the user dragged stays put
    // through other resizes. For example, turning vertical at a height of 500 gives 200 and 300;
    // turning horizontal at a width of 1000 gives 280 and 720.
    if (split_->orientation() != wanted) {
        split_->setOrientation(wanted);
        split_->setSizes(wanted == Qt::Vertical ? QList<int>{height() * 2 / 5, height() * 3 / 5}
                                                : QList<int>{280, width() - 280});
    }
}

bool VaultHome::sheetOpen() const {
    return editor_ || settings_ || import_ || health_ || plainExport_;
}

// Failures of what was started here (the biometric offer, a file opened with the
// application, a deletion) show at once in the bar; the sheets show their own.
void VaultHome::messageChanged() {
    const QString message = store_.message();
    // A null message means the store has none, so the bar hides.
    if (message.isNull()) {
        messageBar_->hide();
        return;
    }
    // While a sheet is open the sheet shows the failure itself, so a hidden bar stays hidden; a
    // bar that is already visible is still updated.
    if (sheetOpen() && messageBar_->isHidden()) {
        return;
    }
    controls::setText(*messageText_, message);
    messageBar_->show();
    QAccessibleEvent alert(messageText_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void VaultHome::openEditor(const PasswordEntry& entry) {
    // Only one editor is open at a time; a second request is ignored, not queued.
    if (editor_) {
        return;
    }
    editor_ = new EntryEditor(store_, entry, this);
    sheets::open(*editor_);
}

// Each sheet is built anew at every opening, so its fields start empty.
void VaultHome::openSettings() {
    // Settings are refused while the settings or import sheet is open.
    if (settings_ || import_) {
        return;
    }
    settings_ = new SettingsSheet(store_, this);
    connect(settings_, &SettingsSheet::plainTextExportRequested, this,
            &VaultHome::openPlainTextExport);
    sheets::open(*settings_);
}

void VaultHome::openHealth() {
    // Refused while any sheet is open.
    if (sheetOpen()) {
        return;
    }
    health_ = new PasswordHealthSheet(store_, this);
    connect(health_, &PasswordHealthSheet::chosen, this, [this](const QString& id) {
        // The selection is set by id directly; fillList marks the row if the search shows it, and
        // showDetail shows the login even when the search does not.
        selected_ = id;
        fillList();
        showDetail();
        emit selectionChanged();
        list_->setFocus(Qt::OtherFocusReason);
    });
    sheets::open(*health_);
}

void VaultHome::openImport() {
    // An open import sheet is brought forward instead of being built twice.
    if (import_) {
        import_->raise();
        return;
    }
    import_ = new ImportSheet(store_, this);
    sheets::open(*import_);
}

void VaultHome::importFromAnotherApp() {
    store_.setShowImport(true); // opens the sheet through the store's request, as settings do
    // If the request did not produce a sheet, the start step is skipped.
    if (import_) {
        import_->startAtAnotherAppsExport();
    }
}

// An empty vault's home invites the user to bring the logins another app holds; it goes
// once the vault holds a login.
QWidget* VaultHome::buildImportInvitation() {
    importInvitation_ = new QWidget(placeholder_);
    auto* text = controls::wrapped(
        tr("Bring your passwords from Chrome, Firefox, KeePassXC or Bitwarden"), importInvitation_);
    text->setAlignment(Qt::AlignHCenter);
    auto* button = controls::button(tr("Import from another app…"), importInvitation_);
    auto* column = new QVBoxLayout(importInvitation_);
    // The text takes the column's width, so that it wraps to the lines it needs there.
    column->addWidget(text);
    column->addWidget(button, 0, Qt::AlignHCenter);
    connect(button, &QPushButton::clicked, this, &VaultHome::importFromAnotherApp);
    const auto show = [this] {
        // The invitation is visible exactly while the store holds no logins.
        importInvitation_->setVisible(store_.entries().empty());
    };
    // The invitation is the context object, so this connection ends when it is destroyed.
    connect(&store_, &VaultStore::entriesChanged, importInvitation_, show);
    // Sets the first state before any entriesChanged signal arrives.
    show();
    return importInvitation_;
}

void VaultHome::openPlainTextExport() {
    if (plainExport_) {
        plainExport_->raise();
        return;
    }
    plainExport_ = new PlainTextExportDialog(store_, this);
    sheets::open(*plainExport_);
}

} // namespace pellmora
