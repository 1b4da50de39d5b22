#pragma once

#include "store/VaultStore.h"

#include <QFuture>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>

namespace pellmora {

class ActivityMonitor;
class MainWindow;
class SessionEvents;

// The application: the one store of the process, the idle ticker, the activity monitor
// and the system's sleep and session announcements, shared by every window.
class PellmoraApp final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds tickInterval{10'000};

    // `events` may be null (no system bus to watch); the application does not own it.
    PellmoraApp(StorePlatform platform, SessionEvents* events,
                std::chrono::milliseconds tick = tickInterval, QObject* parent = nullptr);
    ~PellmoraApp() override;

    VaultStore& store() { return store_; }
    // Opens and shows one more window on the same store.
    MainWindow* newWindow();
    // Brings a window forward, opening one when none is left.
    void activate();
    // Files opened with the application (local paths or file: URLs) go to the store
    // unchanged, one by one; the import sheet follows now or after the next unlock.
    void open(const QStringList& addresses);
    const QTimer& ticker() const { return ticker_; }

private:
    void windowShown();

    Keychain& keychain_; // for the self-check of the protected keychain
    // The self-check running on the pool, if any: a locked keyring may hold it at a prompt,
    // which must not hold the window.
    QFuture<std::string> selfCheck_;
    VaultStore store_;
    QTimer ticker_;
    ActivityMonitor* activityMonitor_ = nullptr; // installed once, with the first window
};

} // namespace pellmora
