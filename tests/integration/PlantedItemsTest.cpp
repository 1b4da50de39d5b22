// Items that another program of the user writes into the real login keyring, as any program
// on the session may: a paired desktop of its choosing, a biometric key of its own. The
// store on the real gnome-keyring must use neither. Isolated test mode must leave the real
// vault's items as they are.
#include "integration/IntegrationStore.h"
#include "platform/BiometricAccess.h"
#include "platform/KeychainNames.h"
#include "platform/SecretServiceKeychain.h"
#include "records/Json.h"
#include "store/BiometricKey.h"
#include "support/ConnectionCounter.h"
#include "support/ReferencePeer.h"
#include "support/WaitFor.h"
#include "sync/SyncPeerKeychain.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace pellmora;
using namespace pellmora::testing;
using namespace std::chrono_literals;

namespace {

// The status shown whenever a saved pairing fails verification.
const char* const unverified =
    "The saved pairing could not be verified and was ignored. Pair the desktop again.";

// `secret-tool store` in its own process: the item carries our schema name, service and
// account exactly as ours do, plus `extra` attributes.
void plantWithSecretTool(const QString& service, const QString& account, const QByteArray& value,
                         const QStringList& extra = {}) {
    // secret-tool reads the secret from standard input, so the value is written and the channel
    // closed to end the input. The label comes first, then the schema, service and account
    // attribute pairs, then extra.
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               QStringList{QStringLiteral("store"), QStringLiteral("--label=planted"),
                           QStringLiteral("xdg:schema"), KeychainNames::schema(),
                           QStringLiteral("service"), service, QStringLiteral("account"), account} +
                   extra);
    // waitForStarted returns false when the program cannot be found.
    ASSERT_TRUE(tool.waitForStarted()) << "secret-tool is missing (package libsecret-tools)";
    tool.write(value);
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(10'000));
    ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit);
    // A non-zero exit shows secret-tool's own error output.
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

// Waits for sync to settle after the action, so assertions see the finished result.
void runFlow(VaultStore& store, const std::function<void(VaultStore&)>& action) {
    action(store);
    waitUntilSyncIdle(store);
}

class PlantedItems : public ::testing::Test {
protected:
    // Each test starts from a newly created, unlocked vault.
    void SetUp() override {
        QCoro::waitFor(store().unlock(passphrase, true));
        ASSERT_TRUE(store().unlocked()) << store().message().toStdString();
    }

    VaultStore& store() { return *parts.store; }

    // restart builds a new store on the same folder and keychain. Unlocking with false reopens the
    // existing vault, so items are read fresh from the keychain.
    void relaunch() {
        parts.restart();
        QCoro::waitFor(store().unlock(passphrase, false));
        ASSERT_TRUE(store().unlocked()) << store().message().toStdString();
    }

