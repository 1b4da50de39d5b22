// The fingerprint reader against a scripted fprintd (fprintd_mock.py, python-dbusmock) on
// this test's private system bus, alone and behind the store with the real keychain.
#include "integration/IntegrationStore.h"
#include "platform/FprintdAuthenticator.h"
#include "platform/SecretServiceKeychain.h"
#include "store/BiometricKey.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QtConcurrent/QtConcurrent>
#include <gtest/gtest.h>

using namespace pellmora;
using Result = BiometricOutcome::Result;

namespace {

// The fprintd bus name, which both the scripted service and the reader use.
const QString fprintd = QStringLiteral("net.reactivated.Fprint");

// Waits for `done` while the event loop runs, at most ten seconds.
template <class Done> bool waitUntil(Done done) {
    // Each round lets events run for up to 20 ms and then sleeps 10 ms, so D-Bus replies and
    // signals reach their receivers. After 10 000 ms have elapsed with done() still false, it
    // gives up and returns false.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 10'000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

bool fprintdOnBus() {
    // True while some process owns the fprintd name; startMock waits for it to become true and
    // stopMock for it to become false.
    return QDBusConnection::systemBus().interface()->isServiceRegistered(fprintd);
}

class Fingerprint : public ::testing::Test {
protected:
    // Stopping the mock after each test means the next one starts with no fprintd on the bus.
    void TearDown() override { stopMock(); }

    // Serves a scripted fprintd; see fprintd_mock.py for the parameters.
    void startMock(const QJsonObject& parameters = {}) {
        // Stops any earlier mock first. If the old one still owned the name, the wait below would
        // succeed at once against it.
        stopMock();
        mock_.setStandardOutputFile(QProcess::nullDevice());
        // The parameters travel to the template as one compact JSON string after -p; an empty
        // object leaves every default. The interpreter and template path come from the
        // SYSTEM_PYTHON and FPRINTD_MOCK macros.
        mock_.start(QStringLiteral(SYSTEM_PYTHON),
                    {"-m", "dbusmock", "--template", QStringLiteral(FPRINTD_MOCK), "-p",
                     QString::fromUtf8(QJsonDocument(parameters).toJson(QJsonDocument::Compact))});
        // Waits for the name to appear, at most ten seconds, so a reader created right after finds
        // a device.
        ASSERT_TRUE(waitUntil(fprintdOnBus)) << "the scripted fprintd did not start";
    }

    // Does nothing when no mock runs. Otherwise it terminates the process and waits until the name
    // has left the bus, so code that expects no fprintd really sees none.
    void stopMock() {
        if (mock_.state() != QProcess::NotRunning) {
            mock_.terminate();
            mock_.waitForFinished();
            waitUntil([] { return !fprintdOnBus(); });
        }
    }

    // Calls the mock's control interface.
    static QVariant control(const QString& method, const QVariantList& arguments = {}) {
        // The control interface sits on device object 0, beside the device's own interfaces, under
        // an interface name that belongs to the mock.
        QDBusMessage message = QDBusMessage::createMethodCall(
            fprintd, QStringLiteral("/net/reactivated/Fprint/Device/0"),
            QStringLiteral("org.pellmora.FprintdMock"), method);
        message.setArguments(arguments);
        const QDBusMessage reply = QDBusConnection::systemBus().call(message);
        // A failed call is recorded as a non-fatal failure carrying the D-Bus error text. The
        // function still returns: value(0) on an empty argument list gives an invalid QVariant,
        // which toBool turns into false.
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0);
    }
    static bool claimed() { return control(QStringLiteral("IsClaimed")).toBool(); }
    static bool verifying() { return control(QStringLiteral("IsVerifying")).toBool(); }

    QProcess mock_;
};

TEST_F(Fingerprint, IsAvailableWithADefaultDeviceAndEnrolledFingers) {
    struct Case {
        QJsonObject parameters;
        bool available;
        BiometryType type;
        const char* name;
    };
    // With the default mock the reader is available. With an empty finger list the device is there
    // but unavailable, and its type is still fingerprint. With no device the type is none. The
    // display name is "fingerprint" in every case.
    for (const Case& c : {
             Case{{}, true, BiometryType::fingerprint, "fingerprint"},
             Case{{{"fingers", QJsonArray()}}, false, BiometryType::fingerprint, "fingerprint"},
             Case{{{"device", false}}, false, BiometryType::none, "fingerprint"},
         }) {
        startMock(c.parameters);
        FprintdAuthenticator reader;
        EXPECT_EQ(reader.canEvaluate(), c.available) << c.name;
        EXPECT_EQ(reader.biometryType(), c.type) << c.name;
        EXPECT_EQ(BiometricKey::displayName(reader), c.name);
    }
    // With the name gone from the bus, all three calls still return without blocking: not
    // available, no enrolment and a failed evaluation.
    stopMock();
    FprintdAuthenticator reader; // no fprintd at all
    EXPECT_FALSE(reader.canEvaluate());
    EXPECT_EQ(reader.enrolment(), std::nullopt);
    EXPECT_EQ(reader.evaluate("Unlock").result, Result::failed);
}

TEST_F(Fingerprint, VerifyEndsAsTheReaderSaysAndAlwaysReleasesIt) {
    struct Case {
        QStringList statuses;
        Result result;
        QString description;
    };
    startMock();
    // A reader that says nothing ends at the limit; one that answers never meets it, even
    // on a slow machine.
    FprintdAuthenticator reader(std::chrono::seconds(30));
    FprintdAuthenticator silentReader(std::chrono::milliseconds(500));
    for (const Case& c : {
             // Retry statuses such as verify-retry-scan and verify-swipe-too-short are passed over
             // until a final status arrives. Success and refusal carry an empty description; the
             // failures carry readable text.
             Case{{"verify-match"}, Result::success, {}},
             Case{{"verify-no-match"}, Result::refused, {}},
             Case{{"verify-retry-scan", "verify-swipe-too-short", "verify-match"},
                  Result::success,
                  {}},
             Case{{"verify-disconnected"},
                  Result::failed,
                  "The fingerprint reader was disconnected."},
             Case{{"verify-unknown-error"},
                  Result::failed,
                  "The fingerprint reader could not read the finger."},
             Case{{}, Result::failed, "Fingerprint authentication timed out."},
         }) {
        // The status list is wrapped as one D-Bus argument and set before each evaluation.
        control(QStringLiteral("SetStatuses"), {c.statuses});
        const BiometricOutcome outcome =
            (c.statuses.isEmpty() ? silentReader : reader).evaluate(QStringLiteral("Unlock"));
        EXPECT_EQ(outcome.result, c.result) << c.statuses.join(',').toStdString();
        EXPECT_EQ(outcome.description, c.description);
        // Checked after every case, the timeout included: the device is released and no verify is
        // left running.
        EXPECT_FALSE(claimed());   // released
        EXPECT_FALSE(verifying()); // and the verify stopped first
    }
}

TEST_F(Fingerprint, CancelEndsARunningVerify) {
    startMock({{"statuses", QJsonArray()}});
    FprintdAuthenticator reader;
    // evaluate blocks, so it runs on a pool thread while this thread polls the mock.
    QFuture<BiometricOutcome> running =
        QtConcurrent::run([&] { return reader.evaluate(QStringLiteral("Unlock")); });
    // Waiting until the mock reports a running verify makes sure the cancel arrives during
    // verification rather than before the claim.
    ASSERT_TRUE(waitUntil(verifying));
    reader.cancel();
    running.waitForFinished();
    // The cancelled evaluation ends as failed with its own description, and the device is
    // released.
    EXPECT_EQ(running.result().result, Result::failed);
    EXPECT_EQ(running.result().description, "Fingerprint authentication was cancelled.");
    EXPECT_FALSE(claimed());
}

TEST_F(Fingerprint, AReaderHeldByAnotherProgramFailsWithFprintdsWords) {
    startMock({{"claimed", true}});
    FprintdAuthenticator reader;
    const BiometricOutcome outcome = reader.evaluate(QStringLiteral("Unlock"));
    EXPECT_EQ(outcome.result, Result::failed);
    // The description is fprintd's own error text, passed through unchanged.
    EXPECT_EQ(outcome.description, "Device was already claimed");
    // The mock started already claimed and the reader never claimed it, so it stays claimed.
    EXPECT_TRUE(claimed()); // not ours to release
}

TEST_F(Fingerprint, EnrolmentIsTheSortedFingerList) {
    startMock({{"fingers", QJsonArray{"right-thumb", "left-index-finger"}}});
    FprintdAuthenticator reader;
    // The fingers are planted as right-thumb, left-index-finger and come back sorted, joined by a
    // newline with none at the end: "left-index-finger\nright-thumb".
    EXPECT_EQ(reader.enrolment(), QByteArray("left-index-finger\nright-thumb"));
    control(QStringLiteral("SetFingers"), {QStringList{}});
    // An empty finger list gives no enrolment at all rather than an empty value.
    EXPECT_EQ(reader.enrolment(), std::nullopt);
}

// The store over the real keychain and the scripted reader.
class FingerprintStore : public Fingerprint {
protected:
    // The mock must run before setBiometrics so that the reader is available. The store creates a
    // vault, enables biometrics and locks again, so each test starts locked with a biometric key
    // saved.
    void SetUp() override {
        startMock();
        QCoro::waitFor(store().unlock(pellmora::testing::passphrase, true));
        ASSERT_TRUE(store().unlocked());
        QCoro::waitFor(store().setBiometrics(true));
        ASSERT_TRUE(store().biometrics()) << store().message().toStdString();
        store().lock();
    }

