#include "ui/PellmoraApp.h"

#include "platform/ActivityMonitor.h"
#include "platform/SessionEvents.h"
#include "sync/SyncPeerKeychain.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QtConcurrent/QtConcurrentRun>
#include <iostream>

namespace pellmora {

PellmoraApp::PellmoraApp(StorePlatform platform, SessionEvents* events,
                         std::chrono::milliseconds tick, QObject* parent)
    : QObject(parent)
    , keychain_(platform.keychain)
    , store_(std::move(platform)) {
    ticker_.setInterval(tick);
    ticker_.setTimerType(Qt::PreciseTimer);
    connect(&ticker_, &QTimer::timeout, &store_, &VaultStore::checkIdle);
    if (events) {
        connect(events, &SessionEvents::sleeping, &store_, &VaultStore::lock);
        connect(events, &SessionEvents::sessionInactive, &store_, &VaultStore::lock);
        // logind's delay inhibitor for sleep is held while the vault is unlocked, never else.
        connect(&store_, &VaultStore::unlockedChanged, events,
                [this, events] { events->delaySleep(store_.unlocked()); });
    }
    // Quitting closes every window first, and each close locks; this covers the rest.
    connect(qApp, &QCoreApplication::aboutToQuit, &store_, &VaultStore::lock);
}

// The monitor lives on the application object and calls into this store: it goes first.
// A self-check still running uses the keychain, which outlives the application only until
// main returns.
PellmoraApp::~PellmoraApp() {
    delete activityMonitor_;
    selfCheck_.waitForFinished();
}

MainWindow* PellmoraApp::newWindow() {
    auto* window = new MainWindow(*this);
    window->show();
    windowShown();
    return window;
}

void PellmoraApp::activate() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(top); window && window->isVisible()) {
            window->raise();
            window->activateWindow();
            return;
        }
    }
    newWindow();
}

void PellmoraApp::open(const QStringList& addresses) {
    // Raised first: the import sheet that a received backup opens must end up above it.
    activate();
    for (const QString& address : addresses) {
        store_.receiveBackup(address);
    }
}

// Each shown window reports the keychain self-check on standard output; the check runs
// on the pool, one at a time, and its result changes nothing else.
void PellmoraApp::windowShown() {
    QFuture<std::string> previous = selfCheck_;
    selfCheck_ = QtConcurrent::run([previous, &keychain = keychain_]() mutable {
        previous.waitForFinished(); // two checks at once would trip over each other's item
        return SyncPeerKeychain::checkStorageAccessLine(keychain);
    });
    // Printed on this thread, in the order the windows were shown.
    selfCheck_.then(this, [](const std::string& line) { std::cout << line << std::endl; });
    if (!activityMonitor_) {
        activityMonitor_ = new ActivityMonitor(qApp, [this] { store_.touch(); });
    }
    if (!ticker_.isActive()) {
        ticker_.start();
    }
}

} // namespace pellmora
