/*
 * Asks logind's Manager.Inhibit over D-Bus for a sleep delay lock and keeps the descriptor it
 * answers with, and release drops it. Each pending answer carries the value of a release counter
 * taken when it was asked. An answer that arrives after a release finds the counter changed and is
 * never stored.
 */
#include "platform/SleepInhibitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace pellmora {

SleepInhibitor::SleepInhibitor(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus)) {}

void SleepInhibitor::take() {
    // Only one request is in flight at a time, and without a connected bus nothing is asked.
    if (held() || asking_ || !bus_.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Pellmora")
         << QStringLiteral("Locks the password vault before the system sleeps")
         << QStringLiteral("delay");
    asking_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request = request_](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (request != request_) {
                    return; // released meanwhile
                }
                asking_ = false;
                const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
                // An error reply or an invalid descriptor leaves nothing held and emits nothing.
                // asking_ is already cleared, so a later take can ask again.
                if (reply.isValid() && reply.value().isValid()) {
                    descriptor_ = reply.value();
                    emit heldChanged(true);
                }
            });
}

void SleepInhibitor::release() {
    // Bumping first turns away any answer still on its way, even when nothing is held yet.
    ++request_;
    asking_ = false;
    if (held()) {
        descriptor_ = QDBusUnixFileDescriptor(); // closes our copy, and with it the inhibitor
        emit heldChanged(false);
    }
}

} // namespace pellmora
