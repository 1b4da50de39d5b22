#pragma once

#include "records/PasswordEntry.h"

#include <QDialog>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace pellmora {

class VaultStore;

// The backup import sheet: choose a desktop backup, type its passphrase, preview what an
// import would add, and import. The pending backup belongs to the store and outlives the
// sheet; the preview and the status line start empty at every opening. Closing the sheet
// in any way tells the store it is no longer shown.
class MacImport final : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize sheetSize{600, 500};
    static constexpr std::size_t listedTitles = 10;

    explicit MacImport(VaultStore& store, QWidget* parent = nullptr);

    const std::optional<std::vector<PasswordEntry>>& preview() const { return preview_; }

protected:
    void done(int result) override;

private:
    void choose();
    void startPreview();
    QCoro::Task<> chooseFlow(QString path);
    QCoro::Task<> previewFlow(QString passphrase);
    QCoro::Task<> importPasswords();
    void refresh();
    void showPreview();
    void setStatus(const QString& text);

    VaultStore& store_;
    std::optional<std::vector<PasswordEntry>> preview_;
    QPushButton* chooseButton_ = nullptr;
    QWidget* pending_ = nullptr; // the file's name, the warning, the passphrase, "Preview import"
    QLabel* filename_ = nullptr;
    QLabel* companyWarning_ = nullptr;
    QLineEdit* passphrase_ = nullptr;
    QPushButton* previewButton_ = nullptr;
    QWidget* previewPart_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* titles_ = nullptr;
    QProgressBar* spinner_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace pellmora
