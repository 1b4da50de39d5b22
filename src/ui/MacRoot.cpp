/*
 * Main window that switches a stacked widget between the unlock screen and a vault home. The home
 * is created on unlock and destroyed on lock. While the store asks for it, the window also offers
 * fingerprint unlock in a window-modal box. An application-wide event filter adds the lock action
 * to each dialog shown under this window, so the lock shortcut still works inside sheets. Closing
 * the window locks the store.
 */
#include "ui/MacRoot.h"

#include "store/VaultStore.h"
#include "ui/MacUnlock.h"
#include "ui/MacVaultHome.h"
#include "ui/PellmoraMacApp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>

namespace pellmora {

MacRoot::MacRoot(PellmoraMacApp& app, QWidget* parent)
    : QMainWindow(parent)
    , app_(app)
    , store_(app.store()) {
    // The window is deleted after it closes. `closeEvent` locks the store first.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Pellmora"));
    screens_ = new QStackedWidget(this);
    screens_->setMinimumSize(minimumContentSize);
    // The unlock screen lives as long as the window; only the home is created and removed.
    unlock_ = new MacUnlock(store_, screens_);
    screens_->addWidget(unlock_);
    setCentralWidget(screens_);
    buildMenu();

    connect(&store_, &VaultStore::unlockedChanged, this, &MacRoot::showScreen);
    connect(&store_, &VaultStore::offerBiometricsChanged, this, &MacRoot::showBiometricOffer);
    // Called once here so the window matches the store's current state without waiting for a
    // signal.
    showScreen();
    showBiometricOffer();
}

void MacRoot::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* newWindow =
        file->addAction(QStringLiteral("New Window"), &app_, [this] { app_.newWindow(); });
    newWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    file->addSeparator();
    lock_ = file->addAction(QStringLiteral("Lock vault"), &store_, &VaultStore::lock);
    lock_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    // A window-modal sheet blocks this window's shortcuts; the sheets carry the lock too.
    qApp->installEventFilter(this);
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("Close Window"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);
    QAction* quit = file->addAction(QStringLiteral("Quit"), qApp, &QApplication::closeAllWindows);
    quit->setShortcut(QKeySequence::Quit);
}

// A lock from any trigger replaces the vault home at once, and its sheets with it.
void MacRoot::showScreen() {
    // When the vault is unlocked and a home already exists, neither branch runs and nothing
    // changes.
    if (store_.unlocked() && !home_) {
        home_ = new MacVaultHome(store_, screens_);
        screens_->addWidget(home_);
        screens_->setCurrentWidget(home_);
        return;
    }
    if (!store_.unlocked()) {
        unlock_->clearFields();
        screens_->setCurrentWidget(unlock_);
        if (home_) {
            // Sheets are children of the home, so they would go with it. Hiding them first takes
            // them off screen at once.
            for (QDialog* sheet : home_->findChildren<QDialog*>()) {
                sheet->hide();
            }
            screens_->removeWidget(home_);
            // Later: the lock may come from one of its own buttons.
            home_->deleteLater();
            home_ = nullptr;
        }
    }
}

void MacRoot::showBiometricOffer() {
    if (!store_.biometricOfferBinding()) {
        if (offer_) {
            offer_->done(QMessageBox::Cancel);
        }
        return;
    }
    // An offer already showing is kept, so a repeated signal never stacks a second box.
    if (offer_) {
        return;
    }
    offer_ = new QMessageBox(
        QMessageBox::Question, QStringLiteral("Enable fingerprint unlock?"),
        QStringLiteral("Keep your vault passphrase safely. Fingerprint access is tied to this "
                       "computer and its current fingerprint enrollment."),
        QMessageBox::NoButton, this);
    offer_->setAttribute(Qt::WA_DeleteOnClose);
    offer_->setWindowModality(Qt::WindowModal);
    QPushButton* enable =
        offer_->addButton(QStringLiteral("Enable fingerprint unlock"), QMessageBox::AcceptRole);
    QPushButton* later = offer_->addButton(QStringLiteral("Not now"), QMessageBox::RejectRole);
    for (QPushButton* button : {enable, later}) {
        button->setAccessibleName(button->text());
    }
    offer_->setEscapeButton(later);
    connect(offer_, &QMessageBox::finished, this, [this, enable] {
        // Any way of closing turns the store's offer off; only the enable button also turns
        // fingerprint unlock on.
        const bool enabling = offer_ && offer_->clickedButton() == enable;
        store_.setBiometricOfferBinding(false);
        if (enabling) {
            store_.setBiometrics(true); // finishes on its own; failures land in `message`
        }
    });
    offer_->open();
}

bool MacRoot::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        // Only dialogs that have this window among their ancestors get its lock action, so sheets
        // of other windows keep their own.
        if (auto* sheet = qobject_cast<QDialog*>(watched); sheet && ownsSheet(*sheet)) {
            sheet->addAction(lock_); // adding it again changes nothing
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MacRoot::ownsSheet(const QWidget& sheet) const {
    // Walks the parent chain up to the top-level widget.
    for (const QWidget* up = sheet.parentWidget(); up; up = up->parentWidget()) {
        if (up == this) {
            return true;
        }
    }
    return false;
}

void MacRoot::closeEvent(QCloseEvent* event) {
    // Closing a window locks the vault before the close goes ahead.
    store_.lock();
    event->accept();
}

} // namespace pellmora
