// Desktop sync in the store, against the reference desktop peer on 127.0.0.1: two devices,
// each with its own vault file and keychain.
#include "crypto/Base64.h"
#include "platform/KeychainNames.h"
#include "platform/VaultFile.h"
#include "records/Json.h"
#include "store/StoreFixture.h"
#include "support/ConnectionCounter.h"
#include "support/ReferencePeer.h"
#include "sync/PairingProof.h"
#include "sync/SyncPeerKeychain.h"
#include "vault/VaultCrypto.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace pellmora;
using namespace pellmora::testing;
using namespace std::chrono_literals;

namespace {

// One device: its own in-memory platform and vault.
struct Device : MemoryPlatform {
    // The store under test; `restart` destroys it and builds another, so a reference taken from it
    // before a restart no longer points at the live store.
    std::unique_ptr<VaultStore> store;

    // Every device starts from a vault of its own, created by the unlock with `true` and the
    // shared passphrase, so `a` and `b` share nothing but the desktop.
    Device() {
        restart();
        QCoro::waitFor(store->unlock(passphrase, true));
    }

    // A new store on the same vault and platform, as after quitting and starting again.
    void restart() {
        // The old store is destroyed before the new one is made on the same platform, so the two
        // never exist at once over one vault file and keychain.
        store.reset();
        store = std::make_unique<VaultStore>(storePlatform());
    }

    // These let tests write `a->save(...)` and `**device` as if the device were its store.
    VaultStore& operator*() { return *store; }
    VaultStore* operator->() { return store.get(); }

    // Sorted so that comparisons do not depend on the order in which the store lists its entries.
    std::vector<std::string> titles() const {
        std::vector<std::string> result;
        for (const PasswordEntry& entry : store->entries()) {
            result.push_back(entry.title);
        }
        std::sort(result.begin(), result.end());
        return result;
    }

    // Unlike the fixture's `titled`, a missing login throws with the title in the message instead
    // of returning null. Callers here copy the result or read it at once.
    const PasswordEntry& titled(const std::string& title) const {
        for (const PasswordEntry& entry : store->entries()) {
            if (entry.title == title) {
                return entry;
            }
        }
        throw std::runtime_error("no login titled " + title);
    }
};

// Unlike the fixture's static `unlock`, this one asserts. A failed `ASSERT_TRUE` in a void helper
// returns from the helper only, so the calling test goes on running after the recorded failure.
void unlock(VaultStore& store) {
    QCoro::waitFor(store.unlock(passphrase, false));
    ASSERT_TRUE(store.unlocked()) << store.message().toStdString();
}

// Only the title and password are set; every other field of the login keeps its default.
PasswordEntry newLogin(const std::string& title, const std::string& password = "pw") {
    PasswordEntry entry;
    entry.title = title;
    entry.password = password;
    return entry;
}

// `desktop` is declared before `a` and `b`, so the reference peer exists before either device and
// is destroyed after both. `server` is a reference to the peer's own pointer, so `server.reset()`
// in a test stops the desktop for the rest of that test.
class DesktopSyncTest : public ::testing::Test {
protected:
    // A reference peer that could not listen would make every pairing fail, so the test stops here
    // instead.
    void SetUp() override { ASSERT_TRUE(desktop.listening); }

    // After every test both vaults still open with their passphrase.
    void TearDown() override {
        // Whatever a test did to pairing or sync state, a failure here means a vault file was left
        // in a form its passphrase no longer opens.
        for (Device* device : {&a, &b}) {
            expectVaultOpens(**device, passphrase);
        }
    }

    // Each call asks the server for a fresh pairing code. The status asserted is the one a first,
    // successful pairing leaves.
    void pair(Device& device) {
        device->pairDesktop(server->offerPairing());
        waitUntilSyncIdle(*device);
        ASSERT_EQ(device->syncStatus().toStdString(),
                  "Paired. Choose Sync now to merge the vaults.");
    }

