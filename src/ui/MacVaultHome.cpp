/*
 * Builds the unlocked-vault view: a toolbar above a splitter with the login sidebar on the left
 * and a stacked detail column on the right. The store's entries reach the list through LoginIndex:
 * entriesChanged rebuilds the index, fillList lists the positions that match the search text, and
 * showDetail looks up the selected id in the store's entries. selected_ holds the chosen login's
 * id across refills and searches, and only rowChanged sets it. The editor, settings and import
 * sheets are window-modal and deleted on close, and they are tracked by guarded pointers so each
 * is open at most once.
 */
#include "ui/MacVaultHome.h"

#include "store/VaultStore.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"
#include "ui/LoginRowDelegate.h"
#include "ui/MacEntryDetail.h"
#include "ui/MacEntryEditor.h"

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

MacVaultHome::MacVaultHome(VaultStore& store, QWidget* parent)
    : QWidget(parent)
    , store_(store) {
    auto* toolbar = new QToolBar(this);
    buildToolbar(toolbar);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(buildSidebar());
    split->addWidget(buildDetailColumn());
    // The detail side takes all extra width; the sidebar starts at 280 pixels, and neither side
    // can be collapsed away.
    split->setStretchFactor(1, 1);
    split->setSizes({280, 540});
    split->setChildrenCollapsible(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toolbar);
    column->addWidget(split, 1);

    connect(&store_, &VaultStore::entriesChanged, this, &MacVaultHome::entriesChanged);
    // The import sheet opens only on the store's request; the check after construction covers a
    // request already pending when this view is built.
    connect(&store_, &VaultStore::showImportChanged, this, [this] {
        if (store_.showImport()) {
            openImport();
        }
    });
    // Fills the list and the detail from the store's current entries before any signal arrives.
    entriesChanged();
    if (store_.showImport()) {
        openImport();
    }
}

void MacVaultHome::buildToolbar(QWidget* bar) {
    auto* toolbar = static_cast<QToolBar*>(bar);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->setMovable(false);
    // Each action gets its text as object name and as the accessible name of its tool button; the
    // toolbar is the connection's context, so the handler goes away with it.
    const auto add = [toolbar](const char* symbol, const QString& text, auto action) {
        QAction* made = toolbar->addAction(appearance::symbol(symbol), text);
        made->setObjectName(text);
        toolbar->widgetForAction(made)->setAccessibleName(text);
        QObject::connect(made, &QAction::triggered, toolbar, action);
    };
    // Add login opens the editor on a default-constructed entry.
    add("plus", QStringLiteral("Add login"), [this] { openEditor(PasswordEntry()); });
    add("gear", QStringLiteral("Settings and sync"), [this] { openSettings(); });
    add("padlock", QStringLiteral("Lock"), [this] { store_.lock(); });
}

