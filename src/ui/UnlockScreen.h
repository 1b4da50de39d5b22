#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pellmora {

class VaultStore;

// The create and unlock screen, shown while the vault is locked. Without a vault file it
// creates one from a new passphrase typed twice; with one it unlocks it with the
// passphrase or, when turned on, biometrically. Checking, throttling and messages are the
// store's; the screen only collects the text and enables its buttons. Enter in a passphrase
// field presses the primary button when it is enabled.
class UnlockScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumPassphraseLength = 16; // UTF-16 code units

    explicit UnlockScreen(VaultStore& store, QWidget* parent = nullptr);

    // Empties both fields, as when the screen is shown again after a lock.
    void clearFields();
    // Puts the keyboard focus in the passphrase field.
    void focusPassphrase();

private:
    void buildLayout();
    void connectStore();
    void refresh();
    void submit();
    bool createMode() const;

    VaultStore& store_;
    QLabel* subtitle_ = nullptr;
    QLineEdit* passphrase_ = nullptr;
    QLineEdit* confirmation_ = nullptr;
    QPushButton* primary_ = nullptr;
    QPushButton* biometric_ = nullptr;
    QProgressBar* spinner_ = nullptr;
    QLabel* message_ = nullptr;
};

} // namespace pellmora
