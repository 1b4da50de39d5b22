#pragma once

#include "ui/EntryDetail.h"
#include "ui/EntryEditor.h"
#include "ui/ImportSheet.h"
#include "ui/LoginIndex.h"
#include "ui/PasswordHealthSheet.h"
#include "ui/PlainTextExportDialog.h"
#include "ui/SettingsSheet.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QStackedWidget;
class QTimer;

namespace pellmora {

class VaultStore;

// What fills the window while the vault is unlocked: the searchable, sorted login list
// beside the detail of the selected login (below it when the window is narrow), the
// toolbar commands, a message bar for failures of what was started here, and the sheets.
// It is built at each unlock and discarded at each lock, so its search, selection and
// sheets never outlive the session they belong to.
class VaultHome final : public QWidget {
    Q_OBJECT
public:
    // Narrower than this, the detail goes below the list.
    static constexpr int sideBySideWidth = 760;

    explicit VaultHome(VaultStore& store, QWidget* parent = nullptr);

    // Ids of the listed logins, in list order.
    QStringList listedIds() const;
    const std::optional<QString>& selected() const { return selected_; }
    EntryDetail* detail() const { return detail_; }
    EntryEditor* editor() const { return editor_; }
    QListWidget* list() const { return list_; }
    QLineEdit* search() const { return search_; }
    QSplitter* split() const { return split_; }
    // The message bar's text while it is shown; empty otherwise.
    QString shownMessage() const;
    // The notice after a copy while it is shown; empty otherwise.
    QString shownNotice() const;
    // The warning that the history is filling up while it is shown; empty otherwise.
    QString shownHistoryWarning() const;
    // The warning for `operations` operations in the history; empty below 80% of the limit.
    static QString historyWarning(std::size_t operations);
    // Where the login commands (copy, edit) apply: the list and the detail column.
    QList<QWidget*> loginCommandTargets() const;

    // Opens the editor sheet on a copy of `entry`.
    void openEditor(const PasswordEntry& entry);
    // Opens the settings and sync sheet.
    void openSettings();
    // Opens the backup import sheet; the store asks for it through `showImport`.
    void openImport();
    // The import sheet, straight at choosing a file another app exported.
    void importFromAnotherApp();
    // The dialog that writes the vault's logins as a plain-text file other apps import.
    void openPlainTextExport();
    PlainTextExportDialog* plainTextExport() const { return plainExport_; }
    SettingsSheet* settings() const { return settings_; }
    ImportSheet* importSheet() const { return import_; }

    // The commands of the selected login (the Edit menu's, and the list's keys).
    const PasswordEntry* selectedEntry() const;
    void focusSearch();
    void copySelectedPassword();
    void copySelectedUsername();
    void copySelectedCode();
    void editSelected();
    void deleteSelected();
    // Opens the password health view.
    void openHealth();
    PasswordHealthSheet* healthSheet() const { return health_; }

signals:
    // The selection or the logins changed: what the login commands apply to.
    void selectionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar(QWidget* bar);
    QWidget* buildSidebar();
    QWidget* buildDetailColumn();
    QWidget* buildMessageBar();
    QWidget* buildImportInvitation();
    void entriesChanged();
    void fillList();
    void rowChanged(int row);
    void showDetail();
    void messageChanged();
    void showNotice(const QString& notice);
    void showHistoryWarning();
    bool sheetOpen() const;

    VaultStore& store_;
    LoginIndex index_;
    std::optional<QString> selected_;
    QSplitter* split_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QStackedWidget* detailColumn_ = nullptr;
    QWidget* placeholder_ = nullptr;
    QWidget* importInvitation_ = nullptr; // shown while the vault is empty
    QWidget* messageBar_ = nullptr;
    QLabel* messageText_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* historyWarning_ = nullptr;
    QTimer* noticeTimer_ = nullptr;
    QPointer<EntryDetail> detail_;
    QPointer<EntryEditor> editor_; // present while `editing`
    QPointer<SettingsSheet> settings_;
    QPointer<ImportSheet> import_;
    QPointer<PasswordHealthSheet> health_;
    QPointer<PlainTextExportDialog> plainExport_;
};

} // namespace pellmora
