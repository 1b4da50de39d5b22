#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace pellmora {

// A logind "delay" inhibitor for sleep: while it is held, logind announces a suspend with
// PrepareForSleep(true) and waits (up to its InhibitDelayMaxSec) until it is released, so
// the vault can be locked before the memory image is taken. Manager.Inhibit on the system
// bus answers a file descriptor; the inhibitor lasts as long as that descriptor is open.
// Without a bus or logind, or when logind refuses, nothing is held and nothing is reported.
class SleepInhibitor final : public QObject {
    Q_OBJECT
public:
    explicit SleepInhibitor(QDBusConnection bus, QObject* parent = nullptr);

    // Asks logind for the inhibitor (asynchronously); nothing when held or asked already.
    void take();
    // Closes the descriptor at once; an answer still on its way is closed when it arrives.
    void release();
    bool held() const { return descriptor_.isValid(); }

signals:
    void heldChanged(bool held);

private:
    QDBusConnection bus_;
    QDBusUnixFileDescriptor descriptor_;
    bool asking_ = false;
    quint64 request_ = 0; // a release makes the answer of an earlier take stale
};

} // namespace pellmora
