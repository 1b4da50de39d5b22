/*
 * Runs one application window: a stack holding the unlock screen and, while the vault is unlocked,
 * a VaultHome, plus File, Edit and Help menus, a fingerprint-unlock offer and a conflict-copies
 * offer. showScreen, driven by the store's unlockedChanged, builds the home on unlock and tears it
 * down on lock. refreshCommands enables menu actions by whether a home exists and has a selected
 * entry, and most commands reach the home through onHome, doing nothing without one. An
 * application-wide event filter adds the lock action to every dialog shown inside this window, and
 * closing the window locks the store.
 */
#include "ui/MainWindow.h"

#include "BuildSettings.h"
#include "store/VaultStore.h"
#include "ui/ConflictCopiesOffer.h"
#include "ui/PellmoraApp.h"
#include "ui/Sheets.h"
#include "ui/UnlockScreen.h"
#include "ui/VaultHome.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QUrl>

namespace pellmora {

MainWindow::MainWindow(PellmoraApp& app, QWidget* parent)
    : QMainWindow(parent)
    , app_(app)
    , store_(app.store()) {
    // The window is deleted once closed; closeEvent locks the store before that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Pellmora"));
    screens_ = new QStackedWidget(this);
    screens_->setMinimumSize(minimumContentSize);
    unlock_ = new UnlockScreen(store_, screens_);
    screens_->addWidget(unlock_);
    setCentralWidget(screens_);
    buildMenu();
    // screen() can be null, in which case the default size is used as is; otherwise it is shrunk
    // to fit the screen's available area.
    const QScreen* shown = screen();
    resize(shown ? defaultSize.boundedTo(shown->availableSize()) : defaultSize);

    connect(&store_, &VaultStore::unlockedChanged, this, &MainWindow::showScreen);
    connect(&store_, &VaultStore::offerBiometricsChanged, this, &MainWindow::showBiometricOffer);
    // One question at a time: the copies wait for the fingerprint offer's answer.
    copies_ =
        new ConflictCopiesOffer(store_, *this, [this] { return offer_ && offer_->isVisible(); });
    // The initial calls match the store's state at creation: the right screen, any pending
    // fingerprint offer, then the copies offer, which waits while that offer is visible.
    showScreen();
    showBiometricOffer();
    copies_->consider();
}

void MainWindow::buildMenu() {
    // onHome turns a VaultHome member function into a menu handler that calls it on the current
    // home, or does nothing while no home exists.
    const auto onHome = [this](void (VaultHome::*command)()) {
        return [this, command] {
            if (home_) {
                (home_->*command)();
            }
        };
    };

    QMenu* file = menuBar()->addMenu(tr("&File"));
    newLogin_ = file->addAction(tr("&New login"), this,
                                [this] { home_ ? home_->openEditor(PasswordEntry()) : void(); });
    newLogin_->setShortcut(QKeySequence::New);
    QAction* newWindow = file->addAction(tr("New &Window"), &app_, [this] { app_.newWindow(); });
    newWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    file->addSeparator();
    importOther_ = file->addAction(tr("Import from another app…"), this,
                                   onHome(&VaultHome::importFromAnotherApp));
    exportPlain_ =
        file->addAction(tr("Export as plain text…"), this, onHome(&VaultHome::openPlainTextExport));
    file->addSeparator();
    // Lock goes straight to the store; the screen swap follows through unlockedChanged and
    // showScreen.
    lock_ = file->addAction(tr("&Lock vault"), &store_, &VaultStore::lock);
    lock_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    // A window-modal sheet blocks this window's shortcuts; the sheets carry the lock too.
    qApp->installEventFilter(this);
    file->addSeparator();
    QAction* close = file->addAction(tr("&Close Window"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);
    // Quit closes every window, and each MainWindow's closeEvent locks the store.
    QAction* quit = file->addAction(tr("&Quit"), qApp, &QApplication::closeAllWindows);
    quit->setShortcut(QKeySequence::Quit);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    copyPassword_ =
        edit->addAction(tr("Copy &password"), this, onHome(&VaultHome::copySelectedPassword));
    copyPassword_->setShortcut(QKeySequence::Copy);
    copyUsername_ =
        edit->addAction(tr("Copy &user name"), this, onHome(&VaultHome::copySelectedUsername));
    copyUsername_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    copyCode_ =
        edit->addAction(tr("Copy one-time &code"), this, onHome(&VaultHome::copySelectedCode));
    copyCode_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    editLogin_ = edit->addAction(tr("&Edit login…"), this, onHome(&VaultHome::editSelected));
    editLogin_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    delete_ = edit->addAction(tr("&Delete login…"), this, onHome(&VaultHome::deleteSelected));
    delete_->setShortcut(QKeySequence::Delete);
    // The copy and edit keys work in the list and in the detail pane; Delete in the list only.
    for (QAction* action : {copyPassword_, copyUsername_, copyCode_, editLogin_}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    delete_->setShortcutContext(Qt::WidgetShortcut);
    edit->addSeparator();
    find_ = edit->addAction(tr("&Find"), this, onHome(&VaultHome::focusSearch));
    find_->setShortcut(QKeySequence::Find);
    edit->addSeparator();
    health_ = edit->addAction(tr("Password &health…"), this, onHome(&VaultHome::openHealth));
    settings_ = edit->addAction(tr("&Settings and sync…"), this, onHome(&VaultHome::openSettings));
    settings_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About Pellmora"), this, &MainWindow::showAbout);
    help->addAction(tr("&Privacy policy"), this,
                    [] { QDesktopServices::openUrl(QUrl(QString::fromUtf8(build::privacyURL))); });
    help->addAction(tr("&Support"), this,
                    [] { QDesktopServices::openUrl(QUrl(QString::fromUtf8(build::supportURL))); });
    refreshCommands();
}

// The vault's commands work while it is unlocked; those of a login need a selected one.
void MainWindow::refreshCommands() {
    // A null home_ means the vault is locked, so every vault command is off; the login commands
    // also need a selected entry.
    const bool open = home_ != nullptr;
    const bool chosen = open && home_->selectedEntry() != nullptr;
    for (QAction* action : {newLogin_, importOther_, exportPlain_, find_, health_, settings_}) {
        action->setEnabled(open);
    }
    for (QAction* action : {copyPassword_, copyUsername_, copyCode_, editLogin_, delete_}) {
        action->setEnabled(chosen);
    }
}

// A lock from any trigger replaces the vault home at once, and its sheets with it.
void MainWindow::showScreen() {
    if (store_.unlocked() && !home_) {
        // The home is built once per unlock; an unlockedChanged while one exists changes nothing.
        home_ = new VaultHome(store_, screens_);
        screens_->addWidget(home_);
        screens_->setCurrentWidget(home_);
        // The login actions are added to each command target so their WidgetWithChildrenShortcut
        // keys work there; Delete goes to the list alone.
        for (QWidget* target : home_->loginCommandTargets()) {
            target->addActions({copyPassword_, copyUsername_, copyCode_, editLogin_});
        }
        home_->list()->addAction(delete_);
        connect(home_, &VaultHome::selectionChanged, this, &MainWindow::refreshCommands);
        refreshCommands();
        // Focus goes to the list so the login shortcuts work at once.
        home_->list()->setFocus();
        return;
    }
    if (!store_.unlocked()) {
        // The unlock fields are cleared at every lock, so nothing typed earlier remains.
        unlock_->clearFields();
        screens_->setCurrentWidget(unlock_);
        if (home_) {
            // Every dialog under the home is hidden before removal, so no sheet of the locked
            // vault stays on screen until the deferred delete.
            for (QDialog* sheet : home_->findChildren<QDialog*>()) {
                sheet->hide();
            }
            screens_->removeWidget(home_);
            // Later: the lock may come from one of its own buttons.
            home_->deleteLater();
            // Cleared at once, so refreshCommands and every onHome handler treat the vault as
            // locked.
            home_ = nullptr;
        }
        refreshCommands();
        unlock_->focusPassphrase();
    }
}

void MainWindow::showBiometricOffer() {
    // When the store stops offering, an open offer is closed with Cancel, which runs its finished
    // handler as a decline.
    if (!store_.offerBiometrics()) {
        if (offer_) {
            offer_->done(QMessageBox::Cancel);
        }
        return;
    }
    // Only one offer is open at a time.
    if (offer_) {
        return;
    }
    offer_ =
        new QMessageBox(QMessageBox::Question, tr("Enable fingerprint unlock?"),
                        tr("Keep your vault passphrase safely. Fingerprint access is tied to this "
                           "computer and its current fingerprint enrollment."),
                        QMessageBox::NoButton, this);
    sheets::prepare(*offer_);
    QPushButton* enable =
        offer_->addButton(tr("Enable fingerprint unlock"), QMessageBox::AcceptRole);
    QPushButton* later = offer_->addButton(tr("Not now"), QMessageBox::RejectRole);
    for (QPushButton* button : {enable, later}) {
        button->setAccessibleName(button->text());
    }
    // Escape counts as Not now.
    offer_->setEscapeButton(later);
    connect(offer_, &QMessageBox::finished, this, [this, enable] {
        // Only the Enable button turns biometrics on; Not now, Escape and a Cancel from done all
        // count as declining.
        const bool enabling = offer_ && offer_->clickedButton() == enable;
        // The binding is cleared on every answer, before the copies offer is considered.
        store_.setBiometricOfferBinding(false);
        if (enabling) {
            // Finishes on its own; a failure lands in `message`, which the home shows.
            store_.setBiometrics(true);
        }
        // With the offer answered, the conflict-copies offer that was waiting on it may now show.
        copies_->consider();
    });
    offer_->open();
}

void MainWindow::showAbout() {
    // A second About request raises the open box instead of building another.
    if (about_) {
        about_->raise();
        return;
    }
    about_ = new QMessageBox(
        QMessageBox::Information, tr("About Pellmora"),
        tr("Pellmora personal for Linux \u2022 %1").arg(QString::fromUtf8(build::version)),
        QMessageBox::Ok, this);
    about_->setInformativeText(tr("No online account or recovery service. This first Linux "
                                  "version does not include browser AutoFill."));
    sheets::prepare(*about_);
    about_->button(QMessageBox::Ok)->setAccessibleName(about_->button(QMessageBox::Ok)->text());
    about_->setIconPixmap(windowIcon().pixmap(64));
    about_->open();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        // Show events of every object in the application pass through here; only dialogs whose
        // parent chain reaches this window get its lock action, so its shortcut works while the
        // sheet blocks the window.
        if (auto* sheet = qobject_cast<QDialog*>(watched); sheet && ownsSheet(*sheet)) {
            sheet->addAction(lock_); // adding it again changes nothing
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::ownsSheet(const QWidget& sheet) const {
    // Walks up the parent widgets; a dialog of another window, or one with no parent, is not
    // owned.
    for (const QWidget* up = sheet.parentWidget(); up; up = up->parentWidget()) {
        if (up == this) {
            return true;
        }
    }
    return false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Every close of the window locks the store before the event is accepted.
    store_.lock();
    event->accept();
}

} // namespace pellmora
