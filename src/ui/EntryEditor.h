#pragma once

#include "records/PasswordEntry.h"

#include <QDialog>
#include <QPointer>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;

namespace pellmora {

class GeneratorPanel;
class VaultStore;

// The sheet in which a login is created or changed. It edits its own copy; nothing
// reaches the vault until "Save login" succeeds. Validation is the record's, reported
// back through the store's error and shown in red. Escape or "Cancel" on a changed login
// asks before its changes are thrown away.
class EntryEditor final : public QDialog {
    Q_OBJECT
public:
    static constexpr int minimumNoteLines = 4;
    static constexpr int maximumNoteLines = 8;

    EntryEditor(VaultStore& store, PasswordEntry entry, QWidget* parent = nullptr);

    // The working copy as the fields hold it.
    PasswordEntry entry() const;
    bool changed() const { return !(entry() == original_); }

    // Fills the password with a new one from the generator's options, shown in the clear.
    void generate();
    // Adds the otpauth line of `input` (an otpauth address or a base32 secret) to the notes;
    // gives the reason when it cannot, or an empty text.
    QString addOneTimeCode(const QString& input);
    // Asks for a one-time code: an address, a secret or a QR code image file.
    void askForOneTimeCode();

    GeneratorPanel* generator() const { return generator_; }
    QLineEdit* passwordField() const { return password_; }
    QString strengthText() const;
    QString errorText() const;
    // The question before changes are discarded, while it is shown.
    QMessageBox* discardQuestion() const { return discard_; }
    QDialog* oneTimeCodeInput() const { return codeInput_; }

public slots:
    void reject() override;

private:
    void buildLayout();
    QCoro::Task<> save();
    void showError(const QString& text);
    void showStrength();
    void fitNotes();

    VaultStore& store_;
    PasswordEntry original_; // supplies the id, which is never shown or changed here
    QLineEdit* title_ = nullptr;
    QLineEdit* username_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* strength_ = nullptr;
    GeneratorPanel* generator_ = nullptr;
    QLineEdit* url_ = nullptr;
    QLineEdit* category_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* error_ = nullptr;
    QPointer<QMessageBox> discard_;
    QPointer<QDialog> codeInput_;
};

} // namespace pellmora
