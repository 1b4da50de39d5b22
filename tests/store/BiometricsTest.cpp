/*
 * Tests biometric unlock against the fixture's memory keychain and authenticator. Turning it on
 * stores a key item under BiometricKey::service() for the account "personal" and sets the
 * "biometrics-enabled" default, and unlockBiometrically reads that item back after a prompt.
 * Failures of the authenticator or the keychain appear as store messages and leave the feature as
 * it was. Keys that do not open the vault are refused and nothing of them is kept. The one-time
 * offer after a passphrase unlock hangs on a reader check on the thread pool, so those tests drain
 * the pool and the event loop with processQueuedWork before they look.
 */
#include "platform/BiometricAccess.h"
#include "store/BiometricKey.h"
#include "store/StoreFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

// The offer waits for the reader check on the thread pool, then for its result here, which
// may start more work on the pool: a few rounds of both, so a loaded machine's late thread
// cannot leave the offer undecided when the test looks.
void processQueuedWork() {
    // Each pass waits up to 60,000 ms for the pool and then delivers its queued results; a
    // delivered result may queue more pool work, hence three passes.
    for (int pass = 0; pass < 3; ++pass) {
        QThreadPool::globalInstance()->waitForDone(60'000);
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::processEvents();
        }
    }
}

TEST_F(StoreTest, TurnsBiometricUnlockOnUsesItAndTurnsItOff) {
    auto store = createdStore();
    EXPECT_EQ(BiometricKey::displayName(authenticator), "fingerprint");
    // Enrolment prompts with its own reason, checked below through lastReason.
    QCoro::waitFor(store->setBiometrics(true));
    EXPECT_TRUE(store->biometrics()) << messageOf(*store);
    EXPECT_TRUE(defaults.boolValue("biometrics-enabled"));
    EXPECT_TRUE(keychain.contains(BiometricKey::service(), "personal"));
    EXPECT_EQ(BiometricKey::service(), "org.pellmora.PellmoraMac.vault-key");
    EXPECT_EQ(authenticator.lastReason(),
              "Enable biometric unlocking for your Pellmora personal vault");

    waitOrThrow(store->save(login("Mail")));
    const auto entries = store->entries();
    store->lock();
    QCoro::waitFor(store->unlockBiometrically());
    EXPECT_TRUE(store->unlocked()) << messageOf(*store);
    EXPECT_EQ(store->entries(), entries);
    EXPECT_EQ(authenticator.lastReason(), "Unlock your Pellmora personal vault");

    QCoro::waitFor(store->setBiometrics(false));
    EXPECT_FALSE(store->biometrics());
    EXPECT_FALSE(defaults.boolValue("biometrics-enabled"));
    EXPECT_FALSE(keychain.contains(BiometricKey::service(), "personal"));
    // Turning it off when no item is stored is no error: the message stays null.
    QCoro::waitFor(store->setBiometrics(false)); // no item: still fine
    EXPECT_TRUE(store->message().isNull());

    store->lock();
    QCoro::waitFor(store->unlockBiometrically()); // off: does nothing
    EXPECT_FALSE(store->unlocked());
    // Two prompts, one for enrolment and one for the unlock; turning the feature off and the
    // unlock while it is off prompt for nothing.
    EXPECT_EQ(authenticator.prompts(), 2);
}

TEST_F(StoreTest, BiometricFailuresLeaveTheFeatureAsItWas) {
    auto store = createdStore();
    // With no reader available, enrolment stops with setup advice and the feature stays off.
    authenticator.setAvailable(false);
    QCoro::waitFor(store->setBiometrics(true));
    EXPECT_EQ(messageOf(*store),
              "Set up a fingerprint in your system settings first. You can continue "
              "using your vault passphrase.");
    EXPECT_FALSE(store->biometrics());
    EXPECT_EQ(BiometricKey::displayName(authenticator), "fingerprint");

    authenticator.setAvailable(true);
    // A failed outcome's own text is shown to the user unchanged.
    authenticator.queueOutcome(
        {BiometricOutcome::Result::failed, "Fingerprint verification was cancelled."});
    QCoro::waitFor(store->setBiometrics(true));
    EXPECT_EQ(messageOf(*store), "Fingerprint verification was cancelled.");
    EXPECT_FALSE(store->biometrics());

    // A refusal carries no text, so the store supplies its own message.
    authenticator.queueOutcome({BiometricOutcome::Result::refused, {}});
    QCoro::waitFor(store->setBiometrics(true));
    EXPECT_EQ(messageOf(*store),
              "Biometric setup was not completed. Your vault passphrase still works.");

    // A keychain failure during enrolment is reported with the keychain's status number, and the
    // feature stays off.
    keychain.failWith(KeychainStatus::notAvailable);
    QCoro::waitFor(store->setBiometrics(true));
    EXPECT_EQ(messageOf(*store), "Could not remove biometric access (keyring -25291).");
    EXPECT_FALSE(store->biometrics());

    // Enrolment needs an unlocked vault.
    store->lock();
    QCoro::waitFor(store->setBiometrics(true));
    EXPECT_EQ(messageOf(*store), "Unlock the vault first.");
}

