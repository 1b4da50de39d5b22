#pragma once

#include "platform/BiometricAuthenticator.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <mutex>

namespace pellmora {

// The fingerprint reader through fprintd on the system bus. Available when fprintd has a
// default device and the user has enrolled fingers; the prompt is one verify on that
// device, which is always released afterwards. fprintd shows no prompt of its own: the
// reason is for the window that asks the user to touch the reader.
class FprintdAuthenticator final : public BiometricAuthenticator {
public:
    // `verifyLimit` ends a verify that the user never answers.
    explicit FprintdAuthenticator(std::chrono::milliseconds verifyLimit = std::chrono::seconds(60));

    bool canEvaluate() override;
    BiometryType biometryType() override;
    // Blocks until the verify ends; runs a local event loop, so any thread may call it.
    BiometricOutcome evaluate(const QString& reason) override;
    // The sorted list of enrolled fingers, one name a line.
    std::optional<QByteArray> enrolment() override;

    void cancel() override;

private:
    std::chrono::milliseconds verifyLimit_;
    std::mutex mutex_;
    QPointer<QObject> running_;
};

} // namespace pellmora
