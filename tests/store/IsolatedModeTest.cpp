/*
 * Tests the store in isolated UI-test mode, started by the --isolated-ui-test argument. In that
 * mode each launch gets a fresh vault in its own temporary folder. Its biometric key lives under
 * an isolated keychain name, and defaults stay untouched. The tests check that the real vault's
 * keychain items stay byte-for-byte unchanged. A forced biometric offer and a test backup passed
 * on launch are honoured only in this mode.
 */
#include "crypto/Base64.h"
#include "platform/KeychainNames.h"
#include "store/BiometricKey.h"
#include "store/StoreFixture.h"
#include "support/PeerSample.h"
#include "sync/SyncPeerKeychain.h"
#include "vault/VaultCrypto.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

class IsolatedStoreTest : public StoreTest {
protected:
    // Every test in this suite launches in isolated mode unless it resets the arguments itself.
    void SetUp() override { launch.arguments = {"pellmora", "--isolated-ui-test"}; }
};

TEST_F(IsolatedStoreTest, EveryLaunchStartsWithoutAVault) {
    // The offer is marked as already shown, so a missing offer below is not explained by an unset
    // default.
    defaults.setBool("biometric-offer-shown", true);
    auto first = createdStore();
    const QString location = first->location();
    EXPECT_TRUE(first->isolatedTesting());
    EXPECT_TRUE(location.startsWith(folder.filePath("tmp/VaultUITest-")));
    const QString folderName = QFileInfo(QFileInfo(location).absolutePath()).fileName();
    // The folder name is the 12-character prefix "VaultUITest-" followed by an upper-case suffix
    // of 36 characters.
    EXPECT_EQ(folderName.mid(12), folderName.mid(12).toUpper());
    EXPECT_EQ(folderName.size(), 12 + 36);

    auto second = makeStore();
    // A second launch gets another folder, and no vault exists there yet.
    EXPECT_NE(second->location(), location);
    EXPECT_FALSE(second->exists());

    QCoreApplication::processEvents();
    EXPECT_FALSE(first->offerBiometrics()); // offered only when the harness asks for it
    QCoro::waitFor(first->setBiometrics(true));
    EXPECT_TRUE(first->biometrics());
    // The item is real, in the isolated namespace; the default is not written.
    EXPECT_TRUE(keychain.contains(KeychainNames::isolated(BiometricKey::service()), "personal"));
    EXPECT_FALSE(keychain.contains(BiometricKey::service(), "personal"));
    EXPECT_FALSE(defaults.contains("biometrics-enabled"));
}

// One item of the keychain as stored: value and attributes.
KeychainItem itemOf(MemoryKeychain& keychain, const QString& service, const QString& account) {
    // On a failed read the test is marked failed and an empty item is returned, so the comparisons
    // that follow still run.
    const KeychainResult<KeychainItem> read = keychain.copyMatching(service, account);
    EXPECT_EQ(read.status, KeychainStatus::success) << service.toStdString();
    return read.value.value_or(KeychainItem());
}

TEST_F(IsolatedStoreTest, NeverTouchesTheRealVaultsItems) {
    // The user's real vault, with biometric unlock on and a paired desktop.
    launch.arguments = {"pellmora"};
    auto real = createdStore();
    QCoro::waitFor(real->setBiometrics(true));
    ASSERT_TRUE(real->biometrics()) << messageOf(*real);
    SyncPeerKeychain::save(keychain, samplePeer(), real->keyStorageForTesting());
    // These two lists are parallel: the biometric item is read under "personal" and the pairing
    // item under the peer account.
    const std::vector<QString> services{BiometricKey::service(), KeychainNames::pairing()};
    const std::vector<QString> accounts{"personal", SyncPeerKeychain::account};
    std::vector<KeychainItem> before;
    for (std::size_t i = 0; i < services.size(); ++i) {
        before.push_back(itemOf(keychain, services[i], accounts[i]));
    }

    launch.arguments = {"pellmora", "--isolated-ui-test"};
    auto isolated = createdStore(); // creating removes "the" old biometric key: its own
    // Switching on and off twice checks that removing the isolated key also leaves the real items
    // alone.
    for (const bool on : {true, false, true, false}) {
        QCoro::waitFor(isolated->setBiometrics(on));
        ASSERT_EQ(isolated->biometrics(), on) << messageOf(*isolated);
        EXPECT_EQ(keychain.contains(KeychainNames::isolated(BiometricKey::service()), "personal"),
                  on);
        for (std::size_t i = 0; i < services.size(); ++i) {
            const KeychainItem now = itemOf(keychain, services[i], accounts[i]);
            // Both the data and the attributes must match the snapshot taken before isolated mode
            // started.
            EXPECT_EQ(now.data, before[i].data) << services[i].toStdString();
            EXPECT_EQ(now.attributes, before[i].attributes) << services[i].toStdString();
        }
    }

    // The real vault still opens with its own key.
    real->lock();
    QCoro::waitFor(real->unlockBiometrically());
    EXPECT_TRUE(real->unlocked()) << messageOf(*real);
    // The pairing saved under the real vault is still read back intact.
    EXPECT_EQ(real->syncDesktop().toStdString(), samplePeer().name);
}

TEST_F(IsolatedStoreTest, AForcedOfferIsMadeWithoutTouchingTheDefaults) {
    launch.testBiometricOffer = "1";
    auto store = createdStore();
    // After the check for a reader on the thread pool.
    EXPECT_TRUE(runEventsUntil([&] { return store->offerBiometrics(); }, std::chrono::seconds(60)));
    EXPECT_FALSE(defaults.contains("biometric-offer-shown"));
}

TEST_F(IsolatedStoreTest, ATestBackupIsPendingAndShownAfterCreate) {
    // Any 32-byte key and salt will do: the backup is only sealed, and is never opened here.
    const Bytes key(32, 7);
    const Bytes salt(32, 9);
    const std::string backup = VaultCrypto::encode(VaultCrypto::seal(
        {PasswordEntry("A", "Mail", "", "pw", "", "", "")}, key, salt, std::nullopt));
    launch.testBackup = QString::fromStdString(crypto::base64Encode(asBytes(backup)));
    auto store = makeStore();
    ASSERT_TRUE(store->pendingBackup());
    EXPECT_EQ(store->pendingBackup()->filename, "DesktopExport.pellmoravault");
    // The import is not shown before a vault exists; creating one with unlock(..., true) shows it.
    EXPECT_FALSE(store->showImport());
    QCoro::waitFor(store->unlock(passphrase, true));
    EXPECT_TRUE(store->showImport());

    // Neither of these strings yields a pending backup.
    for (const QString& unusable : {QStringLiteral("not base64!"), QStringLiteral("e30=")}) {
        launch.testBackup = unusable;
        EXPECT_FALSE(makeStore()->pendingBackup());
    }
    launch.arguments = {"pellmora"};
    launch.testBackup = QString::fromStdString(crypto::base64Encode(asBytes(backup)));
    EXPECT_FALSE(makeStore()->pendingBackup()); // only in isolated mode
}

} // namespace
