// Desktop sync: pairing, syncing and disconnecting, each one flow at a time, bound to the
// main thread, with progress and results in the published sync fields.
#include "store/StoreSupport.h"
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

void VaultStore::setSyncStatus(const QString& text) {
    publish(syncStatus_, text, &VaultStore::syncStatusChanged);
}

void VaultStore::setSyncDesktop(const QString& name) {
    publish(syncDesktop_, name, &VaultStore::syncDesktopChanged);
}

// Every sync action starts the same way: one flow at a time, only while unlocked (and,
// for a sync, while no edit runs), never in isolated test mode.
void VaultStore::startSyncFlow(bool refuseWhileBusy, const QString& status,
                               const std::function<QCoro::Task<>(QUuid)>& flow) {
    if (!unlocked_ || syncBusy_ || (refuseWhileBusy && busy_) || isolatedTesting_) {
        return;
    }
    publish(syncBusy_, true, &VaultStore::syncBusyChanged);
    const QUuid own = session_;
    if (!status.isEmpty()) {
        setSyncStatus(status);
    }
    touch();
    QCoro::Task<> running = runSyncFlow(flow(own), own);
    // A flow that already ended (it failed before its first wait) has cleaned up after
    // itself; a running one is kept so that a lock can cancel it.
    if (!running.isReady() && session_ == own) {
        syncTask_.emplace(std::move(running));
    }
}

// The shell around every flow: its failure becomes the sync status (unless a lock came
// first), and the sync fields are free again when it ends.
QCoro::Task<> VaultStore::runSyncFlow(QCoro::Task<> flow, QUuid own) {
    QPointer<VaultStore> self(this);
    try {
        co_await std::move(flow);
    } catch (const std::exception& error) {
        if (self && session_ == own) {
            setSyncStatus(store::describe(error));
        }
    }
    if (self && session_ == own) {
        publish(syncBusy_, false, &VaultStore::syncBusyChanged);
        syncTask_.reset(); // the running coroutine finishes on its own
    }
}

bool VaultStore::flowIsCurrent(const QUuid& own) const {
    return session_ == own && unlocked_;
}

void VaultStore::pairDesktop(const QString& code) {
    startSyncFlow(false, tr("Approve this device in your desktop app…"),
                  [this, code](QUuid own) { return pairFlow(code, own); });
}

void VaultStore::syncNow() {
    startSyncFlow(true, tr("Syncing encrypted passwords…"),
                  [this](QUuid own) { return syncFlow(own); });
}

void VaultStore::disconnectDesktop() {
    startSyncFlow(false, QString(), [this](QUuid own) { return disconnectFlow(own); });
}

// The saved pairing, read on the pool: a locked keyring may hold the call for as long as
// its prompt is open. With `verifiedOnly`, a pairing that could not be verified reads as
// none, so that a new pairing may replace it and nothing is sent to it; otherwise its
// failure is thrown.
QCoro::Task<std::optional<SyncPeer>> VaultStore::savedPairing(bool verifiedOnly) {
    Background<std::optional<SyncPeer>> loading =
        inBackground([&keychain = platform_.keychain, verifiedOnly,
                      key = crypto::SecretBytes(key().begin(), key().end())] {
            try {
                return SyncPeerKeychain::load(keychain, key);
            } catch (const SyncPeerKeychain::Unverified&) {
                if (verifiedOnly) {
                    return std::optional<SyncPeer>();
                }
                throw;
            }
        });
    Outcome<std::optional<SyncPeer>> loaded = co_await loading;
    co_return takeOrRethrow(loaded);
}

QCoro::Task<> VaultStore::savePairing(SyncPeer peer) {
    Background<Done> saving = inBackground([&keychain = platform_.keychain, peer = std::move(peer),
                                            key = crypto::SecretBytes(key().begin(), key().end())] {
        SyncPeerKeychain::save(keychain, peer, key); // replaces any other
    });
    Outcome<Done> saved = co_await saving;
    takeOrRethrow(saved);
}

QCoro::Task<> VaultStore::removePairing() {
    Background<Done> removing =
        inBackground([&keychain = platform_.keychain] { SyncPeerKeychain::remove(keychain); });
    Outcome<Done> removed = co_await removing;
    takeOrRethrow(removed);
}

QCoro::Task<> VaultStore::pairFlow(QString code, QUuid own) {
    QPointer<VaultStore> self(this);
    QCoro::Task<std::optional<SyncPeer>> loading = savedPairing(true);
    if (co_await std::move(loading)) {
        throw VaultError(QT_TRANSLATE_NOOP(
            "pellmora::core", "Disconnect the current desktop before pairing another."));
    }
    if (!self || !flowIsCurrent(own)) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "The vault was locked."));
    }
    QCoro::Task<SyncPeer> pairing = syncClient_->pair(code, deviceName());
    const SyncPeer peer = co_await std::move(pairing);
    // After a lock the device forgets this pairing. The lock's cancellation keeps anything
    // further from reaching the desktop, so no revoke is sent either.
    if (!self || !flowIsCurrent(own)) {
        co_return;
    }
    QCoro::Task<> saving = savePairing(peer);
    co_await std::move(saving);
    if (!self || !flowIsCurrent(own)) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "The vault was locked."));
    }
    setSyncDesktop(QString::fromStdString(peer.name));
    setSyncStatus(QStringLiteral("Paired. Choose Sync now to merge the vaults."));
}

