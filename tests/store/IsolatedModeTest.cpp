#include "crypto/Base64.h"
#include "store/BiometricKey.h"
#include "store/StoreFixture.h"
#include "vault/VaultCrypto.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

class IsolatedStoreTest : public StoreTest {
protected:
    void SetUp() override { launch.arguments = {"pellmora", "--isolated-ui-test"}; }
};

TEST_F(IsolatedStoreTest, EveryLaunchStartsWithoutAVault) {
    defaults.setBool("biometric-offer-shown", true);
    auto first = createdStore();
    const QString location = first->location();
    EXPECT_TRUE(first->isolatedTesting());
    EXPECT_TRUE(location.startsWith(folder.filePath("tmp/VaultUITest-")));
    const QString folderName = QFileInfo(QFileInfo(location).absolutePath()).fileName();
    EXPECT_EQ(folderName.mid(12), folderName.mid(12).toUpper());
    EXPECT_EQ(folderName.size(), 12 + 36);

    auto second = makeStore();
    EXPECT_NE(second->location(), location);
    EXPECT_FALSE(second->exists());

    QCoreApplication::processEvents();
    EXPECT_FALSE(first->offerBiometrics()); // offered only when the harness asks for it
    QCoro::waitFor(first->setBiometrics(true));
    EXPECT_TRUE(first->biometrics());
    EXPECT_TRUE(keychain.contains(BiometricKey::service(), "personal")); // the item is real
    EXPECT_FALSE(defaults.contains("biometrics-enabled"));               // the default is not
}

TEST_F(IsolatedStoreTest, AForcedOfferIsMadeWithoutTouchingTheDefaults) {
    launch.testBiometricOffer = "1";
    auto store = createdStore();
    QCoreApplication::processEvents();
    EXPECT_TRUE(store->offerBiometrics());
    EXPECT_FALSE(defaults.contains("biometric-offer-shown"));
}

TEST_F(IsolatedStoreTest, ATestBackupIsPendingAndShownAfterCreate) {
    const Bytes key(32, 7);
    const Bytes salt(32, 9);
    const std::string backup = VaultCrypto::encode(VaultCrypto::seal(
        {PasswordEntry("A", "Mail", "", "pw", "", "", "")}, key, salt, std::nullopt));
    launch.testBackup = QString::fromStdString(crypto::base64Encode(asBytes(backup)));
    auto store = makeStore();
    ASSERT_TRUE(store->pendingBackup());
    EXPECT_EQ(store->pendingBackup()->filename, "DesktopExport.pellmoravault");
    EXPECT_FALSE(store->showImport());
    QCoro::waitFor(store->unlock(passphrase, true));
    EXPECT_TRUE(store->showImport());

    for (const QString& unusable : {QStringLiteral("not base64!"), QStringLiteral("e30=")}) {
        launch.testBackup = unusable;
        EXPECT_FALSE(makeStore()->pendingBackup());
    }
    launch.arguments = {"pellmora"};
    launch.testBackup = QString::fromStdString(crypto::base64Encode(asBytes(backup)));
    EXPECT_FALSE(makeStore()->pendingBackup()); // only in isolated mode
}

} // namespace
