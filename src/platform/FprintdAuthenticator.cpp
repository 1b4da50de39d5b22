/*
 * Drives fprintd over the system D-Bus with blocking calls, each bounded by a time limit.
 * Availability, type and enrolment all start from the default device, and availability and
 * enrolment also need the current user's enrolled fingers. evaluate claims the device, connects a
 * VerifyWait to its VerifyStatus signal and starts a verify for any finger. It then waits in a
 * local event loop, stops the verify, disconnects and releases the device. cancel reaches the
 * running wait from another thread through a queued call guarded by the mutex.
 */
#include "platform/FprintdAuthenticator.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace pellmora {

namespace {

const QString fprintd = QStringLiteral("net.reactivated.Fprint");
const QString managerPath = QStringLiteral("/net/reactivated/Fprint/Manager");
const QString managerInterface = QStringLiteral("net.reactivated.Fprint.Manager");
const QString deviceInterface = QStringLiteral("net.reactivated.Fprint.Device");
// The timeout of each bus call in milliseconds; a call that is not answered in time comes back as
// an error reply.
constexpr int callLimitMs = 10'000;

using Result = BiometricOutcome::Result;

BiometricOutcome failure(const QString& description) {
    return {Result::failed, description};
}

QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(fprintd, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::systemBus().call(message, QDBus::Block, callLimitMs);
}

// Anything but a method return counts as a failure, including the error reply of a timeout.
bool failed(const QDBusMessage& reply) {
    return reply.type() != QDBusMessage::ReplyMessage;
}

// fprintd takes the user by login name; an empty name means the caller.
QString userName() {
    // 16384 bytes hold the strings of one passwd entry. Any error, including a buffer too small,
    // or a missing entry gives the empty name.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr) {
        return {};
    }
    return QString::fromLocal8Bit(found->pw_name);
}