    // Starting a sync returns at once; the wait lets the whole exchange with the desktop finish
    // before the test reads results.
    void sync(Device& device) {
        device->syncNow();
        waitUntilSyncIdle(*device);
    }

    ReferencePeer desktop;
    std::unique_ptr<peer::DesktopPeerServer>& server = desktop.server;
    Device a;
    Device b;
};

// The first pairing shows its waiting status while busy. A second one while paired is refused and
// the server still counts one device, and a malformed code is rejected.
TEST_F(DesktopSyncTest, PairsAndShowsProgress) {
    a->pairDesktop(server->offerPairing());
    EXPECT_TRUE(a->syncBusy());
    EXPECT_EQ(a->syncStatus().toStdString(), "Approve this device in your desktop app…");
    waitUntilSyncIdle(*a);
    EXPECT_EQ(a->syncDesktop().toStdString(), "Desktop 127.0.0.1");
    EXPECT_EQ(a->syncStatus().toStdString(), "Paired. Choose Sync now to merge the vaults.");
    EXPECT_EQ(server->pairedDevices(), 1u);

    a->pairDesktop(server->offerPairing());
    waitUntilSyncIdle(*a);
    EXPECT_EQ(a->syncStatus().toStdString(),
              "Disconnect the current desktop before pairing another.");
    EXPECT_EQ(server->pairedDevices(), 1u);

    b->pairDesktop("KTXPAIR1.not a code");
    waitUntilSyncIdle(*b);
    EXPECT_EQ(b->syncStatus().toStdString(), "Invalid pairing code.");
    EXPECT_TRUE(b->syncDesktop().isNull());

    // Locking clears what is shown; unlocking must read the pairing back from where it was stored.
    a->lock();
    unlock(*a);
    EXPECT_EQ(a->syncDesktop().toStdString(), "Desktop 127.0.0.1"); // shown again after unlock
}

TEST_F(DesktopSyncTest, EditsAndDeletionsTravelThroughTheDesktop) {
    pair(a);
    pair(b);
    waitOrThrow(a->save(newLogin("Mail")));
    waitOrThrow(a->save(newLogin("Bank")));
    // `a` syncs first so the desktop holds both logins before `b` pulls them.
    sync(a);
    EXPECT_EQ(a->syncStatus().toStdString(), "Sync complete.");
    sync(b);
    EXPECT_EQ(b.titles(), (std::vector<std::string>{"Bank", "Mail"}));

    // Changes are made on a copy and saved back, as the app's editor would.
    PasswordEntry mail = b.titled("Mail");
    mail.password = "rotated";
    waitOrThrow(b->save(mail));
    waitOrThrow(b->deleteEntry(b.titled("Bank")));
    // `b` syncs first to hand its edit and deletion to the desktop; `a` then receives both.
    sync(b);
    sync(a);
    EXPECT_EQ(a.titles(), (std::vector<std::string>{"Mail"}));
    EXPECT_EQ(a.titled("Mail").password, "rotated");
    // Both devices end with identical entries and no conflict, because each change came from one
    // side only.
    EXPECT_EQ(a->entries(), b->entries());
    EXPECT_EQ(a->syncConflicts(), 0);
}

// Both devices edit the same synced version. `a` syncs first, so `b` is the one that meets the
// conflict, and `a` sees it only on its next sync.
TEST_F(DesktopSyncTest, ConcurrentEditsAreKeptAsConflictsUntilOneIsKept) {
    pair(a);
    pair(b);
    waitOrThrow(a->save(newLogin("Mail")));
    sync(a);
    sync(b);
    PasswordEntry onA = a.titled("Mail");
    onA.notes = "edited on A";
    waitOrThrow(a->save(onA));
    PasswordEntry onB = b.titled("Mail");
    onB.notes = "edited on B";
    waitOrThrow(b->save(onB));
    sync(a);
    sync(b);
    EXPECT_EQ(b->syncStatus().toStdString(),
              "Sync complete. Review conflicting versions below; both have been kept.");
    EXPECT_EQ(b->syncConflicts(), 1);
    ASSERT_EQ(b->conflictingEntries().size(), 2u);
    sync(a);
    EXPECT_EQ(a->syncConflicts(), 1);

    const std::vector<PasswordEntry> versions = a->conflictingEntries();
    // Which position holds `b`'s version is not fixed, so it is picked by its notes.
    const PasswordEntry& keep = versions[0].notes == "edited on B" ? versions[0] : versions[1];
    waitOrThrow(a->keepSyncVersion(keep));
    EXPECT_EQ(a->syncConflicts(), 0);
    // Keeping a version resolves the conflict on `a` only. This round carries the choice to the
    // desktop and then to `b`.
    sync(a);
    sync(b);
    EXPECT_EQ(b->syncConflicts(), 0);
    ASSERT_EQ(b->entries().size(), 1u);
    EXPECT_EQ(b->entries()[0].notes, "edited on B");
    EXPECT_EQ(a->entries(), b->entries());
}

TEST_F(DesktopSyncTest, AnEditSavedWhileASyncRunsLandsAndTravels) {
    pair(a);
    pair(b);
    waitOrThrow(a->save(newLogin("Mail")));
    // `syncNow` only starts the sync; the assertion checks it is still running when the save is
    // asked for.
    a->syncNow();
    ASSERT_TRUE(a->syncBusy());
    waitOrThrow(a->save(newLogin("Bank"))); // asked for while the sync runs
    waitUntilSyncIdle(*a);
    EXPECT_EQ(a->syncStatus().toStdString(), "Sync complete.");
    EXPECT_EQ(a.titles(), (std::vector<std::string>{"Bank", "Mail"}));
    // Another round is needed because `b` can only receive what `a` handed over, and the test
    // expects `Bank` there too.
    sync(a);
    sync(b);
    EXPECT_EQ(b.titles(), (std::vector<std::string>{"Bank", "Mail"}));
}

// The device validates its history at most three times a sync (its local edits, the
// desktop's answer, the union); the desktop in this process twice (what it received, the
// union).
TEST_F(DesktopSyncTest, OneSyncValidatesTheHistoryAtMostThreeTimesOnTheDevice) {
    pair(a);
    waitOrThrow(a->save(newLogin("Mail")));
    // The counter is process-wide and the desktop runs in this process, so the bound is the
    // device's three plus the desktop's two.
    const std::uint64_t before = NormalizedHistory::validationsSoFar();
    sync(a);
    ASSERT_EQ(a->syncStatus().toStdString(), "Sync complete.");
    EXPECT_LE(NormalizedHistory::validationsSoFar() - before, 3u + 2u);
}

// `a` edits the login while `b` deletes it. The edit is not lost: `b` keeps the edited login and
// counts a conflict.
TEST_F(DesktopSyncTest, AnEditRacingADeletionStaysVisibleAsAConflict) {
    pair(a);
    pair(b);
    waitOrThrow(a->save(newLogin("Mail")));
    sync(a);
    sync(b);
    PasswordEntry edited = a.titled("Mail");
    edited.password = "changed";
    waitOrThrow(a->save(edited));
    waitOrThrow(b->deleteEntry(b.titled("Mail")));
    sync(a);
    sync(b);
    ASSERT_EQ(b->entries().size(), 1u);
    EXPECT_EQ(b->entries()[0].password, "changed");
    // The surviving login keeps the id it has on `a` instead of coming back as a new entry.
    EXPECT_EQ(b->entries()[0].id, a->entries()[0].id); // listed under the login's id
    EXPECT_EQ(b->syncConflicts(), 1);
}

TEST_F(DesktopSyncTest, RefusesWhatCannotStart) {
    // Without a pairing, sync refuses at once and is never busy.
    sync(a);
    EXPECT_EQ(a->syncStatus().toStdString(), "Pair your desktop first.");
    EXPECT_FALSE(a->syncBusy());

    pair(a);
    // The export is kept unawaited so `a` stays busy while `syncNow` is tried; it is awaited at
    // the end so no task outlives the test.
    QCoro::Task<std::optional<Bytes>> exporting =
        a->exportBackup(QStringLiteral("a backup passphrase!"));
    ASSERT_TRUE(a->busy());
    a->syncNow(); // ignored while another long operation runs
    EXPECT_FALSE(a->syncBusy());
    EXPECT_EQ(a->syncStatus().toStdString(), "Paired. Choose Sync now to merge the vaults.");
    QCoro::waitFor(std::move(exporting));

    b->lock();
    // A locked store ignores pairing entirely: no busy state and an empty status.
    b->pairDesktop(server->offerPairing()); // locked: nothing happens
    EXPECT_FALSE(b->syncBusy());
    EXPECT_EQ(b->syncStatus(), QString());
}

TEST_F(DesktopSyncTest, AnUnreachableDesktopLeavesTheLocalHistorySaved) {
    pair(a);
    waitOrThrow(a->save(newLogin("Mail")));
    // The desktop server is destroyed, so nothing answers on its port any more.
    server.reset(); // the desktop goes away
    a->syncNow();
    waitUntilSyncIdle(*a);
    EXPECT_EQ(a->syncStatus().toStdString(), "The desktop is unavailable on this network. Check "
                                             "its address and local-network permission.");
    // The sync failed, yet the sync document holding the local history was still produced.
    ASSERT_TRUE(a->syncDocument());

    // Disconnecting needs the desktop, so it fails with the unreachable reason appended and the
    // pairing stays shown.
    a->disconnectDesktop();
    waitUntilSyncIdle(*a);
    EXPECT_EQ(a->syncStatus().toStdString(),
              "Could not disconnect. Start desktop sync and try again, or revoke this device from "
              "the desktop. The desktop is unavailable on this network. Check its address and "
              "local-network permission.");
    EXPECT_EQ(a->syncDesktop().toStdString(), "Desktop 127.0.0.1");

    // A second store on the same platform must read back the same sync document, showing it was
    // saved and not only held in memory.
    auto restarted = std::make_unique<VaultStore>(a.storePlatform());
    unlock(*restarted);
    EXPECT_EQ(restarted->syncDocument(), a->syncDocument());
}

TEST_F(DesktopSyncTest, DisconnectsWithAndWithoutAPairing) {
    // With no pairing, disconnect still reports removal and leaves entries alone.
    b->disconnectDesktop();
    waitUntilSyncIdle(*b);
    EXPECT_EQ(b->syncStatus().toStdString(),
              "Desktop pairing removed. Vault entries are unchanged.");

    pair(a);
    waitOrThrow(a->save(newLogin("Mail")));
    a->disconnectDesktop();
    waitUntilSyncIdle(*a);
    EXPECT_EQ(a->syncStatus().toStdString(),
              "Desktop pairing removed. Vault entries are unchanged.");
    EXPECT_TRUE(a->syncDesktop().isNull());
    EXPECT_EQ(server->pairedDevices(), 0u);
    EXPECT_EQ(a.titles(), std::vector<std::string>{"Mail"});
    // Disconnect also removed the device on the server side, so a fresh pairing is accepted.
    pair(a); // pairing again works once disconnected
}

// What another program plants: a desktop of its own at `port` on this machine.
SyncPeer plantedPeer(std::uint16_t port) {
    // The port is given by the caller so that any connection attempt lands on a counting listener
    // instead of a desktop.
    SyncPeer planted;
    planted.host = "127.0.0.1";
    planted.port = port;
    planted.peerID = "6f1c2d3e-4a5b-4c6d-8e7f-9a0b1c2d3e4f";
    planted.key.assign(32, 0x77);
    planted.name = "Planted desktop";
    return planted;
}

// Replaces the pairing item with the planted peer's stored form and `proof` (a JSON
// member's text), or no proof when it is empty.
void plantPairing(MemoryKeychain& keychain, std::uint16_t port, const std::string& proof) {
    // The JSON text ends with the object's closing brace, so inserting before the last character
    // adds `"proof"` as one more member. An empty `proof` leaves the stored form with no proof at
    // all.
    std::string text = json::write(toJson(plantedPeer(port)));
    if (!proof.empty()) {
        text.insert(text.size() - 1, ",\"proof\":" + proof);
    }
    // Removing first makes the add replace whatever pairing item the device holds; the add must
    // succeed.
    keychain.remove(KeychainNames::pairing(), SyncPeerKeychain::account);
    ASSERT_EQ(keychain.add({KeychainNames::pairing(),
                            SyncPeerKeychain::account,
                            Bytes(text.begin(), text.end()),
                            {}}),
              KeychainStatus::success);
}

// The same status is expected for every planted form, whatever made its proof fail.
const char* const unverified =
    "The saved pairing could not be verified and was ignored. Pair the desktop again.";

TEST_F(DesktopSyncTest, APairingThisVaultDidNotWriteIsNeverShownOrContacted) {
    // The listener only counts connections; the planted peer points at its port, so any contact
    // shows up as a count.
    ConnectionCounter listener;
    const std::uint16_t port = listener.server.serverPort();
    struct Case {
        const char* what;
        std::string proof;
    };
    // The three cases are no proof, a proof computed with a key other than the vault's, and bytes
    // that are no proof at all.
    for (const Case& c : {
             Case{"no proof", ""},
             Case{"made with another vault's key",
                  "\"" + PairingProof::of(plantedPeer(port), Bytes(32, 0x11)) + "\""},
             Case{"made up", "\"" + crypto::base64Encode(Bytes(32, 0x01)) + "\""},
         }) {
        SCOPED_TRACE(c.what);
        plantPairing(a.keychain, port, c.proof);
        // Lock and unlock make the store read the pairing item again and check its proof.
        a->lock();
        unlock(*a);
        EXPECT_TRUE(a->syncDesktop().isNull());
        EXPECT_EQ(a->syncStatus().toStdString(), unverified);

        sync(a);
        EXPECT_EQ(a->syncStatus().toStdString(), unverified);
        // Disconnecting from an unverified pairing contacts no one, yet still removes the keychain
        // item.
        a->disconnectDesktop(); // no revoke reaches it, and the item goes
        waitUntilSyncIdle(*a);
        EXPECT_EQ(a->syncStatus().toStdString(),
                  "Desktop pairing removed. Vault entries are unchanged.");
        EXPECT_FALSE(a.keychain.contains(KeychainNames::pairing(), SyncPeerKeychain::account));
        EXPECT_EQ(listener.connections(), 0);
    }

    // Pairing replaces a planted item; the new pairing survives a restart and syncs.
    plantPairing(a.keychain, port, "");
    // This plant has no proof, so it is ignored on unlock; `pair` then stores a pairing written by
    // this vault in its place.
    a->lock();
    unlock(*a);
    pair(a);
    EXPECT_EQ(a->syncDesktop().toStdString(), "Desktop 127.0.0.1");
    waitOrThrow(a->save(newLogin("Mail")));
    // After a restart the new pairing passes the check and is shown, so the device can sync with
    // the real desktop.
    a.restart();
    unlock(*a);
    EXPECT_EQ(a->syncDesktop().toStdString(), "Desktop 127.0.0.1");
    sync(a);
    EXPECT_EQ(a->syncStatus().toStdString(), "Sync complete.");
    pair(b);
    sync(b);
    EXPECT_EQ(b.titles(), std::vector<std::string>{"Mail"});
    // No step of the test, the later syncs included, ever reached the planted port.
    EXPECT_EQ(listener.connections(), 0);
}

// The desktop forgot the device (revoked there, or its disconnect answer never arrived):
// disconnecting removes the pairing here too, and the device can pair again.
TEST_F(DesktopSyncTest, DisconnectFromADesktopThatForgotTheDeviceRemovesThePairing) {
    pair(a);
    // The desktop's list of devices is emptied, as when the device is revoked there.
    desktop.history->devices().update([](peer::PeerState& state) { state.devices.clear(); });
    sync(a);
    EXPECT_EQ(a->syncStatus().toStdString(),
              "The desktop refused sync. Unlock it or generate a new pairing code.");

    a->disconnectDesktop();
    waitUntilSyncIdle(*a);
    EXPECT_EQ(a->syncStatus().toStdString(),
              "The desktop had already forgotten this device. The pairing was removed.");
    EXPECT_TRUE(a->syncDesktop().isNull());
    a->lock();
    unlock(*a);
    // A new unlock finds no pairing either, so the item was removed from the keychain.
    EXPECT_TRUE(a->syncDesktop().isNull()); // gone from the keychain, not only from the screen

    pair(a);
    waitOrThrow(a->save(newLogin("Mail")));
    sync(a);
    EXPECT_EQ(a->syncStatus().toStdString(), "Sync complete.");
}

TEST_F(DesktopSyncTest, LockingDuringAFlowAppliesNothing) {
    pair(a);
    waitOrThrow(a->save(newLogin("Mail")));
    // The same checks run once for a running sync and once for a running disconnect.
    for (const auto& start : std::vector<std::function<void()>>{[&] { a->syncNow(); },
                                                                [&] {
                                                                    a->disconnectDesktop();
                                                                }}) {
        start();
        ASSERT_TRUE(a->syncBusy());
        a->lock();
        EXPECT_FALSE(a->syncBusy());
        EXPECT_EQ(a->syncStatus(), QString());
        EXPECT_TRUE(a->syncDesktop().isNull());
        // Events run for a while so that any late answer from the desktop gets its chance to
        // change the status; it must stay empty.
        runEventsFor(300ms);
        EXPECT_EQ(a->syncStatus(), QString());
        EXPECT_FALSE(a->syncBusy());
        unlock(*a);
        // The interrupted flow removed nothing, so the stored pairing is shown again.
        EXPECT_EQ(a->syncDesktop().toStdString(), "Desktop 127.0.0.1"); // the pairing survived
    }

    // A pairing interrupted by a lock stores nothing, even if the desktop goes on with its side.
    b->pairDesktop(server->offerPairing());
    b->lock();
    runEventsFor(300ms);
    EXPECT_EQ(b->syncStatus(), QString());
    unlock(*b);
    EXPECT_TRUE(b->syncDesktop().isNull()); // nothing was stored
}

// A lock ends a running exchange at once: a desktop that takes the request and never answers
// sees the device's connection closed, long before the exchange's own 30-second time-out.
TEST_F(DesktopSyncTest, LockingEndsARunningExchange) {
    pair(a);
    // The port is read before the server goes, so the silent listener takes the port the pairing
    // points at.
    const quint16 port = server->port();
    server.reset(); // in the desktop's place, one that never answers
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, port)) << silent.errorString().toStdString();
    a->syncNow();
    // The device's connection arriving shows the exchange has started before the lock.
    ASSERT_TRUE(runEventsUntil([&] { return silent.hasPendingConnections(); }, 20s));
    QTcpSocket* connection = silent.nextPendingConnection();
    bool closed = false;
    QObject::connect(connection, &QTcpSocket::disconnected, [&closed] { closed = true; });
    ASSERT_TRUE(a->syncBusy());
    a->lock();
    // Ten seconds is well under the exchange's own time-out, so a close seen here was caused by
    // the lock.
    EXPECT_TRUE(runEventsUntil([&] { return closed; }, 10s));
    EXPECT_FALSE(a->syncBusy());
}

} // namespace