    SecretServiceKeychain keychain;
    MemoryAuthenticator authenticator;
    IntegrationStore parts{{.keychain = &keychain, .authenticator = &authenticator}};
};

TEST_F(PlantedItems, APlantedPairingIsIgnoredAndSyncConnectsNowhere) {
    // The planted pairing points at this listener's port, so any attempt to connect to it would be
    // counted.
    ConnectionCounter listener;
    SyncPeer planted;
    planted.host = "127.0.0.1";
    planted.port = listener.server.serverPort();
    planted.peerID = "6f1c2d3e-4a5b-4c6d-8e7f-9a0b1c2d3e4f";
    planted.key.assign(32, 0x77);
    planted.name = "Planted desktop";
    // The planted value uses the same JSON form that toJson produces, under the real pairing
    // service and account.
    plantWithSecretTool(KeychainNames::pairing(), SyncPeerKeychain::account,
                        QByteArray::fromStdString(json::write(toJson(planted))));

    relaunch();
    EXPECT_TRUE(store().syncDesktop().isNull());
    EXPECT_EQ(store().syncStatus().toStdString(), unverified);
    runFlow(store(), [](VaultStore& s) { s.syncNow(); });
    EXPECT_EQ(store().syncStatus().toStdString(), unverified);
    // Neither the reopening nor the sync contacted the planted host.
    EXPECT_EQ(listener.connections(), 0);

    // Pairing with a real desktop replaces it; that pairing works after a restart.
    ReferencePeer desktop;
    ASSERT_TRUE(desktop.listening);
    runFlow(store(), [&](VaultStore& s) { s.pairDesktop(desktop.server->offerPairing()); });
    ASSERT_EQ(store().syncStatus().toStdString(), "Paired. Choose Sync now to merge the vaults.");
    PasswordEntry mail;
    mail.title = "Mail";
    mail.password = "pw";
    pellmora::testing::waitOrThrow(store().save(mail));
    relaunch();
    EXPECT_EQ(store().syncDesktop().toStdString(), "Desktop 127.0.0.1");
    runFlow(store(), [](VaultStore& s) { s.syncNow(); });
    EXPECT_EQ(store().syncStatus().toStdString(), "Sync complete.");
    EXPECT_EQ(listener.connections(), 0);
}

TEST_F(PlantedItems, APlantedBiometricKeyDoesNotUnlock) {
    QCoro::waitFor(store().setBiometrics(true));
    ASSERT_TRUE(store().biometrics()) << store().message().toStdString();
    // The key the store saved is deleted directly through the keychain, so that a planted item can
    // take its place.
    ASSERT_EQ(keychain.remove(BiometricKey::service(), BiometricKey::account),
              KeychainStatus::success);
    // The plant copies the current enrolment attribute, so only the secret's content differs from
    // a genuine key.
    const std::optional<QString> enrolment = BiometricAccess::currentSet(authenticator);
    ASSERT_TRUE(enrolment);
    plantWithSecretTool(BiometricKey::service(), BiometricKey::account,
                        "a key of 32 bytes, not the vault",
                        {QStringLiteral("biometric-enrolment"), *enrolment});

    store().lock();
    QCoro::waitFor(store().unlockBiometrically());
    EXPECT_EQ(store().message().toStdString(), "The saved biometric key does not open this vault "
                                               "and was ignored. Unlock with your passphrase.");
    EXPECT_FALSE(store().unlocked());
}

// What an item holds, read back through the keychain: value and attributes.
struct Stored {
    // Compared with the defaulted ==, so both the value and every attribute must match.
    Bytes data;
    QMap<QString, QString> attributes;
    bool operator==(const Stored&) const = default;
};

// A failed read is recorded as a non-fatal failure and yields an empty Stored through value_or.
Stored storedItem(Keychain& keychain, const QString& service, const QString& account) {
    const KeychainResult<KeychainItem> read = keychain.copyMatching(service, account);
    EXPECT_EQ(read.status, KeychainStatus::success) << service.toStdString();
    const KeychainItem item = read.value.value_or(KeychainItem());
    return {item.data, item.attributes};
}

// The real store first saves a biometric key and a pairing. Their snapshots must survive
// everything the isolated store does.
TEST_F(PlantedItems, IsolatedModeLeavesTheRealVaultsItemsAsTheyWere) {
    QCoro::waitFor(store().setBiometrics(true));
    ASSERT_TRUE(store().biometrics()) << store().message().toStdString();
    ReferencePeer desktop;
    ASSERT_TRUE(desktop.listening);
    runFlow(store(), [&](VaultStore& s) { s.pairDesktop(desktop.server->offerPairing()); });
    ASSERT_EQ(store().syncDesktop().toStdString(), "Desktop 127.0.0.1");
    const Stored key = storedItem(keychain, BiometricKey::service(), BiometricKey::account);
    const Stored pairing =
        storedItem(keychain, KeychainNames::pairing(), SyncPeerKeychain::account);

    LaunchOptions isolatedLaunch;
    // The second launch argument, --isolated-ui-test, puts this store in isolated mode.
    isolatedLaunch.arguments = {QStringLiteral("pellmora"), QStringLiteral("--isolated-ui-test")};
    IntegrationStore isolated({.keychain = &keychain, .authenticator = &authenticator},
                              isolatedLaunch);
    QCoro::waitFor(isolated.store->unlock(passphrase, true));
    ASSERT_TRUE(isolated.store->unlocked());
    // Enabling, disabling and enabling again covers each change; after each one, both real items
    // must be unchanged.
    for (const bool on : {true, false, true}) {
        QCoro::waitFor(isolated.store->setBiometrics(on));
        ASSERT_EQ(isolated.store->biometrics(), on) << isolated.store->message().toStdString();
        EXPECT_TRUE(storedItem(keychain, BiometricKey::service(), BiometricKey::account) == key);
        EXPECT_TRUE(storedItem(keychain, KeychainNames::pairing(), SyncPeerKeychain::account) ==
                    pairing);
    }
    isolated.store->lock();
    QCoro::waitFor(isolated.store->unlockBiometrically());
    EXPECT_TRUE(isolated.store->unlocked()) << isolated.store->message().toStdString();
    // The isolated store's key lives under the service name that KeychainNames::isolated gives;
    // after disabling, nothing remains there.
    QCoro::waitFor(isolated.store->setBiometrics(false)); // leaves nothing of its own behind
    EXPECT_EQ(
        keychain
            .copyMatching(KeychainNames::isolated(BiometricKey::service()), BiometricKey::account)
            .status,
        KeychainStatus::itemNotFound);

    // The real store still unlocks with its own key and keeps its pairing.
    store().lock();
    QCoro::waitFor(store().unlockBiometrically());
    EXPECT_TRUE(store().unlocked()) << store().message().toStdString();
    EXPECT_EQ(store().syncDesktop().toStdString(), "Desktop 127.0.0.1");
}

} // namespace