QCoro::Task<> VaultStore::syncFlow(QUuid own) {
    QPointer<VaultStore> self(this);
    // An unverified pairing ends the flow here with its own message.
    QCoro::Task<std::optional<SyncPeer>> loading = savedPairing(false);
    const std::optional<SyncPeer> peer = co_await std::move(loading);
    if (!peer) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Pair your desktop first."));
    }
    if (!self || !flowIsCurrent(own)) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "The vault was locked."));
    }
    // The vault file holds every edit asked for so far, and a history, before anything
    // is sent.
    QCoro::Task<OpenVault::State> settling =
        commitChange([](const NormalizedHistory& history, const std::vector<PasswordEntry>& shown) {
            NormalizedHistory reconciled = history.reconciling(shown);
            if (reconciled.operations().size() == history.operations().size()) {
                return std::optional<NormalizedHistory>(); // written already
            }
            return std::optional(std::move(reconciled));
        });
    const OpenVault::State settled = co_await std::move(settling);
    QCoro::Task<NormalizedHistory> exchanging =
        syncClient_->exchange(settled.history ? *settled.history : NormalizedHistory(), *peer);
    NormalizedHistory theirs = co_await std::move(exchanging);
    if (!self) {
        co_return;
    }
    if (flowIsCurrent(own)) {
        // Edits saved while the exchange ran are part of the history merged here.
        QCoro::Task<OpenVault::State> merging =
            commitChange([theirs = std::move(theirs)](const NormalizedHistory& history,
                                                      const std::vector<PasswordEntry>&) {
                if (history.includes(theirs)) {
                    return std::optional<NormalizedHistory>(); // nothing new to write
                }
                return std::optional(history.merging(theirs));
            });
        co_await std::move(merging);
        if (!self || !flowIsCurrent(own)) {
            co_return;
        }
        setSyncStatus(syncConflicts_ != 0
                          ? tr("Sync complete. Review conflicting versions below; both have "
                               "been kept.")
                          : tr("Sync complete."));
    }
}

QCoro::Task<> VaultStore::disconnectFlow(QUuid own) {
    QPointer<VaultStore> self(this);
    bool forgotten = false;
    try {
        // Only a pairing this vault wrote hears the revoke; any item is removed.
        QCoro::Task<std::optional<SyncPeer>> loading = savedPairing(true);
        if (const std::optional<SyncPeer> peer = co_await std::move(loading)) {
            QCoro::Task<> revoking = syncClient_->revoke(*peer);
            co_await std::move(revoking);
        }
        if (self && flowIsCurrent(own)) {
            QCoro::Task<> removing = removePairing();
            co_await std::move(removing);
            if (self && flowIsCurrent(own)) {
                setSyncDesktop(QString());
                setSyncStatus(tr("Desktop pairing removed. Vault entries are unchanged."));
            }
        }
    } catch (const DesktopForgotDevice&) {
        forgotten = true;
    } catch (const std::exception& error) {
        if (self && session_ == own) {
            setSyncStatus(tr("Could not disconnect. Start desktop sync and try again, or revoke "
                             "this device from the desktop. %1")
                              .arg(store::describe(error)));
        }
    }
    // The desktop no longer knows this device: keeping the pairing would leave no way to
    // sync, disconnect or pair again.
    if (forgotten && self && flowIsCurrent(own)) {
        try {
            QCoro::Task<> removing = removePairing();
            co_await std::move(removing);
            if (self && flowIsCurrent(own)) {
                setSyncDesktop(QString());
                setSyncStatus(tr("The desktop had already forgotten this device. The pairing was "
                                 "removed."));
            }
        } catch (const std::exception& error) {
            if (self && flowIsCurrent(own)) {
                setSyncStatus(store::describe(error));
            }
        }
    }
}

// The paired desktop's name for the settings, read on the pool once the vault is open.
QCoro::Task<> VaultStore::loadSyncPairing() {
    if (isolatedTesting_) {
        co_return;
    }
    QPointer<VaultStore> self(this);
    const QUuid own = session_;
    QString name;
    QString failure;
    try {
        QCoro::Task<std::optional<SyncPeer>> loading = savedPairing(false);
        const std::optional<SyncPeer> peer = co_await std::move(loading);
        name = peer ? QString::fromStdString(peer->name) : QString();
    } catch (const std::exception& error) {
        failure = store::describe(error);
    }
    if (!self || !flowIsCurrent(own)) {
        co_return;
    }
    setSyncDesktop(name);
    if (!failure.isEmpty()) {
        setSyncStatus(failure);
    }
}

} // namespace pellmora
