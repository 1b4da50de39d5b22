#pragma once

#include "vault/PasswordEntry.h"

#include <QWidget>
#include <functional>

class QLabel;
class QMessageBox;
class QPushButton;

namespace pellmora {

class VaultStore;

// The detail pane of one login: its fields, the masked password with "Reveal" and
// "Copy password", and the edit and delete commands. It shows a copy of the login taken
// when it was built; the vault home builds a new pane when the login changes.
class MacEntryDetail final : public QWidget {
    Q_OBJECT
public:
    // Without an edit action there is no "Edit login" button.
    MacEntryDetail(VaultStore& store, PasswordEntry entry, std::function<void()> edit,
                   QWidget* parent = nullptr);

    static const QString mask; // twelve bullets, whatever the password's length

    const PasswordEntry& entry() const { return entry_; }
    // The delete confirmation while it is shown.
    QMessageBox* confirmation() const { return confirmation_; }

private:
    void buildLayout();
    void toggleReveal();
    void confirmDeletion();
    void showPassword();

    VaultStore& store_;
    PasswordEntry entry_;
    std::function<void()> edit_;
    bool reveal_ = false;
    QLabel* password_ = nullptr;
    QPushButton* revealButton_ = nullptr;
    QMessageBox* confirmation_ = nullptr; // present while `deleting`
};

} // namespace pellmora
