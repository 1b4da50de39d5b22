#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace pellmora {

enum class BiometryType { none, fingerprint, face };

struct BiometricOutcome {
    enum class Result { success, refused, failed };
    Result result = Result::failed;
    QString description; // the platform's words for a failure (cancelled, timed out, ...)
};

// The device's biometric sensor. `evaluate` shows the prompt and blocks until it ends, so
// the store runs it off the main thread.
class BiometricAuthenticator {
public:
    virtual ~BiometricAuthenticator() = default;
    // Whether biometric authentication is set up and available.
    virtual bool canEvaluate() = 0;
    virtual BiometryType biometryType() = 0;
    virtual BiometricOutcome evaluate(const QString& reason) = 0;
    // Identifies the enrolled biometrics; changes when the user enrols or removes one.
    // Absent when it cannot be read.
    virtual std::optional<QByteArray> enrolment() = 0;
    // Ends a running prompt as cancelled by the user; does nothing when none runs. Safe
    // from any thread.
    virtual void cancel() {}
};

// A scripted sensor for tests. Prompts answer with the queued outcomes (success when none
// is queued); `holdPrompts` makes them wait until `releasePrompt`.
class MemoryAuthenticator final : public BiometricAuthenticator {
public:
    bool canEvaluate() override;
    BiometryType biometryType() override;
    BiometricOutcome evaluate(const QString& reason) override;
    std::optional<QByteArray> enrolment() override;

    void setAvailable(bool available, BiometryType type = BiometryType::fingerprint);
    void setEnrolment(std::optional<QByteArray> enrolment);
    void queueOutcome(BiometricOutcome outcome);
    void holdPrompts();
    void releasePrompt();
    int prompts() const;
    QString lastReason() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool available_ = true;
    BiometryType type_ = BiometryType::fingerprint;
    std::optional<QByteArray> enrolment_ = QByteArray("right index finger");
    std::deque<BiometricOutcome> outcomes_;
    bool holding_ = false;
    int releases_ = 0;
    int prompts_ = 0;
    QString lastReason_;
};

} // namespace pellmora
