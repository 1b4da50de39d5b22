#pragma once

#include "ui/VaultHome.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
class QStackedWidget;

namespace pellmora {

class ConflictCopiesOffer;
class UnlockScreen;
class PellmoraApp;
class VaultStore;

// One window: the unlock screen while the vault is locked, the vault home while it is
// unlocked, switched at every change of `unlocked`; the File, Edit and Help menus with
// their shortcuts; the one-time offer to turn on biometric unlock, and the question whether to
// merge the vault's conflicting copies. Closing the window locks the vault.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // Half of a 1366-pixel laptop screen.
    static constexpr QSize minimumContentSize{640, 560};
    // A new window: the list beside the detail, with room for more than ten logins; never
    // larger than the screen.
    static constexpr QSize defaultSize{960, 680};

    explicit MainWindow(PellmoraApp& app, QWidget* parent = nullptr);

    UnlockScreen* unlockScreen() const { return unlock_; }
    VaultHome* home() const { return home_; }
    QMessageBox* biometricOffer() const { return offer_; }
    ConflictCopiesOffer* conflictCopiesOffer() const { return copies_; }
    // The About box while it is shown.
    QMessageBox* about() const { return about_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void showScreen();
    void showBiometricOffer();
    void showAbout();
    void refreshCommands();
    bool ownsSheet(const QWidget& sheet) const;

    PellmoraApp& app_;
    VaultStore& store_;
    QAction* lock_ = nullptr;
    QAction* newLogin_ = nullptr;
    QAction* importOther_ = nullptr;
    QAction* exportPlain_ = nullptr;
    QAction* find_ = nullptr;
    QAction* settings_ = nullptr;
    // Shortcuts of these three work while the list has the focus, so Ctrl+C and Delete
    // keep their meaning in the text fields.
    QAction* copyPassword_ = nullptr;
    QAction* copyUsername_ = nullptr;
    QAction* copyCode_ = nullptr;
    QAction* editLogin_ = nullptr;
    QAction* health_ = nullptr;
    QAction* delete_ = nullptr;
    QStackedWidget* screens_ = nullptr;
    UnlockScreen* unlock_ = nullptr;
    QPointer<VaultHome> home_;
    QPointer<QMessageBox> offer_;
    ConflictCopiesOffer* copies_ = nullptr;
    QPointer<QMessageBox> about_;
};

} // namespace pellmora
