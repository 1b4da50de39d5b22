/*
 * Drives the unlock screen of the real application through UiTest. A parameterised table checks
 * when the primary button is enabled in create and unlock mode. The fixed tests check what a press
 * does to the fields, the busy state and the store's message, and when the fingerprint button and
 * the biometric offer appear. A test that needs unlock mode first creates a vault through the
 * screen, locks the store, and waits for the unlock screen before acting.
 */
#include "UiFixture.h"
#include "support/WaitFor.h"

#include <QProgressBar>

namespace pellmora::testing {
namespace {

// One row of the enabling table. `name` becomes the test's suffix, `createMode` picks the screen
// that is driven, and `enabled` is the button's expected state once the fields are set.
struct EnablingCase {
    const char* name;
    bool createMode;
    QString passphrase;
    QString confirmation;
    bool enabled;
};

const QString key = QString::fromUcs4(U"\U0001F511"); // two UTF-16 units

// Each EnablingCase runs on a fresh fixture, so every row starts a new application with no vault.
class EnablingRules : public UiTest, public ::testing::WithParamInterface<EnablingCase> {};

// The primary button follows the passphrase's length and its confirmation.
TEST_P(EnablingRules, PrimaryButton) {
    const EnablingCase& c = GetParam();
    start();
    // Unlock mode needs an existing vault, so the case creates one and locks it; only then does
    // the screen offer Unlock instead of Create.
    if (!c.createMode) {
        createThroughScreen();
        store().lock();
        ASSERT_TRUE(waitUntil([this] { return window->unlockScreen()->isVisible(); }));
    }
    const QString primary = c.createMode ? "Create personal vault" : "Unlock";
    // The confirmation field is shown only while creating, so unlock rows leave their empty
    // confirmation unused.
    EXPECT_EQ(shows("Confirm passphrase"), c.createMode);
    // Set as text, not typed: enabling follows every change of a field.
    field("Vault passphrase")->setText(c.passphrase);
    if (c.createMode) {
        field("Confirm passphrase")->setText(c.confirmation);
    }
    EXPECT_EQ(button(primary)->isEnabled(), c.enabled);
}

// Length is counted in UTF-16 units, not characters. Eight keys are 8 × 2 = 16 units and enable
// the button; seven keys plus "a" are 7 × 2 + 1 = 15 and do not. A confirmation that differs by
// one trailing space also keeps the button off, so the match is not trimmed.
INSTANTIATE_TEST_SUITE_P(
    UnlockScreen, EnablingRules,
    ::testing::Values(
        EnablingCase{"Create15Units", true, QString(15, 'a'), QString(15, 'a'), false},
        EnablingCase{"Create16Units", true, QString(16, 'a'), QString(16, 'a'), true},
        EnablingCase{"EightEmojiAre16Units", true, key.repeated(8), key.repeated(8), true},
        EnablingCase{"SevenEmojiAndOneLetterAre15Units", true, key.repeated(7) + "a",
                     key.repeated(7) + "a", false},
        EnablingCase{"TrailingSpaceInConfirmation", true, QString(16, 'a'), QString(16, 'a') + " ",
                     false},
        EnablingCase{"Unlock16UnitsWithoutConfirmation", false, QString(16, 'a'), {}, true},
        EnablingCase{"Unlock15Units", false, QString(15, 'a'), {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class UnlockScreen : public UiTest {};

TEST_F(UnlockScreen, PressEmptiesBothFieldsShowsBusyAndThenTheStoresMessage) {
    start();
    createThroughScreen();
    store().lock();
    ASSERT_TRUE(waitUntil([this] { return window->unlockScreen()->isVisible(); }));
    EXPECT_TRUE(field("Vault passphrase")->text().isEmpty());

    field("Vault passphrase")->setText(otherPassphrase);
    click("Unlock");
    // The field is emptied at the press, before the store has answered, while the store reports
    // busy and the screen shows Working.
    EXPECT_TRUE(field("Vault passphrase")->text().isEmpty());
    EXPECT_TRUE(store().busy());
    EXPECT_TRUE(shows("Working"));
    field("Vault passphrase")->setText(passphrase); // long enough, yet busy
    // While the store is busy, a passphrase of enough length still leaves Unlock disabled.
    EXPECT_FALSE(button("Unlock")->isEnabled());

    ASSERT_TRUE(waitUntil([this] { return !store().busy(); }));
    EXPECT_FALSE(shows("Working"));
    EXPECT_FALSE(store().unlocked());
    ASSERT_FALSE(store().message().isEmpty());
    EXPECT_TRUE(shows(store().message())); // the wrong-passphrase sentence, in the screen
    // The failed result does not empty the field again, so text entered during the attempt
    // survives it.
    EXPECT_EQ(field("Vault passphrase")->text(), passphrase); // typed after the press
}

TEST_F(UnlockScreen, CreatePressEmptiesBothFields) {
    start();
    field("Vault passphrase")->setText(passphrase);
    field("Confirm passphrase")->setText(passphrase);
    click("Create personal vault");
    // findChild returns only the first field; the loop below checks the confirmation field as
    // well.
    EXPECT_TRUE(window->unlockScreen()->findChild<QLineEdit*>()->text().isEmpty());
    for (QLineEdit* each : window->unlockScreen()->findChildren<QLineEdit*>()) {
        EXPECT_TRUE(each->text().isEmpty());
    }
    // Creation goes on after the fields are emptied and ends with the store unlocked.
    ASSERT_TRUE(waitUntil([this] { return store().unlocked(); }));
}

TEST_F(UnlockScreen, BiometricButtonOnlyWhenTurnedOnAndAVaultExists) {
    defaults.setBool(QStringLiteral("biometrics-enabled"), true);
    start();
    EXPECT_FALSE(shows("Unlock with fingerprint")); // create mode
    createThroughScreen();                          // creating turns biometric unlock off
    // waitOrThrow blocks until the store's asynchronous result arrives.
    waitOrThrow(store().setBiometrics(true));
    store().lock();
    ASSERT_TRUE(waitUntil([this] { return window->unlockScreen()->isVisible(); }));
    // Clicking unlocks without any passphrase being entered.
    click("Unlock with fingerprint");
    ASSERT_TRUE(waitUntil([this] { return store().unlocked(); })) << messageOf(store());
}

// A reader unplugged (or its fingers removed) while biometric unlock is on: no button.
TEST_F(UnlockScreen, NoFingerprintButtonOrOfferWithoutAReader) {
    // Turns the offer back on, after the fixture suppressed it, so that its absence here is a real
    // result.
    defaults.setBool(QStringLiteral("biometric-offer-shown"), false);
    authenticator.setAvailable(false, BiometryType::none);
    start();
    createThroughScreen();
    // Gives an offer 300 ms to appear before checking that none did.
    settle(300);
    EXPECT_EQ(window->biometricOffer(), nullptr);
    EXPECT_FALSE(store().offerBiometrics());

    // A reader is present just while biometric unlock is turned on, then removed.
    authenticator.setAvailable(true);
    waitOrThrow(store().setBiometrics(true));
    authenticator.setAvailable(false, BiometryType::none);
    store().lock();
    ASSERT_TRUE(waitUntil([this] { return window->unlockScreen()->isVisible(); }));
    // The store notices the missing reader asynchronously after locking.
    ASSERT_TRUE(waitUntil([this] { return !store().biometricReader(); }));
    EXPECT_FALSE(shows("Unlock with fingerprint"));

    authenticator.setAvailable(true);
    // A fresh reader check brings the button back without locking again.
    QCoro::waitFor(store().checkBiometricReader());
    EXPECT_TRUE(shows("Unlock with fingerprint"));
}

TEST_F(UnlockScreen, BiometricOfferNotNowOnlyDismisses) {
    defaults.setBool(QStringLiteral("biometric-offer-shown"), false);
    start();
    createThroughScreen();
    ASSERT_TRUE(waitUntil([this] { return window->biometricOffer() != nullptr; }));
    QMessageBox* offer = window->biometricOffer();
    EXPECT_EQ(offer->windowTitle(), "Enable fingerprint unlock?");
    click("Not now", offer);
    ASSERT_TRUE(waitUntil([this] { return !store().offerBiometrics(); }));
    EXPECT_FALSE(store().biometrics());
    EXPECT_TRUE(store().unlocked());
}

} // namespace
} // namespace pellmora::testing
