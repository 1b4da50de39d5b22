// Desktop sync: pairing, syncing and disconnecting, each one flow at a time, bound to the
// main thread, with progress and results in the published sync fields.
#include "store/QtText.h"
#include "store/StoreSupport.h"

namespace pellmora {

// Every sync action starts the same way: one flow at a time, only while unlocked (and,
// for a sync, while no edit runs), never in isolated test mode.
void VaultStore::startSyncFlow(bool refuseWhileBusy, const QString& status,
                               const std::function<QCoro::Task<>()>& flow) {
    if (!unlocked_ || sync_.busy() || (refuseWhileBusy && busy_) || isolatedTesting_) {
        return;
    }
    sync_.begin();
    const SessionGuard guard(this);
    if (!status.isEmpty()) {
        sync_.setStatus(status);
    }
    touch();
    QCoro::Task<> running = runSyncFlow(flow());
    // A flow that already ended (it failed before its first wait) has cleaned up after
    // itself; a running one is kept so that a lock can cancel it.
    if (!running.isReady() && guard.alive()) {
        sync_.keep(std::move(running));
    }
}

// The shell around every flow: its failure becomes the sync status (unless a lock came
// first), and the sync fields are free again when it ends.
QCoro::Task<> VaultStore::runSyncFlow(QCoro::Task<> flow) {
    const SessionGuard guard(this);
    try {
        co_await std::move(flow);
    } catch (const std::exception& error) {
        if (guard.alive()) {
            sync_.setStatus(store::describe(error));
        }
    }
    if (guard.alive()) {
        sync_.end();
    }
}

void VaultStore::pairDesktop(const QString& code) {
    startSyncFlow(false, tr("Approve this device in your desktop app…"),
                  [this, code] { return pairFlow(code); });
}

void VaultStore::syncNow() {
    startSyncFlow(true, tr("Syncing encrypted passwords…"), [this] { return syncFlow(); });
}

void VaultStore::disconnectDesktop() {
    startSyncFlow(false, QString(), [this] { return disconnectFlow(); });
}

QCoro::Task<> VaultStore::pairFlow(QString code) {
    const SessionGuard guard(this);
    QCoro::Task<std::optional<SyncPeer>> loading = sync_.savedPairing(keyCopy(), true);
    if (co_await std::move(loading)) {
        throw VaultError(QT_TRANSLATE_NOOP(
            "pellmora::core", "Disconnect the current desktop before pairing another."));
    }
    if (!guard.open()) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "The vault was locked."));
    }
    QCoro::Task<SyncPeer> pairing = sync_.pair(code);
    const SyncPeer peer = co_await std::move(pairing);
    // After a lock the device forgets this pairing. The lock's cancellation keeps anything
    // further from reaching the desktop, so no revoke is sent either.
    if (!guard.open()) {
        co_return;
    }
    QCoro::Task<> saving = sync_.savePairing(peer, keyCopy());
    co_await std::move(saving);
    if (!guard.open()) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "The vault was locked."));
    }
    sync_.setDesktop(qt(peer.name));
    sync_.setStatus(tr("Paired. Choose Sync now to merge the vaults."));
}

QCoro::Task<> VaultStore::syncFlow() {
    const SessionGuard guard(this);
    // An unverified pairing ends the flow here with its own message.
    QCoro::Task<std::optional<SyncPeer>> loading = sync_.savedPairing(keyCopy(), false);
    const std::optional<SyncPeer> peer = co_await std::move(loading);
    if (!peer) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Pair your desktop first."));
    }
    if (!guard.open()) {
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
        sync_.client().exchange(settled.history ? *settled.history : NormalizedHistory(), *peer);
    NormalizedHistory theirs = co_await std::move(exchanging);
    if (guard.open()) {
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
        if (!guard.open()) {
            co_return;
        }
        sync_.setStatus(sync_.conflicts() != 0
                            ? tr("Sync complete. Review conflicting versions below; both have "
                                 "been kept.")
                            : tr("Sync complete."));
    }
}

QCoro::Task<> VaultStore::disconnectFlow() {
    const SessionGuard guard(this);
    bool forgotten = false;
    try {
        // Only a pairing this vault wrote hears the revoke; any item is removed.
        QCoro::Task<std::optional<SyncPeer>> loading = sync_.savedPairing(keyCopy(), true);
        if (const std::optional<SyncPeer> peer = co_await std::move(loading)) {
            QCoro::Task<> revoking = sync_.client().revoke(*peer);
            co_await std::move(revoking);
        }
        if (guard.open()) {
            QCoro::Task<> removing = sync_.removePairing();
            co_await std::move(removing);
            if (guard.open()) {
                sync_.setDesktop(QString());
                sync_.setStatus(tr("Desktop pairing removed. Vault entries are unchanged."));
            }
        }
    } catch (const DesktopForgotDevice&) {
        forgotten = true;
    } catch (const std::exception& error) {
        if (guard.alive()) {
            sync_.setStatus(
                tr("Could not disconnect. Start desktop sync and try again, or revoke this device "
                   "from the desktop. %1")
                    .arg(store::describe(error)));
        }
    }
    // The desktop no longer knows this device: keeping the pairing would leave no way to
    // sync, disconnect or pair again.
    if (forgotten && guard.open()) {
        try {
            QCoro::Task<> removing = sync_.removePairing();
            co_await std::move(removing);
            if (guard.open()) {
                sync_.setDesktop(QString());
                sync_.setStatus(tr("The desktop had already forgotten this device. The pairing was "
                                   "removed."));
            }
        } catch (const std::exception& error) {
            if (guard.open()) {
                sync_.setStatus(store::describe(error));
            }
        }
    }
}

// The paired desktop's name for the settings, read on the pool once the vault is open.
QCoro::Task<> VaultStore::loadSyncPairing() {
    if (isolatedTesting_) {
        co_return;
    }
    const SessionGuard guard(this);
    QString name;
    QString failure;
    try {
        QCoro::Task<std::optional<SyncPeer>> loading = sync_.savedPairing(keyCopy(), false);
        const std::optional<SyncPeer> peer = co_await std::move(loading);
        name = peer ? qt(peer->name) : QString();
    } catch (const std::exception& error) {
        failure = store::describe(error);
    }
    if (!guard.open()) {
        co_return;
    }
    sync_.setDesktop(name);
    if (!failure.isEmpty()) {
        sync_.setStatus(failure);
    }
}

} // namespace pellmora