TEST_F(StoreTest, LockingDuringTheEnrolmentPromptSavesNothing) {
    auto store = createdStore();
    // The prompt is held open so the lock falls while it is showing; once it is released, nothing
    // may be stored.
    authenticator.holdPrompts();
    QCoro::Task<> running = store->setBiometrics(true);
    store->lock();
    authenticator.releasePrompt();
    QCoro::waitFor(running);
    EXPECT_FALSE(store->biometrics());
    EXPECT_FALSE(keychain.contains(BiometricKey::service(), "personal"));
    EXPECT_TRUE(store->message().isNull());
    EXPECT_FALSE(store->busy());
}

TEST_F(StoreTest, BiometricUnlockFailsWithTheKeychainStatus) {
    auto store = createdStore();
    QCoro::waitFor(store->setBiometrics(true));
    store->lock();

    // A failed prompt at unlock is reported with the keychain status, not with the authenticator's
    // text.
    authenticator.queueOutcome({BiometricOutcome::Result::failed, "cancelled"});
    QCoro::waitFor(store->unlockBiometrically());
    EXPECT_EQ(messageOf(*store),
              "Biometric unlock was unavailable or cancelled (keyring -128). Use your passphrase.");
    EXPECT_FALSE(store->unlocked());

    // A changed enrolment makes the item bound to the old one unreadable, which gives a different
    // status.
    authenticator.setEnrolment(QByteArray("right index finger, left thumb"));
    QCoro::waitFor(store->unlockBiometrically());
    EXPECT_EQ(
        messageOf(*store),
        "Biometric unlock was unavailable or cancelled (keyring -25293). Use your passphrase.");
    EXPECT_FALSE(store->unlocked());
}

// Another program of the user replaces the item with a key of its own, bound to the
// current enrolment as the real one is.
void plantBiometricKey(MemoryKeychain& keychain, MemoryAuthenticator& authenticator,
                       const Bytes& key) {
    // The planted item is bound to the current enrolment, so it passes the prompt and only the key
    // itself is wrong.
    ASSERT_EQ(keychain.remove(BiometricKey::service(), "personal"), KeychainStatus::success);
    const std::optional<QString> enrolment = BiometricAccess::currentSet(authenticator);
    ASSERT_TRUE(enrolment);
    ASSERT_EQ(BiometricAccess::addProtected(
                  keychain, {BiometricKey::service(), "personal", key, {}}, *enrolment),
              KeychainStatus::success);
}

TEST_F(StoreTest, ABiometricKeyThatDoesNotOpenTheVaultIsRefused) {
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    QCoro::waitFor(store->setBiometrics(true));
    ASSERT_TRUE(store->biometrics()) << messageOf(*store);
    store->lock();

    // 32 bytes of the wrong value, then 16 (too short), 33 (too long) and none; each must be
    // refused with the same message.
    for (const Bytes& planted : {Bytes(32, 0x42), Bytes(16, 0x42), Bytes(33, 0x42), Bytes()}) {
        plantBiometricKey(keychain, authenticator, planted);
        QCoro::waitFor(store->unlockBiometrically());
        EXPECT_EQ(messageOf(*store), "The saved biometric key does not open this vault and was "
                                     "ignored. Unlock with your passphrase.")
            << planted.size();
        EXPECT_FALSE(store->unlocked());
        EXPECT_TRUE(store->entries().empty());
        // After each refusal the key storage reads as 32 zero bytes.
        const ByteView kept = store->keyStorageForTesting();
        EXPECT_EQ(Bytes(kept.begin(), kept.end()), Bytes(32, 0)); // nothing of it was kept
    }
    // Refused biometric keys do not count as failed passphrase attempts, so no wait stands in the
    // way.
    unlock(*store); // the passphrase still opens the vault, without any wait
    EXPECT_TRUE(store->unlocked()) << messageOf(*store);
    EXPECT_EQ(store->entries().size(), 1u);
}

