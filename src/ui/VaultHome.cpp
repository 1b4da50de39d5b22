#include "ui/VaultHome.h"

#include "store/VaultStore.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"
#include "ui/EntryDetail.h"
#include "ui/EntryEditor.h"
#include "ui/LoginRowDelegate.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pellmora {

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

VaultHome::VaultHome(VaultStore& store, QWidget* parent)
    : QWidget(parent)
    , store_(store) {
    auto* toolbar = new QToolBar(this);
    toolbar->setAccessibleName(tr("Vault commands"));
    buildToolbar(toolbar);
    QWidget* bar = buildMessageBar();
    split_ = new QSplitter(Qt::Horizontal, this);
    split_->addWidget(buildSidebar());
    split_->addWidget(buildDetailColumn());
    split_->setStretchFactor(1, 1);
    split_->setSizes({280, 540});
    split_->setChildrenCollapsible(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toolbar);
    column->addWidget(bar);
    column->addWidget(split_, 1);

    connect(&store_, &VaultStore::entriesChanged, this, &VaultHome::entriesChanged);
    connect(&store_, &VaultStore::messageChanged, this, &VaultHome::messageChanged);
    connect(&store_, &VaultStore::showImportChanged, this, [this] {
        if (store_.showImport()) {
            openImport();
        }
    });
    entriesChanged();
    if (store_.showImport()) {
        openImport();
    }
}

void VaultHome::buildToolbar(QWidget* bar) {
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
        QObject::connect(made, &QAction::triggered, toolbar, action);
    };
    add("plus", tr("Add login"), QStringLiteral("add"), [this] { openEditor(PasswordEntry()); });
    add("gear", tr("Settings and sync"), QStringLiteral("settings"), [this] { openSettings(); });
    add("padlock", tr("Lock"), QStringLiteral("lock"), [this] { store_.lock(); });
}