std::optional<QString> defaultDevice() {
    const QDBusMessage reply =
        call(managerPath, managerInterface, QStringLiteral("GetDefaultDevice"));
    // A failed call or an empty reply means no usable device, so every public method treats
    // fprintd as absent.
    if (failed(reply) || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return qvariant_cast<QDBusObjectPath>(reply.arguments().front()).path();
}

std::optional<QStringList> enrolledFingers(const QString& device) {
    const QDBusMessage reply =
        call(device, deviceInterface, QStringLiteral("ListEnrolledFingers"), {userName()});
    if (failed(reply) || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    QStringList fingers = reply.arguments().front().toStringList();
    // An empty list answers the same as a failed call, so a user with no enrolled fingers is
    // neither available nor has an enrolment.
    if (fingers.isEmpty()) {
        return std::nullopt;
    }
    // Sorted so the enrolment bytes depend only on which fingers are enrolled.
    // [right-index-finger, left-thumb] and [left-thumb, right-index-finger] both give left-thumb,
    // a newline, then right-index-finger.
    fingers.sort();
    return fingers;
}

// What a final verify status means. Statuses that ask the user to try again are not final.
std::optional<BiometricOutcome> outcomeOf(const QString& status, bool done) {
    if (status == QLatin1String("verify-match")) {
        return BiometricOutcome{Result::success, {}};
    }
    if (status == QLatin1String("verify-no-match")) {
        return BiometricOutcome{Result::refused, {}};
    }
    if (status == QLatin1String("verify-disconnected")) {
        return failure(QString::fromUtf8(
            QT_TRANSLATE_NOOP("pellmora::core", "The fingerprint reader was disconnected.")));
    }
    // Any other status that ends the verify is a read failure; without done it asks the user to
    // retry, and the wait goes on.
    if (done || status == QLatin1String("verify-unknown-error")) {
        return failure(QString::fromUtf8(QT_TRANSLATE_NOOP(
            "pellmora::core", "The fingerprint reader could not read the finger.")));
    }
    return std::nullopt;
}

} // namespace

// Waits in a local event loop for the end of one verify: a final status from the device,
// the time limit, or a cancel from another thread.
class VerifyWait : public QObject {
    Q_OBJECT
public:
    // The timer has this object as its context, so it cannot fire once the wait is gone. If an
    // outcome is already set, the loop is skipped.
    BiometricOutcome run(std::chrono::milliseconds limit) {
        QTimer::singleShot(limit, this, [this] {
            finish(failure(QString::fromUtf8(
                QT_TRANSLATE_NOOP("pellmora::core", "Fingerprint authentication timed out."))));
        });
        if (!outcome_) {
            loop_.exec();
        }
        return *outcome_;
    }

public slots:
    void status(const QString& result, bool done) {
        if (std::optional<BiometricOutcome> outcome = outcomeOf(result, done)) {
            finish(std::move(*outcome));
        }
    }
    void cancel() {
        finish(failure(QString::fromUtf8(
            QT_TRANSLATE_NOOP("pellmora::core", "Fingerprint authentication was cancelled."))));
    }

private:
    // The first outcome wins, so a timeout after a match, or a cancel after a final status, leaves
    // the earlier result, and the loop is quit only once.
    void finish(BiometricOutcome outcome) {
        if (!outcome_) {
            outcome_ = std::move(outcome);
            loop_.quit();
        }
    }

    QEventLoop loop_;
    std::optional<BiometricOutcome> outcome_;
};

FprintdAuthenticator::FprintdAuthenticator(std::chrono::milliseconds verifyLimit)
    : verifyLimit_(verifyLimit) {}

bool FprintdAuthenticator::canEvaluate() {
    const std::optional<QString> device = defaultDevice();
    // Asks the bus each time, so a reader plugged in or a finger enrolled since the last call
    // shows up at once.
    return device && enrolledFingers(*device);
}

BiometryType FprintdAuthenticator::biometryType() {
    return defaultDevice() ? BiometryType::fingerprint : BiometryType::none;
}

std::optional<QByteArray> FprintdAuthenticator::enrolment() {
    const std::optional<QString> device = defaultDevice();
    if (!device) {
        return std::nullopt;
    }
    const std::optional<QStringList> fingers = enrolledFingers(*device);
    if (!fingers) {
        return std::nullopt;
    }
    return fingers->join('\n').toUtf8();
}

BiometricOutcome FprintdAuthenticator::evaluate(const QString& /*reason*/) {
    const std::optional<QString> device = defaultDevice();
    if (!device) {
        return failure(QString::fromUtf8(
            QT_TRANSLATE_NOOP("pellmora::core", "No fingerprint reader is available.")));
    }
    // If Claim fails, its D-Bus error text becomes the failure description, and there is nothing
    // to release.
    const QDBusMessage claimed =
        call(*device, deviceInterface, QStringLiteral("Claim"), {userName()});
    if (failed(claimed)) {
        return failure(claimed.errorMessage());
    }
    VerifyWait wait;
    QDBusConnection bus = QDBusConnection::systemBus();
    // Connected before VerifyStart, so a status sent right after the start is not missed.
    bus.connect(fprintd, *device, deviceInterface, QStringLiteral("VerifyStatus"), &wait,
                SLOT(status(QString, bool)));
    {
        const std::lock_guard lock(mutex_);
        // Published under the mutex for cancel; a cancel before this point or after the reset
        // below finds no wait and does nothing.
        running_ = &wait;
    }
    BiometricOutcome outcome;
    const QDBusMessage started =
        call(*device, deviceInterface, QStringLiteral("VerifyStart"), {QStringLiteral("any")});
    if (failed(started)) {
        outcome = failure(started.errorMessage());
    } else {
        outcome = wait.run(verifyLimit_);
        // VerifyStop follows every successful start, whatever the outcome, timeout and cancel
        // included.
        call(*device, deviceInterface, QStringLiteral("VerifyStop"));
    }
    {
        const std::lock_guard lock(mutex_);
        // Cleared under the mutex before wait is destroyed at the end of this method, so cancel
        // cannot post to it afterwards.
        running_ = nullptr;
    }
    bus.disconnect(fprintd, *device, deviceInterface, QStringLiteral("VerifyStatus"), &wait,
                   SLOT(status(QString, bool)));
    // Release follows every successful Claim, even when VerifyStart failed; its reply is ignored
    // and the outcome already decided is returned.
    call(*device, deviceInterface, QStringLiteral("Release"));
    return outcome;
}

void FprintdAuthenticator::cancel() {
    const std::lock_guard lock(mutex_);
    if (running_) {
        // Queued, so the cancel slot runs on the wait's own thread inside its event loop, and the
        // held mutex keeps running_ from being cleared between the check and the post.
        QMetaObject::invokeMethod(running_, "cancel", Qt::QueuedConnection);
    }
}

} // namespace pellmora

#include "FprintdAuthenticator.moc"