QWidget* MacVaultHome::buildSidebar() {
    auto* sidebar = new QWidget(this);
    auto* title = controls::label(QStringLiteral("Personal vault"), sidebar);
    appearance::makeHeading(*title, 1.3, true);
    search_ = controls::field(QStringLiteral("Search"), sidebar);
    search_->setClearButtonEnabled(true);
    list_ = new QListWidget(sidebar);
    list_->setAccessibleName(QStringLiteral("Personal vault"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    // fillList stores each user name under LoginRowDelegate::usernameRole for this delegate.
    list_->setItemDelegate(new LoginRowDelegate(list_));

    auto* column = new QVBoxLayout(sidebar);
    column->addWidget(title);
    column->addWidget(search_);
    column->addWidget(list_, 1);
    sidebar->setMinimumWidth(220);

    // Each keystroke in the search refills the list; a change of current row selects a login.
    connect(search_, &QLineEdit::textChanged, this, &MacVaultHome::fillList);
    connect(list_, &QListWidget::currentRowChanged, this, &MacVaultHome::rowChanged);
    return sidebar;
}

QWidget* MacVaultHome::buildDetailColumn() {
    detailColumn_ = new QStackedWidget(this);
    placeholder_ = new QWidget(detailColumn_);
    auto* icon = new QLabel(placeholder_);
    icon->setPixmap(appearance::shieldMark(64));
    icon->setAccessibleName(QStringLiteral("Your personal vault"));
    auto* title = controls::label(QStringLiteral("Your personal vault"), placeholder_);
    appearance::makeHeading(*title, 1.4, true);
    auto* description =
        controls::label(QStringLiteral("Select a login or add your first password."), placeholder_);
    appearance::makeSecondary(*description, 1.0);
    auto* column = new QVBoxLayout(placeholder_);
    column->addStretch();
    for (QWidget* item : {static_cast<QWidget*>(icon), static_cast<QWidget*>(title),
                          static_cast<QWidget*>(description)}) {
        column->addWidget(item, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    detailColumn_->addWidget(placeholder_);
    return detailColumn_;
}

QStringList MacVaultHome::listedIds() const {
    QStringList ids;
    for (int row = 0; row < list_->count(); ++row) {
        // Each row carries the login's id under Qt::UserRole, and selection and lookup go by that
        // id, never by row number.
        ids.append(list_->item(row)->data(Qt::UserRole).toString());
    }
    return ids;
}

void MacVaultHome::entriesChanged() {
    // The index is rebuilt first, since fillList takes positions from it into store_.entries().
    index_.rebuild(store_.entries());
    fillList();
    showDetail();
}

void MacVaultHome::fillList() {
    const std::vector<PasswordEntry>& entries = store_.entries();
    // Refilling must not move `selected`: a login hidden by the search stays in the detail.
    const QSignalBlocker quiet(list_);
    list_->clear();
    // filtered yields positions into the same entries vector the index was rebuilt from, which is
    // why entries[position] can be read directly.
    for (const std::size_t position : index_.filtered(search_->text())) {
        const PasswordEntry& entry = entries[position];
        auto* row = new QListWidgetItem(qt(entry.title), list_);
        row->setData(Qt::UserRole, qt(entry.id));
        row->setData(LoginRowDelegate::usernameRole, qt(entry.username));
        row->setData(Qt::AccessibleTextRole, qt(entry.title));
        row->setData(Qt::AccessibleDescriptionRole, qt(entry.username));
        // The selected login becomes current again if it is still listed; if the search hides it,
        // no row is current and the detail keeps showing it.
        if (selected_ && *selected_ == row->data(Qt::UserRole).toString()) {
            list_->setCurrentItem(row);
        }
    }
}

void MacVaultHome::rowChanged(int row) {
    // A row of -1 means there is no current item; the selection is kept rather than cleared.
    if (row < 0) {
        return;
    }
    selected_ = list_->item(row)->data(Qt::UserRole).toString();
    showDetail();
}

// The detail shows the current version of the selected login from all of `entries`, or
// the placeholder when there is none (nothing selected, or the login was deleted).
void MacVaultHome::showDetail() {
    const std::vector<PasswordEntry>& entries = store_.entries();
    // Lookup is by id across all entries, not only the listed ones.
    const auto found = std::find_if(entries.begin(), entries.end(), [this](const auto& entry) {
        return selected_ && qt(entry.id) == *selected_;
    });
    if (detail_ && found != entries.end() && detail_->entry() == *found) {
        return; // unchanged: keep the pane and its reveal state
    }
    if (detail_) {
        detailColumn_->removeWidget(detail_);
        detail_->hide();
        detail_->deleteLater(); // it may be the sender of what brought us here
    }
    if (found == entries.end()) {
        detailColumn_->setCurrentWidget(placeholder_);
        return;
    }
    // The entry is copied, so the edit callback holds its own copy that later changes to the
    // store's vector cannot touch.
    const PasswordEntry entry = *found;
    detail_ = new MacEntryDetail(
        store_, entry, [this, entry] { openEditor(entry); }, detailColumn_);
    detailColumn_->addWidget(detail_);
    detailColumn_->setCurrentWidget(detail_);
}

void MacVaultHome::openEditor(const PasswordEntry& entry) {
    // Only one editor at a time; the guarded pointer turns null when the editor closes and deletes
    // itself.
    if (editor_) {
        return;
    }
    editor_ = new MacEntryEditor(store_, entry, this);
    editor_->setAttribute(Qt::WA_DeleteOnClose);
    editor_->setWindowModality(Qt::WindowModal);
    editor_->open();
}

// Each sheet is built anew at every opening, so its fields start empty.
void MacVaultHome::openSettings() {
    // Settings does not open while either the settings or the import sheet is open.
    if (settings_ || import_) {
        return;
    }
    settings_ = new MacSettings(store_, this);
    settings_->setAttribute(Qt::WA_DeleteOnClose);
    settings_->setWindowModality(Qt::WindowModal);
    settings_->open();
}

void MacVaultHome::openImport() {
    // A second import request raises the open sheet instead of building another.
    if (import_) {
        import_->raise();
        return;
    }
    import_ = new MacImport(store_, this);
    import_->setAttribute(Qt::WA_DeleteOnClose);
    import_->setWindowModality(Qt::WindowModal);
    import_->open();
}

} // namespace pellmora
