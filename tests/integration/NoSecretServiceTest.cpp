// With no Secret Service to talk to (a bus where nobody owns the name, or no bus at all),
// every keychain call fails quickly with its status, and vaults still open.
#include "integration/IntegrationStore.h"
#include "platform/KeychainNames.h"
#include "platform/SecretServiceKeychain.h"
#include "records/VaultError.h"
#include "store/BiometricKey.h"
#include "support/Failures.h"
#include "support/PeerSample.h"
#include "sync/SyncPeerKeychain.h"

#include <gtest/gtest.h>

using namespace pellmora;
using pellmora::testing::failureOf;
using pellmora::testing::sampleVaultKey;

namespace {

TEST(WithoutSecretService, EveryCallAnswersNotAvailable) {
    SecretServiceKeychain keychain;
    const QString service = KeychainNames::pairing();
    EXPECT_EQ(keychain.add({service, "a", Bytes{1}, {}}), KeychainStatus::notAvailable);
    EXPECT_EQ(keychain.copyMatching(service, "a").status, KeychainStatus::notAvailable);
    EXPECT_EQ(keychain.update(service, "a", Bytes{2}), KeychainStatus::notAvailable);
    EXPECT_EQ(keychain.remove(service, "a"), KeychainStatus::notAvailable);
}

TEST(WithoutSecretService, EveryMessageCarriesTheStatus) {
    SecretServiceKeychain keychain;
    MemoryAuthenticator authenticator;
    EXPECT_EQ(failureOf([&] { SyncPeerKeychain::load(keychain, sampleVaultKey()); }),
              "Paired-device storage is unavailable (keyring -25291).");
    EXPECT_EQ(failureOf([&] {
                  SyncPeerKeychain::save(keychain, pellmora::testing::samplePeer(),
                                         sampleVaultKey());
              }),
              "Could not protect this device pairing in keyring (-25291).");
    EXPECT_EQ(failureOf([&] { SyncPeerKeychain::remove(keychain); }),
              "Could not remove the saved pairing (keyring -25291).");
    EXPECT_EQ(SyncPeerKeychain::checkStorageAccessLine(keychain),
              "KTX protected Keychain check: Keychain check add failed (-25291).");
    EXPECT_EQ(failureOf([&] { BiometricKey::remove(keychain); }),
              "Could not remove biometric access (keyring -25291).");
    EXPECT_EQ(failureOf([&] { BiometricKey::read(keychain, authenticator); }),
              "Biometric unlock was unavailable or cancelled (keyring -25291). Use your "
              "passphrase.");
}

// Creating a vault clears any old biometric key first; with no keychain there is none.
TEST(WithoutSecretService, VaultsAreCreatedAndOpenWithThePassphrase) {
    SecretServiceKeychain missing;
    pellmora::testing::IntegrationStore created({.keychain = &missing});
    QCoro::waitFor(created.store->unlock(pellmora::testing::passphrase, true));
    ASSERT_TRUE(created.store->unlocked()) << created.store->message().toStdString();
    created.store->lock();

    // The same vault folder, now over the keychain that is not there.
    SecretServiceKeychain keychain;
    VaultStore store(created.storePlatform({.keychain = &keychain}));
    QCoro::waitFor(store.unlock(pellmora::testing::passphrase, false));
    EXPECT_TRUE(store.unlocked()) << store.message().toStdString();

    QCoro::waitFor(store.setBiometrics(true));
    EXPECT_FALSE(store.biometrics());
    EXPECT_EQ(store.message(), "Could not remove biometric access (keyring -25291).");
    EXPECT_TRUE(store.unlocked());
}

} // namespace
