#pragma once

#include "ui/LoginIndex.h"
#include "ui/MacEntryDetail.h"
#include "ui/MacEntryEditor.h"
#include "ui/MacImport.h"
#include "ui/MacSettings.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QAction;
class QLineEdit;
class QListWidget;
class QStackedWidget;

namespace pellmora {

class VaultStore;

// What fills the window while the vault is unlocked: the searchable, sorted login list
// beside the detail of the selected login, the toolbar commands, and the sheets. It is
// built at each unlock and discarded at each lock, so its search, selection and sheets
// never outlive the session they belong to.
class MacVaultHome final : public QWidget {
    Q_OBJECT
public:
    explicit MacVaultHome(VaultStore& store, QWidget* parent = nullptr);

    // Ids of the listed logins, in list order.
    QStringList listedIds() const;
    const std::optional<QString>& selected() const { return selected_; }
    MacEntryDetail* detail() const { return detail_; }
    MacEntryEditor* editor() const { return editor_; }

    // Opens the editor sheet on a copy of `entry`.
    void openEditor(const PasswordEntry& entry);
    // Opens the settings and sync sheet.
    void openSettings();
    // Opens the backup import sheet; the store asks for it through `showImport`.
    void openImport();
    MacSettings* settings() const { return settings_; }
    MacImport* importSheet() const { return import_; }

private:
    void buildToolbar(QWidget* bar);
    QWidget* buildSidebar();
    QWidget* buildDetailColumn();
    void entriesChanged();
    void fillList();
    void rowChanged(int row);
    void showDetail();

    VaultStore& store_;
    LoginIndex index_;
    std::optional<QString> selected_;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QStackedWidget* detailColumn_ = nullptr;
    QWidget* placeholder_ = nullptr;
    QPointer<MacEntryDetail> detail_;
    QPointer<MacEntryEditor> editor_; // present while `editing`
    QPointer<MacSettings> settings_;
    QPointer<MacImport> import_;
};

} // namespace pellmora
