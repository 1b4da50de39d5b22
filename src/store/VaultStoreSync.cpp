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
    return host.isEmpty() ? QStringLiteral("Pellmora Linux") : QStringLiteral("Pellmora on ") + host;
}

} // namespace

void VaultStore::setSyncStatus(const QString& text) {
    publish(syncStatus_, text, &VaultStore::syncStatusChanged);
}

void VaultStore::setSyncDesktop(const QString& name) {
    publish(syncDesktop_, name, &VaultStore::syncDesktopChanged);
}

// The checks every action makes before it starts a flow; true when the flow may start.
bool VaultStore::startSyncFlow(bool refuseWhileBusy) {
    if (!unlocked_ || syncBusy_ || (refuseWhileBusy && busy_) || isolatedTesting_) {
        return false;
    }
    publish(syncBusy_, true, &VaultStore::syncBusyChanged);
    return true;
}

// Keeps the running flow's handle so that a lock can cancel it. A flow that already ended
// (it failed before its first wait) has cleaned up after itself.
void VaultStore::adoptSyncFlow(QCoro::Task<> flow, const QUuid& own) {
    if (!flow.isReady() && session_ == own) {
        syncTask_.emplace(std::move(flow));
    }
}

void VaultStore::endSyncFlow(const QUuid& own) {
    if (session_ == own) {
        publish(syncBusy_, false, &VaultStore::syncBusyChanged);
        syncTask_.reset(); // the running coroutine finishes on its own
    }
}

bool VaultStore::flowIsCurrent(const QUuid& own) const {
    return session_ == own && unlocked_;
}

void VaultStore::pairDesktop(const QString& code) {
    if (!startSyncFlow(false)) {
        return;
    }
    const QUuid own = session_;
    setSyncStatus(QStringLiteral("Approve this device in your desktop app…"));
    touch();
    adoptSyncFlow(pairFlow(code, own), own);
}

void VaultStore::syncNow() {
    if (!startSyncFlow(true)) {
        return;
    }
    const QUuid own = session_;
    setSyncStatus(QStringLiteral("Syncing encrypted passwords…"));
    touch();
    adoptSyncFlow(syncFlow(own), own);
}

void VaultStore::disconnectDesktop() {
    if (!startSyncFlow(false)) {
        return;
    }
    const QUuid own = session_;
    touch();
    adoptSyncFlow(disconnectFlow(own), own);
}

// The saved pairing when this vault wrote it; nothing when there is none or it could not
// be verified, so that a new pairing may replace it and nothing is sent to it.
std::optional<SyncPeer> VaultStore::verifiedPairing() {
    try {
        return SyncPeerKeychain::load(platform_.keychain, key());
    } catch (const SyncPeerKeychain::Unverified&) {
        return std::nullopt;
    }
}

QCoro::Task<> VaultStore::pairFlow(QString code, QUuid own) {
    QPointer<VaultStore> self(this);
    try {
        if (verifiedPairing()) {
            throw VaultError("Disconnect the current desktop before pairing another.");
        }
        QCoro::Task<SyncPeer> pairing = syncClient_->pair(code, deviceName());
        const SyncPeer peer = co_await std::move(pairing);
        // After a lock the device forgets this pairing. The lock's cancellation keeps
        // anything further from reaching the desktop, so no revoke is sent either.
        if (self && flowIsCurrent(own)) {
            try {
                SyncPeerKeychain::save(platform_.keychain, peer, key()); // replaces any other
                setSyncDesktop(QString::fromStdString(peer.name));
                setSyncStatus(QStringLiteral("Paired. Choose Sync now to merge the vaults."));
            } catch (const std::exception& error) {
                setSyncStatus(store::describe(error));
            }
        }
    } catch (const std::exception& error) {
        if (self && session_ == own) {
            setSyncStatus(store::describe(error));
        }
    }
    if (self) {
        endSyncFlow(own);
    }
}

QCoro::Task<> VaultStore::syncFlow(QUuid own) {
    QPointer<VaultStore> self(this);
    try {
        // An unverified pairing ends the flow here with its own message.
        const std::optional<SyncPeer> peer = SyncPeerKeychain::load(platform_.keychain, key());
        if (!peer) {
            throw VaultError("Pair your desktop first.");
        }
        const SyncDocument empty;
        const SyncDocument reconciled =
            (syncDocument_ ? *syncDocument_ : empty).reconciling(entries_);
        // The vault file holds the local edits before anything is sent.
        saveSyncDocument(reconciled);
        QCoro::Task<SyncDocument> exchanging = syncClient_->exchange(reconciled, *peer);
        const SyncDocument theirs = co_await std::move(exchanging);
        if (!self) {
            co_return;
        }
        if (flowIsCurrent(own)) {
            // Edits saved while the exchange ran are part of the current history.
            const SyncDocument& ours = syncDocument_ ? *syncDocument_ : reconciled;
            saveSyncDocument(ours.merging(theirs));
            setSyncStatus(syncConflicts_ != 0
                              ? QStringLiteral("Sync complete. Review conflicting versions below; "
                                               "both have been kept.")
                              : QStringLiteral("Sync complete."));
        }
    } catch (const std::exception& error) {
        if (self && session_ == own) {
            setSyncStatus(store::describe(error));
        }
    }
    if (self) {
        endSyncFlow(own);
    }
}

QCoro::Task<> VaultStore::disconnectFlow(QUuid own) {
    QPointer<VaultStore> self(this);
    try {
        // Only a pairing this vault wrote hears the revoke; any item is removed.
        if (const std::optional<SyncPeer> peer = verifiedPairing()) {
            QCoro::Task<> revoking = syncClient_->revoke(*peer);
            co_await std::move(revoking);
        }
        if (self && flowIsCurrent(own)) {
            SyncPeerKeychain::remove(platform_.keychain);
            setSyncDesktop(QString());
            setSyncStatus(QStringLiteral("Desktop pairing removed. Vault entries are unchanged."));
        }
    } catch (const DesktopForgotDevice&) {
        // The desktop no longer knows this device: keeping the pairing would leave no way
        // to sync, disconnect or pair again.
        if (self && flowIsCurrent(own)) {
            try {
                SyncPeerKeychain::remove(platform_.keychain);
                setSyncDesktop(QString());
                setSyncStatus(QStringLiteral("The desktop had already forgotten this device. The "
                                             "pairing was removed."));
            } catch (const std::exception& error) {
                setSyncStatus(store::describe(error));
            }
        }
    } catch (const std::exception& error) {
        if (self && session_ == own) {
            setSyncStatus(QStringLiteral("Could not disconnect. Start desktop sync and try again, "
                                         "or revoke this device from the desktop. ") +
                          store::describe(error));
        }
    }
    if (self) {
        endSyncFlow(own);
    }
}

void VaultStore::loadSyncPairing() {
    if (isolatedTesting_) {
        return;
    }
    try {
        const std::optional<SyncPeer> peer = SyncPeerKeychain::load(platform_.keychain, key());
        setSyncDesktop(peer ? QString::fromStdString(peer->name) : QString());
    } catch (const std::exception& error) {
        setSyncDesktop(QString());
        setSyncStatus(store::describe(error));
    }
    publish(syncConflicts_, syncDocument_ ? static_cast<int>(syncDocument_->conflictCount()) : 0,
            &VaultStore::syncConflictsChanged);
}

} // namespace pellmora
