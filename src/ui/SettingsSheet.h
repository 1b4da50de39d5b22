#pragma once

#include "history/SyncOperation.h"
#include "records/PasswordEntry.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <optional>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace pellmora {

class VaultStore;

// The settings and sync sheet: biometric unlock, pairing and syncing with the desktop,
// the review of conflicting versions, encrypted backups and the product information.
// Every action is a store operation; the sheet adds the keep confirmation, the save panel
// of the export and its own status line. Its fields start empty at every opening.
class SettingsSheet final : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize sheetSize{650, 700};
    static const QString suggestedBackupName;

    explicit SettingsSheet(VaultStore& store, QWidget* parent = nullptr);

    // The keep confirmation while it is shown (while a version is chosen).
    QMessageBox* keepConfirmation() const { return keepConfirmation_; }
    const std::optional<PasswordEntry>& chosen() const { return chosen_; }

signals:
    // "Export as plain text…": the sheet has closed, and the home opens that dialog.
    void plainTextExportRequested();

private:
    QWidget* buildSecurity();
    QWidget* buildSync();
    QWidget* buildBackups();
    QWidget* buildAbout();
    void refresh();
    void rebuildConflicts();
    void choose(const PasswordEntry& version);
    void startExport();
    QCoro::Task<> exportFlow(QString passphrase);
    void switchBiometrics(bool enabled);
    QString shownSyncStatus() const;
    // "Title — user name, saved 2025-03-14 09:26:53 (differs in password)".
    static QString conflictLabel(const PasswordEntry& version,
                                 const std::vector<const PasswordEntry*>& others,
                                 const SyncOperation* operation);

    VaultStore& store_;
    std::optional<PasswordEntry> chosen_;
    QCheckBox* biometrics_ = nullptr;
    QWidget* paired_ = nullptr; // the desktop's name and the two sync buttons
    QLabel* desktopName_ = nullptr;
    QWidget* syncRow_ = nullptr;
    QWidget* pairing_ = nullptr; // the code field, "Pair desktop" and its hint
    QLineEdit* code_ = nullptr;
    QPushButton* pair_ = nullptr;
    QProgressBar* syncSpinner_ = nullptr;
    QLabel* syncStatus_ = nullptr;
    QWidget* conflicts_ = nullptr;
    QVBoxLayout* conflictGroups_ = nullptr;
    QLineEdit* backupPassphrase_ = nullptr;
    QLineEdit* confirmation_ = nullptr;
    QPushButton* export_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* message_ = nullptr;
    QPointer<QMessageBox> keepConfirmation_;
    QSet<QString> expanded_; // groups the user opened, by their key
};

} // namespace pellmora
