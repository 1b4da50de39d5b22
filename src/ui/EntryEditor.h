#pragma once

#include "records/PasswordEntry.h"

#include <QDialog>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pellmora {

class VaultStore;

// The sheet in which a login is created or changed. It edits its own copy; nothing
// reaches the vault until "Save login" succeeds. Validation is the record's, reported
// back through the store's error and shown in red.
class EntryEditor final : public QDialog {
    Q_OBJECT
public:
    static constexpr int minimumNoteLines = 4;
    static constexpr int maximumNoteLines = 8;

    EntryEditor(VaultStore& store, PasswordEntry entry, QWidget* parent = nullptr);

    // The working copy as the fields hold it.
    PasswordEntry entry() const;

    // 24 secure random bytes in standard base64: 32 characters, never padded.
    static QString generatedPassword();

private:
    void buildLayout();
    QCoro::Task<> save();
    void generate();
    void showError(const QString& text);
    void fitNotes();

    VaultStore& store_;
    PasswordEntry original_; // supplies the id, which is never shown or changed here
    QLineEdit* title_ = nullptr;
    QLineEdit* username_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* url_ = nullptr;
    QLineEdit* category_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* error_ = nullptr;
};

} // namespace pellmora
