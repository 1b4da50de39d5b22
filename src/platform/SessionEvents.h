#pragma once

#include "platform/SleepInhibitor.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

class QDBusPendingCallWatcher;

namespace pellmora {

// The system's sleep and session-switch announcements, from logind on the system bus:
// `sleeping` when the Manager's PrepareForSleep(true) arrives, `sessionInactive` when this
// process's session stops being the active one (its Active property turns false, as with
// a switch to another user or a locked greeter). Without a bus or without logind nothing
// is ever emitted, and nothing is reported.
//
// While `delaySleep(true)` is in force (the vault is unlocked) it holds logind's delay
// inhibitor for sleep, so PrepareForSleep(true) comes before the memory image is taken:
// every handler of `sleeping` (the lock) runs to its end, and only then is the inhibitor
// released so the system can sleep. After the wake-up, PrepareForSleep(false), it is taken
// again while still wanted. Between the two it is never taken.
class SessionEvents final : public QObject {
    Q_OBJECT
public:
    explicit SessionEvents(QDBusConnection bus = QDBusConnection::systemBus(),
                           QObject* parent = nullptr);

    // The session object watched once logind has answered; empty before or without one.
    QString sessionPath() const { return sessionPath_; }
    // Whether sleep should wait for `sleeping` to be handled first: true while unlocked.
    void delaySleep(bool wanted);
    const SleepInhibitor& sleepInhibitor() const { return inhibitor_; }

signals:
    void sleeping();
    void sessionInactive();
    // The session has been found and its changes are watched.
    void watching();

private slots:
    void prepareForSleep(bool starting);
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

private:
    void findSession();
    void findSessionById();
    void askForSession(const QString& method, const QVariant& argument,
                       std::function<void()> otherwise);
    void watchSession(const QString& path);
    void askActive();

    QDBusConnection bus_;
    QString sessionPath_;
    SleepInhibitor inhibitor_;
    bool delayWanted_ = false;
    bool preparingForSleep_ = false;
};

} // namespace pellmora
