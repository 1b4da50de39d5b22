/*
 * Holds sync's published fields, the pairing client and the one kept flow task. Every setter goes
 * through `publish`, which stores and emits only on a real change. The store brackets a flow with
 * `begin`, `keep` and `end`, and calls `reset` at a lock to cancel it and empty the fields.
 * Keychain reads and writes of the pairing run on the pool and are awaited here, so a failure
 * there surfaces to the awaiting caller.
 */
#include "store/SyncSession.h"

#include "background/Background.h"
#include "sync/SyncPeerKeychain.h"

#include <QSysInfo>

namespace pellmora {

namespace {

// The name the desktop shows for this device: "Pellmora on <host name>".
QString deviceName() {
    const QString host = QSysInfo::machineHostName();
    // Sent to the desktop, which lists it; not shown here.
    return host.isEmpty() ? QStringLiteral("Pellmora Linux")       // not shown
                          : QStringLiteral("Pellmora on ") + host; // not shown
}

} // namespace

SyncSession::SyncSession(Keychain& keychain, QObject* parent)
    : QObject(parent)
    , keychain_(keychain)
    , client_(new PersonalSyncClient(this)) {}

// A repeated value emits nothing: calling `setConflicts(2)` twice emits `conflictsChanged` once.
template <class T> void SyncSession::publish(T& field, T value, void (SyncSession::*changed)()) {
    if (field == value) {
        return;
    }
    field = std::move(value);
    emit(this->*changed)();
}

void SyncSession::setStatus(const QString& text) {
    publish(status_, text, &SyncSession::statusChanged);
}

void SyncSession::setDesktop(const QString& name) {
    publish(desktop_, name, &SyncSession::desktopChanged);
}

void SyncSession::setConflicts(int count) {
    publish(conflicts_, count, &SyncSession::conflictsChanged);
}

void SyncSession::begin() {
    publish(busy_, true, &SyncSession::busyChanged);
}

void SyncSession::keep(QCoro::Task<> running) {
    task_.emplace(std::move(running));
}

void SyncSession::end() {
    publish(busy_, false, &SyncSession::busyChanged);
    task_.reset();
}

void SyncSession::reset() {
    // Cancelling is needed only when a flow is kept. Either way, each field is emptied afterwards,
    // with one signal for each field that actually changes.
    if (task_) {
        client_->cancel(); // ends a running exchange at once
        task_.reset();
    }
    publish(busy_, false, &SyncSession::busyChanged);
    publish(desktop_, QString(), &SyncSession::desktopChanged);
    publish(status_, QString(), &SyncSession::statusChanged);
    publish(conflicts_, 0, &SyncSession::conflictsChanged);
}

QCoro::Task<SyncPeer> SyncSession::pair(QString code) {
    return client_->pair(std::move(code), deviceName());
}

QCoro::Task<std::optional<SyncPeer>> SyncSession::savedPairing(crypto::SecretBytes key,
                                                               bool verifiedOnly) {
    Background<std::optional<SyncPeer>> loading =
        inBackground([&keychain = keychain_, verifiedOnly, key = std::move(key)] {
            try {
                return SyncPeerKeychain::load(keychain, key);
            } catch (const SyncPeerKeychain::Unverified&) {
                // Only an unverified pairing under `verifiedOnly` becomes none. Any other
                // exception, and this one without the flag, is rethrown to the awaiting coroutine.
                if (verifiedOnly) {
                    return std::optional<SyncPeer>();
                }
                throw;
            }
        });
    Outcome<std::optional<SyncPeer>> loaded = co_await loading;
    co_return takeOrRethrow(loaded);
}

QCoro::Task<> SyncSession::savePairing(SyncPeer peer, crypto::SecretBytes key) {
    Background<Done> saving =
        inBackground([&keychain = keychain_, peer = std::move(peer), key = std::move(key)] {
            // The peer and the key were moved into the lambda, so the caller's copies are not used
            // after this starts.
            SyncPeerKeychain::save(keychain, peer, key); // replaces any other
        });
    Outcome<Done> saved = co_await saving;
    takeOrRethrow(saved);
}

QCoro::Task<> SyncSession::removePairing() {
    Background<Done> removing =
        inBackground([&keychain = keychain_] { SyncPeerKeychain::remove(keychain); });
    Outcome<Done> removed = co_await removing;
    takeOrRethrow(removed);
}

} // namespace pellmora
