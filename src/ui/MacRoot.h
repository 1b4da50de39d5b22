#pragma once

#include "ui/MacVaultHome.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
class QStackedWidget;

namespace pellmora {

class MacUnlock;
class PellmoraMacApp;
class VaultStore;

// One window: the unlock screen while the vault is locked, the vault home while it is
// unlocked, switched at every change of `unlocked`; the File menu; and the one-time offer
// to turn on biometric unlock. Closing the window locks the vault.
class MacRoot final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize minimumContentSize{820, 620};

    explicit MacRoot(PellmoraMacApp& app, QWidget* parent = nullptr);

    MacUnlock* unlockScreen() const { return unlock_; }
    MacVaultHome* home() const { return home_; }
    QMessageBox* biometricOffer() const { return offer_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void showScreen();
    void showBiometricOffer();
    bool ownsSheet(const QWidget& sheet) const;

    PellmoraMacApp& app_;
    VaultStore& store_;
    QAction* lock_ = nullptr;
    QStackedWidget* screens_ = nullptr;
    MacUnlock* unlock_ = nullptr;
    QPointer<MacVaultHome> home_;
    QPointer<QMessageBox> offer_;
};

} // namespace pellmora