TEST_F(StoreTest, BiometricUnlockIgnoresThePassphraseThrottle) {
    auto store = createdStore();
    QCoro::waitFor(store->setBiometrics(true));
    store->lock();
    // Five wrong passphrases, each followed by a 30-second advance; the sixth, with no advance,
    // leaves a wait in force.
    for (int attempt = 0; attempt < 5; ++attempt) {
        unlock(*store, otherPassphrase);
        clock.advance(std::chrono::seconds(30));
    }
    unlock(*store, otherPassphrase);
    // Biometric unlock is not held back by that wait.
    QCoro::waitFor(store->unlockBiometrically());
    EXPECT_TRUE(store->unlocked()) << messageOf(*store);
    store->lock();
    unlock(*store); // the passphrase wait is still in force
    EXPECT_EQ(messageOf(*store), "Wait 30 seconds before trying again.");
}

TEST_F(StoreTest, OffersBiometricUnlockOnceAfterAPassphraseUnlock) {
    auto store = createdStore();
    // Made once the reader check on the pool has answered, which may come before or after
    // the unlock's own end.
    EXPECT_TRUE(runEventsUntil([&] { return store->offerBiometrics(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(defaults.boolValue("biometric-offer-shown"));

    // Once the binding is set false, the offer reads false, and later unlocks do not make it again
    // because "biometric-offer-shown" stays set.
    store->setBiometricOfferBinding(false);
    processQueuedWork();
    EXPECT_FALSE(store->offerBiometrics());
    store->lock();
    unlock(*store);
    processQueuedWork();
    EXPECT_FALSE(store->offerBiometrics()); // made once

    // A new store over the same defaults, standing for a restart.
    auto restarted = makeStore();
    unlock(*restarted);
    processQueuedWork();
    EXPECT_FALSE(restarted->offerBiometrics()); // remembered across restarts
}

// Without a reader with an enrolled finger there is no offer, and it is not remembered as
// made: the first unlock with a reader makes it.
TEST_F(StoreTest, OffersBiometricUnlockOnlyWithAReader) {
    // No reader and no biometry: the reader check answers false, and so there is no offer.
    authenticator.setAvailable(false, BiometryType::none);
    auto store = createdStore();
    processQueuedWork();
    EXPECT_FALSE(store->biometricReader());
    EXPECT_FALSE(store->offerBiometrics());
    EXPECT_FALSE(defaults.boolValue("biometric-offer-shown"));

    authenticator.setAvailable(true);
    store->lock();
    unlock(*store);
    processQueuedWork();
    EXPECT_TRUE(store->biometricReader());
    EXPECT_TRUE(store->offerBiometrics());
    EXPECT_TRUE(defaults.boolValue("biometric-offer-shown"));
}

TEST_F(StoreTest, APendingImportHoldsTheOfferBack) {
    auto store = createdStore();
    // An export sealed with the vault's own passphrase, written to a file so a restarted store can
    // receive it before it is unlocked.
    const auto bytes = QCoro::waitFor(store->exportBackup(passphrase));
    ASSERT_TRUE(bytes) << messageOf(*store);
    QFile file(folder.filePath("pending.pellmoravault"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes->data()), static_cast<qint64>(bytes->size()));
    file.close();

    // The flag is cleared so that only the pending import can be what holds the offer back.
    defaults.setBool("biometric-offer-shown", false);
    auto restarted = makeStore();
    waitOrThrow(restarted->receiveBackup(file.fileName()));
    unlock(*restarted);
    processQueuedWork();
    EXPECT_TRUE(restarted->showImport());
    EXPECT_FALSE(restarted->offerBiometrics());
    EXPECT_FALSE(defaults.boolValue("biometric-offer-shown"));
}

} // namespace
