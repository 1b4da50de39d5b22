#pragma once

#include "imports/PlainTextExport.h"

#include <QDialog>
#include <qcoro/qcorotask.h>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pellmora {

class VaultStore;

// "Export as plain text…": the user chooses a layout other apps import, reads that the file
// is not encrypted, types the vault passphrase again and chooses where to save; the store
// checks the passphrase and writes the file. Export stays disabled until a passphrase is
// typed; Enter exports, Escape cancels.
class PlainTextExportDialog final : public QDialog {
    Q_OBJECT
public:
    explicit PlainTextExportDialog(VaultStore& store, QWidget* parent = nullptr);

    imports::PlainTextFormat format() const;
    // The failure of the last export, in the alarm colour; empty after a success.
    QString failure() const;
    // Where the last export was written, once it was.
    QString result() const;

private:
    QWidget* buildLayouts();
    void startExport();
    QCoro::Task<> exportFlow(imports::PlainTextFormat format, QString path, QString passphrase);
    void refresh();
    void setFailure(const QString& sentence);

    VaultStore& store_;
    bool running_ = false;
    QButtonGroup* layouts_ = nullptr;
    QLineEdit* passphrase_ = nullptr;
    QPushButton* export_ = nullptr;
    QProgressBar* spinner_ = nullptr;
    QLabel* failure_ = nullptr;
    QLabel* result_ = nullptr;
};

} // namespace pellmora