    VaultStore& store() { return *vault_.store; }

    // keychain_ and reader_ are declared before vault_, whose facilities take their addresses.
    SecretServiceKeychain keychain_;
    FprintdAuthenticator reader_;
    pellmora::testing::IntegrationStore vault_{{.keychain = &keychain_, .authenticator = &reader_}};
};

TEST_F(FingerprintStore, UnlocksWithAMatchingFinger) {
    QCoro::waitFor(store().unlockBiometrically());
    EXPECT_TRUE(store().unlocked()) << store().message().toStdString();
    // After a successful unlock the reader is released.
    EXPECT_FALSE(claimed());
}

TEST_F(FingerprintStore, RefusesAnotherFingerAndAChangedEnrolment) {
    control(QStringLiteral("SetStatuses"), {QStringList{"verify-no-match"}});
    QCoro::waitFor(store().unlockBiometrically());
    EXPECT_FALSE(store().unlocked());
    EXPECT_EQ(store().message(),
              "Biometric unlock was unavailable or cancelled (keyring -25293). Use your "
              "passphrase.");

    // A matching finger against a changed finger list is refused with the same message as a finger
    // that does not match.
    control(QStringLiteral("SetStatuses"), {QStringList{"verify-match"}});
    control(QStringLiteral("SetFingers"), {QStringList{"right-index-finger", "left-thumb"}});
    QCoro::waitFor(store().unlockBiometrically());
    EXPECT_FALSE(store().unlocked());
    EXPECT_EQ(store().message(),
              "Biometric unlock was unavailable or cancelled (keyring -25293). Use your "
              "passphrase.");
}

TEST_F(FingerprintStore, ACancelledPromptLeavesTheVaultLocked) {
    control(QStringLiteral("SetStatuses"), {QStringList{}});
    // The unlock starts here; waitUntil then runs the event loop, which lets it proceed until the
    // mock reports a running verify.
    QCoro::Task<> unlocking = store().unlockBiometrically();
    ASSERT_TRUE(waitUntil(verifying));
    reader_.cancel();
    QCoro::waitFor(std::move(unlocking));
    EXPECT_FALSE(store().unlocked());
    // Cancelling gives a message with a different status code from the refusal in the test above.
    EXPECT_EQ(store().message(),
              "Biometric unlock was unavailable or cancelled (keyring -128). Use your "
              "passphrase.");
    EXPECT_FALSE(claimed());
}

} // namespace