QWidget* VaultHome::buildMessageBar() {
    messageBar_ = new QWidget(this);
    messageBar_->setAccessibleName(tr("Message"));
    auto* row = new QHBoxLayout(messageBar_);
    messageText_ = controls::label(QString(), messageBar_);
    messageText_->setWordWrap(true);
    appearance::makeAlarming(*messageText_);
    auto* dismiss = controls::button(tr("Dismiss"), messageBar_);
    row->addWidget(messageText_, 1);
    row->addWidget(dismiss, 0, Qt::AlignTop);
    messageBar_->hide();
    connect(dismiss, &QPushButton::clicked, this, [this] {
        messageBar_->hide();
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
    search_->installEventFilter(this); // Escape clears it
    list_ = new QListWidget(sidebar);
    list_->setAccessibleName(tr("Personal vault"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    list_->setItemDelegate(new LoginRowDelegate(list_));

    auto* column = new QVBoxLayout(sidebar);
    column->addWidget(title);
    column->addWidget(search_);
    column->addWidget(list_, 1);
    sidebar->setMinimumWidth(220);
    sidebar->setMinimumHeight(160);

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
        controls::label(tr("Select a login or add your first password."), placeholder_);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignHCenter);
    appearance::makeSecondary(*description, 1.0);
    auto* column = new QVBoxLayout(placeholder_);
    column->addStretch();
    for (QWidget* item : {static_cast<QWidget*>(icon), static_cast<QWidget*>(title),
                          static_cast<QWidget*>(description)}) {
        column->addWidget(item, 0, Qt::AlignHCenter);
    }
    column->addWidget(buildImportInvitation(), 0, Qt::AlignHCenter);
    column->addStretch();
    detailColumn_->addWidget(placeholder_);
    detailColumn_->setMinimumHeight(160);
    return detailColumn_;
}

QStringList VaultHome::listedIds() const {
    QStringList ids;
    for (int row = 0; row < list_->count(); ++row) {
        ids.append(list_->item(row)->data(Qt::UserRole).toString());
    }
    return ids;
}

QString VaultHome::shownMessage() const {
    return messageBar_->isVisible() ? messageText_->text() : QString();
}

void VaultHome::entriesChanged() {
    index_.rebuild(store_.entries());
    fillList();
    showDetail();
    emit selectionChanged();
}

void VaultHome::fillList() {
    const std::vector<PasswordEntry>& entries = store_.entries();
    // Refilling must not move `selected`: a login hidden by the search stays in the detail.
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const std::size_t position : index_.filtered(search_->text())) {
        const PasswordEntry& entry = entries[position];
        auto* row = new QListWidgetItem(qt(entry.title), list_);
        row->setData(Qt::UserRole, qt(entry.id));
        row->setData(LoginRowDelegate::usernameRole, qt(entry.username));
        row->setData(Qt::AccessibleTextRole, qt(entry.title));
        row->setData(Qt::AccessibleDescriptionRole,
                     entry.username.empty() ? tr("No user name") : qt(entry.username));
        if (selected_ && *selected_ == row->data(Qt::UserRole).toString()) {
            list_->setCurrentItem(row);
        }
    }
}

void VaultHome::rowChanged(int row) {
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
    const PasswordEntry entry = *found;
    detail_ = new EntryDetail(
        store_, entry, [this, entry] { openEditor(entry); }, detailColumn_);
    detailColumn_->addWidget(detail_);
    detailColumn_->setCurrentWidget(detail_);
}

const PasswordEntry* VaultHome::selectedEntry() const {
    if (!selected_) {
        return nullptr;
    }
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

void VaultHome::copySelectedPassword() {
    if (const PasswordEntry* entry = selectedEntry()) {
        store_.copy(qt(entry->password));
    }
}

void VaultHome::copySelectedUsername() {
    if (const PasswordEntry* entry = selectedEntry()) {
        store_.copy(qt(entry->username));
    }
}

void VaultHome::deleteSelected() {
    if (detail_ && selectedEntry()) {
        detail_->confirmDeletion();
    }
}

bool VaultHome::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !search_->text().isEmpty()) {
        search_->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A narrow window puts the detail below the list, so the window still works at 640
// pixels (half of a 1366-pixel laptop screen).
void VaultHome::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const Qt::Orientation wanted = width() < sideBySideWidth ? Qt::Vertical : Qt::Horizontal;
    if (split_->orientation() != wanted) {
        split_->setOrientation(wanted);
        split_->setSizes(wanted == Qt::Vertical ? QList<int>{height() * 2 / 5, height() * 3 / 5}
                                                : QList<int>{280, width() - 280});
    }
}

bool VaultHome::sheetOpen() const {
    return editor_ || settings_ || import_ || plainExport_;
}

// Failures of what was started here (the biometric offer, a file opened with the
// application, a deletion) show at once in the bar; the sheets show their own.
void VaultHome::messageChanged() {
    const QString message = store_.message();
    if (message.isNull()) {
        messageBar_->hide();
        return;
    }
    if (sheetOpen() && messageBar_->isHidden()) {
        return;
    }
    controls::setText(*messageText_, message);
    messageBar_->show();
    QAccessibleEvent alert(messageText_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void VaultHome::openEditor(const PasswordEntry& entry) {
    if (editor_) {
        return;
    }
    editor_ = new EntryEditor(store_, entry, this);
    editor_->setAttribute(Qt::WA_DeleteOnClose);
    editor_->setWindowModality(Qt::WindowModal);
    editor_->open();
}

// Each sheet is built anew at every opening, so its fields start empty.
void VaultHome::openSettings() {
    if (settings_ || import_) {
        return;
    }
    settings_ = new SettingsSheet(store_, this);
    connect(settings_, &SettingsSheet::plainTextExportRequested, this,
            &VaultHome::openPlainTextExport);
    settings_->setAttribute(Qt::WA_DeleteOnClose);
    settings_->setWindowModality(Qt::WindowModal);
    settings_->open();
}

void VaultHome::openImport() {
    if (import_) {
        import_->raise();
        return;
    }
    import_ = new ImportSheet(store_, this);
    import_->setAttribute(Qt::WA_DeleteOnClose);
    import_->setWindowModality(Qt::WindowModal);
    import_->open();
}

void VaultHome::importFromAnotherApp() {
    store_.setShowImport(true); // opens the sheet through the store's request, as settings do
    if (import_) {
        import_->startAtAnotherAppsExport();
    }
}

// An empty vault's home invites the user to bring the logins another app holds; it goes
// once the vault holds a login.
QWidget* VaultHome::buildImportInvitation() {
    importInvitation_ = new QWidget(placeholder_);
    auto* text = controls::label(
        tr("Bring your passwords from Chrome, Firefox, KeePassXC or Bitwarden"), importInvitation_);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    auto* button = controls::button(tr("Import from another app…"), importInvitation_);
    auto* column = new QVBoxLayout(importInvitation_);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addWidget(button, 0, Qt::AlignHCenter);
    connect(button, &QPushButton::clicked, this, &VaultHome::importFromAnotherApp);
    const auto show = [this] {
        importInvitation_->setVisible(store_.entries().empty());
    };
    connect(&store_, &VaultStore::entriesChanged, importInvitation_, show);
    show();
    return importInvitation_;
}

void VaultHome::openPlainTextExport() {
    if (plainExport_) {
        plainExport_->raise();
        return;
    }
    plainExport_ = new PlainTextExportDialog(store_, this);
    plainExport_->setAttribute(Qt::WA_DeleteOnClose);
    plainExport_->setWindowModality(Qt::WindowModal);
    plainExport_->open();
}

} // namespace pellmora
