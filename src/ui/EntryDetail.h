#pragma once

#include "records/PasswordEntry.h"

#include <QWidget>
#include <functional>

class QMessageBox;
class QPushButton;
class QScrollArea;

namespace pellmora {

class OneTimeCodes;
class ValueText;
class VaultStore;

// The detail pane of one login: its fields, the masked password with "Reveal" and
// "Copy password", and the edit and delete commands. It shows a copy of the login taken
// when it was built; the vault home builds a new pane when the login changes. The pane
// scrolls and wraps long values; a long title is cut with an ellipsis and given whole in
// its tooltip and accessible description.
class EntryDetail final : public QWidget {
    Q_OBJECT
public:
    // Without an edit action there is no "Edit login" button.
    EntryDetail(VaultStore& store, PasswordEntry entry, std::function<void()> edit,
                QWidget* parent = nullptr);

    static const QString mask; // twelve bullets, whatever the password's length

    const PasswordEntry& entry() const { return entry_; }
    // The delete confirmation while it is shown.
    QMessageBox* confirmation() const { return confirmation_; }
    // Shows the delete confirmation, as "Delete login" does.
    void confirmDeletion();
    // The text the password row shows: the mask or, revealed, the password.
    QString shownPassword() const;
    QScrollArea* scrollArea() const { return scroll_; }
    ValueText* notes() const { return notes_; }
    // The one-time codes of the notes; null when the notes hold no otpauth line.
    OneTimeCodes* codes() const { return codes_; }

    // What the copy commands put on the clipboard, through the store's copy for secrets.
    enum class Copied { password, username, code };
    void copyPassword();
    void copyUsername();
    // False when the login has no readable one-time code.
    bool copyCode();
    // The notice after a copy: what was copied and when the clipboard clears.
    static QString copiedNotice(Copied what);

signals:
    // Something was copied; `notice` says what, and when the clipboard clears.
    void copied(const QString& notice);

private:
    void buildLayout();
    void toggleReveal();
    void showPassword();
    void copy(const QString& text, Copied what);

    VaultStore& store_;
    PasswordEntry entry_;
    std::function<void()> edit_;
    bool reveal_ = false;
    QScrollArea* scroll_ = nullptr;
    ValueText* password_ = nullptr;
    ValueText* notes_ = nullptr;
    OneTimeCodes* codes_ = nullptr;
    QPushButton* revealButton_ = nullptr;
    QMessageBox* confirmation_ = nullptr; // present while `deleting`
};

} // namespace pellmora
