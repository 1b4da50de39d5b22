#pragma once

#include "records/PasswordEntry.h"
#include "ui/ChosenExport.h"

#include <QDialog>
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QProgressBar;
class QScrollArea;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace pellmora {

class VaultStore;

// The import sheet. Desktop backups: choose one, type its passphrase, preview what an
// import would add, and import. Other apps' plain-text exports: choose one, read off the
// window's thread (the user names the app when the file does not say), preview what an
// import would add and which rows are left out, import, then delete the plain-text file.
// The pending backup belongs to the store and outlives the sheet; the previews, the chosen
// export and the status line start empty at every opening. Closing the sheet in any way
// tells the store it is no longer shown.
class ImportSheet final : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize sheetSize{600, 500};
    static constexpr std::size_t listedTitles = 10;

    explicit ImportSheet(VaultStore& store, QWidget* parent = nullptr);

    // Opens the chooser for another app's export as soon as the sheet is shown: the way in
    // from the home's "Import from another app…".
    void startAtAnotherAppsExport();

    const std::optional<std::vector<PasswordEntry>>& preview() const { return preview_; }
    // The sheet's own status line: results and the sentences of its failures.
    QString status() const;
    // The question before an imported export is deleted, while it is shown.
    QMessageBox* erasureConfirmation() const { return erasure_; }

protected:
    void done(int result) override;

private:
    void buildBackupSection(QWidget* form, QVBoxLayout* column);
    void buildStatusLines(QWidget* form, QVBoxLayout* column);
    QPushButton* buildFrame(QWidget* form);
    void buildExportSection(QWidget* form, QVBoxLayout* column);
    void buildPreview(QWidget* form, QVBoxLayout* column);
    void choose();
    void startPreview();
    QCoro::Task<> chooseFlow(QString path);
    QCoro::Task<> previewFlow(QString passphrase);
    void importPasswords();
    QCoro::Task<> importBackup();
    void chooseExport();
    QCoro::Task<> readExportFlow(QString path);
    QCoro::Task<> readAsFlow(int candidate);
    QCoro::Task<> importExport();
    void confirmErasure();
    QCoro::Task<> eraseFlow();
    const std::vector<PasswordEntry>* previewed() const;
    void refresh();
    void showPreview();
    void showExport();
    void showSkippedRows();
    void revealPreview();
    void setWorking(bool working);
    void setStatus(const QString& text);
    void setFailure(const QString& sentence);
    QString erasureNotice() const;
    QString stillInExportSentence() const;

    VaultStore& store_;
    std::optional<std::vector<PasswordEntry>> preview_;
    std::optional<ChosenExport> export_;
    QString erasablePath_;          // an imported export not deleted yet
    std::size_t stillInExport_ = 0; // rows of that export the import left out
    bool working_ = false; // the sheet's own background work: reading or deleting an export
    QPointer<QMessageBox> erasure_;

    QPushButton* chooseButton_ = nullptr;
    QWidget* pending_ = nullptr; // the file's name, the warning, the passphrase, "Preview import"
    QLabel* filename_ = nullptr;
    QLabel* companyWarning_ = nullptr;
    QLineEdit* passphrase_ = nullptr;
    QPushButton* previewButton_ = nullptr;
    QPushButton* chooseExportButton_ = nullptr;
    QLabel* exportName_ = nullptr;
    QWidget* appChoice_ = nullptr; // shown when the file does not say which app wrote it
    QComboBox* apps_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* previewPart_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* kept_ = nullptr; // what the export's logins keep in their notes, by kind
    QLabel* titles_ = nullptr;
    QLabel* skippedHeading_ = nullptr;
    QListWidget* skippedRows_ = nullptr;
    QLabel* refusal_ = nullptr;
    QWidget* erasePart_ = nullptr;
    QLabel* eraseNotice_ = nullptr;
    QProgressBar* spinner_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace pellmora
