/*
 * Implements the scripted test sensor, with every member reading or writing shared state under one
 * mutex. This lets a test script outcomes on one thread while evaluate runs on another. evaluate
 * counts and records each prompt, waits for a release while prompts are held, then answers the
 * next queued outcome.
 */
#include "platform/BiometricAuthenticator.h"

namespace pellmora {

bool MemoryAuthenticator::canEvaluate() {
    const std::lock_guard lock(mutex_);
    return available_;
}

BiometryType MemoryAuthenticator::biometryType() {
    const std::lock_guard lock(mutex_);
    // While unavailable the type reads none, even after setAvailable(false, BiometryType::face).
    return available_ ? type_ : BiometryType::none;
}

BiometricOutcome MemoryAuthenticator::evaluate(const QString& reason) {
    std::unique_lock lock(mutex_);
    // Counted and recorded before any hold, so a test can see that a held prompt has started.
    ++prompts_;
    lastReason_ = reason;
    if (holding_) {
        // Each releasePrompt lets one held prompt through, and two releases given before any
        // prompt let the next two pass without waiting. The wait drops the mutex, so setters and
        // releasePrompt can run meanwhile.
        released_.wait(lock, [this] { return releases_ > 0; });
        --releases_;
    }
    if (outcomes_.empty()) {
        return {BiometricOutcome::Result::success, {}};
    }
    BiometricOutcome outcome = outcomes_.front();
    outcomes_.pop_front();
    return outcome;
}

std::optional<QByteArray> MemoryAuthenticator::enrolment() {
    const std::lock_guard lock(mutex_);
    return enrolment_;
}

void MemoryAuthenticator::setAvailable(bool available, BiometryType type) {
    const std::lock_guard lock(mutex_);
    available_ = available;
    type_ = type;
}

void MemoryAuthenticator::setEnrolment(std::optional<QByteArray> enrolment) {
    const std::lock_guard lock(mutex_);
    enrolment_ = std::move(enrolment);
}

void MemoryAuthenticator::queueOutcome(BiometricOutcome outcome) {
    const std::lock_guard lock(mutex_);
    outcomes_.push_back(std::move(outcome));
}

void MemoryAuthenticator::holdPrompts() {
    const std::lock_guard lock(mutex_);
    holding_ = true;
}

void MemoryAuthenticator::releasePrompt() {
    {
        const std::lock_guard lock(mutex_);
        ++releases_;
    }
    // Notified after the lock is gone, and to all waiters, because several held prompts may wait
    // and each one takes a single release.
    released_.notify_all();
}

int MemoryAuthenticator::prompts() const {
    const std::lock_guard lock(mutex_);
    return prompts_;
}

QString MemoryAuthenticator::lastReason() const {
    const std::lock_guard lock(mutex_);
    return lastReason_;
}

} // namespace pellmora
