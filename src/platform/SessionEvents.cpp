#include "platform/SessionEvents.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <unistd.h>

namespace pellmora {

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

SessionEvents::SessionEvents(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , inhibitor_(bus_) {
    if (!bus_.isConnected()) {
        return;
    }
    bus_.connect(service, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                 SLOT(prepareForSleep(bool)));
    findSession();
}

void SessionEvents::delaySleep(bool wanted) {
    delayWanted_ = wanted;
    if (preparingForSleep_) {
        return; // released once `sleeping` is handled, taken again after the wake-up
    }
    if (wanted) {
        inhibitor_.take();
    } else {
        inhibitor_.release();
    }
}

// The lock runs inside `emit sleeping()`, to its end (the clipboard is cleared last), and
// only then may the system sleep.
void SessionEvents::prepareForSleep(bool starting) {
    preparingForSleep_ = starting;
    if (starting) {
        emit sleeping();
        inhibitor_.release();
    } else if (delayWanted_) {
        inhibitor_.take();
    }
}

// The session of this very process: $XDG_SESSION_ID is often unset under Wayland and in
// processes started by the user's service manager, so ask by process id first.
void SessionEvents::findSession() {
    askForSession(QStringLiteral("GetSessionByPID"), static_cast<quint32>(::getpid()),
                  [this] { findSessionById(); });
}

void SessionEvents::findSessionById() {
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    if (!id.isEmpty()) {
        askForSession(QStringLiteral("GetSession"), id, [] {});
    }
}

// Calls a Manager method that answers a session's object path, and watches that session.
void SessionEvents::askForSession(const QString& method, const QVariant& argument,
                                  std::function<void()> otherwise) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, managerPath, managerInterface, method);
    call << argument;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, otherwise = std::move(otherwise)](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<QDBusObjectPath> reply = *w;
                w->deleteLater();
                if (reply.isValid()) {
                    watchSession(reply.value().path());
                } else {
                    otherwise();
                }
            });
}

void SessionEvents::watchSession(const QString& path) {
    sessionPath_ = path;
    bus_.connect(service, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    emit watching();
}

void SessionEvents::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                      const QStringList& invalidated) {
    if (interface != sessionInterface) {
        return;
    }
    const auto active = changed.constFind(QStringLiteral("Active"));
    if (active != changed.constEnd()) {
        if (!active->toBool()) {
            emit sessionInactive();
        }
    } else if (invalidated.contains(QStringLiteral("Active"))) {
        askActive();
    }
}

// A property announced as changed without its value: read it.
void SessionEvents::askActive() {
    QDBusMessage call = QDBusMessage::createMethodCall(service, sessionPath_, propertiesInterface,
                                                       QStringLiteral("Get"));
    call << sessionInterface << QStringLiteral("Active");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QDBusVariant> reply = *w;
        w->deleteLater();
        if (reply.isValid() && !reply.value().variant().toBool()) {
            emit sessionInactive();
        }
    });
}

} // namespace pellmora
