// Desktop sync end to end with real parts: two devices, each a store with its own vault
// file and its own namespace in a real gnome-keyring, syncing through the reference
// desktop peer on 127.0.0.1.
#include "integration/IntegrationStore.h"
#include "platform/SecretServiceKeychain.h"
#include "platform/VaultFile.h"
#include "support/ReferencePeer.h"
#include "support/WaitFor.h"
#include "vault/VaultCrypto.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

using namespace pellmora;
using namespace pellmora::testing;
using namespace std::chrono_literals;

namespace {

// One device's view of the shared keychain: its service names carry a prefix of its own,
// as two installations on two machines would never see each other's items.
class NamespacedKeychain final : public Keychain {
public:
    // Holds a reference to the shared keychain rather than a copy, so every view writes into one
    // store, and that keychain must outlive the view.
    NamespacedKeychain(Keychain& keychain, QString prefix)
        : keychain_(keychain)
        , prefix_(std::move(prefix)) {}

    // Copies the item and rewrites only its service; account, data and attributes pass through.
    // For example, service "S" added through the "device-a." view is stored as "device-a.S".
    int add(const KeychainItem& item) override {
        KeychainItem named = item;
        named.service = prefix_ + item.service;
        return keychain_.add(named);
    }
    // Looks up under the same prefix, so an item is found only through a view built with the
    // prefix it was added under.
    KeychainResult<KeychainItem> copyMatching(const QString& service,
                                              const QString& account) override {
        return keychain_.copyMatching(prefix_ + service, account);
    }
    // Update and remove reach only prefixed items, so device a can never change or delete what
    // device b stored under the same service and account.
    int update(const QString& service, const QString& account, const Bytes& data) override {
        return keychain_.update(prefix_ + service, account, data);
    }
    int remove(const QString& service, const QString& account) override {
        return keychain_.remove(prefix_ + service, account);
    }

private:
    Keychain& keychain_;
    QString prefix_;
};

// Members are built in declaration order: keychain comes before parts, whose facilities take its
// address. The constructor leaves each device with its own vault, already unlocked before any test
// step runs.
struct Device {
    explicit Device(Keychain& shared, const QString& prefix)
        : keychain(shared, prefix)
        , parts({.keychain = &keychain}) {
        // QCoro::waitFor runs an event loop until the coroutine ends, which the store's D-Bus
        // calls need in order to finish.
        QCoro::waitFor(store().unlock(passphrase, true));
    }
    VaultStore& store() { return *parts.store; }

    NamespacedKeychain keychain;
    IntegrationStore parts;
};

// Only title and password are set, so entries made here differ by title alone.
PasswordEntry login(const std::string& title) {
    PasswordEntry entry;
    entry.title = title;
    entry.password = "pw";
    return entry;
}

// Fixture members are built top to bottom: the desktop peer, then the real keychain, then the two
// devices, whose constructors each unlock a vault.
class DesktopSyncEndToEnd : public ::testing::Test {
protected:
    // Every step talks to the reference peer, so nothing is worth running if it failed to listen.
    void SetUp() override { ASSERT_TRUE(desktop.listening); }

    // After each test, both vaults must still open with the passphrase, whatever the syncs wrote
    // into them.
    void TearDown() override {
        for (Device* device : {&a, &b}) {
            expectVaultOpens(device->store(), passphrase);
        }
    }

    // Waits for sync to settle after the action, so the next assertion sees the finished result
    // rather than a sync still in flight.
    void run(Device& device, const std::function<void(VaultStore&)>& action) {
        action(device.store());
        waitUntilSyncIdle(device.store());
    }

    ReferencePeer desktop;
    // An alias into desktop's member, valid because desktop is declared, and so built, before it.
    std::unique_ptr<peer::DesktopPeerServer>& server = desktop.server;
    // Declared before a and b, which keep references to it.
    SecretServiceKeychain keychain;
    Device a{keychain, QStringLiteral("device-a.")};
    Device b{keychain, QStringLiteral("device-b.")};
};

TEST_F(DesktopSyncEndToEnd, PairSyncConflictKeepAndDisconnect) {
    for (Device* device : {&a, &b}) {
        // Both devices accept offers from the same server, so they end up paired with one desktop.
        run(*device, [&](VaultStore& s) { s.pairDesktop(server->offerPairing()); });
        ASSERT_EQ(device->store().syncStatus().toStdString(),
                  "Paired. Choose Sync now to merge the vaults.");
    }
    // The pairing is in the real keychain: a restart of the store shows it again.
    a.store().lock();
    QCoro::waitFor(a.store().unlock(passphrase, false));
    EXPECT_EQ(a.store().syncDesktop().toStdString(), "Desktop 127.0.0.1");

    pellmora::testing::waitOrThrow(a.store().save(login("Mail")));
    // A syncs first to push "Mail" to the desktop, then B syncs to pull it, leaving B with exactly
    // one entry.
    run(a, [](VaultStore& s) { s.syncNow(); });
    run(b, [](VaultStore& s) { s.syncNow(); });
    ASSERT_EQ(b.store().entries().size(), 1u);

    // Both devices change the same entry's notes before either syncs. A's sync puts its version on
    // the desktop first, so B's sync meets two versions and keeps both as one conflict.
    PasswordEntry onA = a.store().entries()[0];
    onA.notes = "from A";
    pellmora::testing::waitOrThrow(a.store().save(onA));
    PasswordEntry onB = b.store().entries()[0];
    onB.notes = "from B";
    pellmora::testing::waitOrThrow(b.store().save(onB));
    run(a, [](VaultStore& s) { s.syncNow(); });
    run(b, [](VaultStore& s) { s.syncNow(); });
    EXPECT_EQ(b.store().syncStatus().toStdString(),
              "Sync complete. Review conflicting versions below; both have been kept.");
    EXPECT_EQ(b.store().syncConflicts(), 1);

    // B keeps one version and syncs before A, so A receives the resolved entry and both lists end
    // up equal.
    pellmora::testing::waitOrThrow(b.store().keepSyncVersion(b.store().conflictingEntries()[0]));
    run(b, [](VaultStore& s) { s.syncNow(); });
    run(a, [](VaultStore& s) { s.syncNow(); });
    EXPECT_EQ(a.store().syncConflicts(), 0);
    EXPECT_EQ(a.store().entries(), b.store().entries());

    // Disconnecting removes only A's pairing item; B's is stored under its own prefix and
    // survives.
    run(a, [](VaultStore& s) { s.disconnectDesktop(); });
    EXPECT_EQ(a.store().syncStatus().toStdString(),
              "Desktop pairing removed. Vault entries are unchanged.");
    a.store().lock();
    QCoro::waitFor(a.store().unlock(passphrase, false));
    EXPECT_TRUE(a.store().syncDesktop().isNull());
    EXPECT_EQ(b.store().syncDesktop().toStdString(),
              "Desktop 127.0.0.1"); // the other device keeps its own
}

} // namespace
