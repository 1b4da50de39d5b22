#pragma once

#include "crypto/Wipe.h"
#include "platform/Keychain.h"
#include "sync/PersonalSyncClient.h"
#include "sync/SyncPeer.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace pellmora {

// The desktop sync's side of the store: the published sync fields, the client that speaks
// to the desktop peer, the one flow that may run at a time (kept so that a lock can cancel
// it) and the pairing saved in the keyring. The store decides when a flow may start and
// what it does with the vault; this part holds what only sync uses.
class SyncSession final : public QObject {
    Q_OBJECT
public:
    explicit SyncSession(Keychain& keychain, QObject* parent = nullptr);

    bool busy() const { return busy_; }
    QString status() const { return status_; }
    QString desktop() const { return desktop_; } // null while none is paired
    int conflicts() const { return conflicts_; }
    PersonalSyncClient& client() { return *client_; }

    void setStatus(const QString& text);
    void setDesktop(const QString& name);
    void setConflicts(int count);

    // A flow starts: `busy` until it ends. A flow still running once started is kept, so
    // that a lock can cancel it.
    void begin();
    void keep(QCoro::Task<> running);
    // The flow ended: the fields are free again; the coroutine finishes on its own.
    void end();
    // A lock: ends a running exchange at once and empties every published field.
    void reset();

    // Pairs with the desktop under this device's name.
    QCoro::Task<SyncPeer> pair(QString code);

    // The saved pairing, read on the pool: a locked keyring may hold the call for as long as
    // its prompt is open. With `verifiedOnly`, a pairing that could not be verified with
    // `key` reads as none, so that a new pairing may replace it and nothing is sent to it;
    // otherwise its failure is thrown.
    QCoro::Task<std::optional<SyncPeer>> savedPairing(crypto::SecretBytes key, bool verifiedOnly);
    // Replaces any other pairing.
    QCoro::Task<> savePairing(SyncPeer peer, crypto::SecretBytes key);
    QCoro::Task<> removePairing();

signals:
    void busyChanged();
    void statusChanged();
    void desktopChanged();
    void conflictsChanged();

private:
    template <class T> void publish(T& field, T value, void (SyncSession::*changed)());

    Keychain& keychain_;
    PersonalSyncClient* client_;
    bool busy_ = false;
    QString status_;
    QString desktop_;
    int conflicts_ = 0;
    std::optional<QCoro::Task<>> task_;
};

} // namespace pellmora
