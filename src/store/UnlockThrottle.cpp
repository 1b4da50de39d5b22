/*
 * Counts failed unlock attempts in a row and stores the boot-clock reading before which the next
 * attempt must wait; a success clears both.
 */
#include "store/UnlockThrottle.h"

#include <algorithm>

namespace pellmora {

namespace {

std::chrono::seconds waitAfter(int failures) {
    // The shift is capped at 5 before it is taken, so 1 << 5 = 32 is then cut to 30. For example,
    // 3 failures give 8 seconds and 6 failures give 30.
    return std::chrono::seconds(std::min(30, 1 << std::min(failures, 5)));
}

} // namespace

std::chrono::seconds UnlockThrottle::wait() const {
    const std::chrono::nanoseconds left = nextAttempt_ - clock_.sinceBoot();
    // Rounds up, so 1.2 seconds left reads as 2. A passed deadline, or the zero set by
    // `succeeded`, gives 0.
    return left.count() > 0 ? std::chrono::ceil<std::chrono::seconds>(left)
                            : std::chrono::seconds(0);
}

void UnlockThrottle::failed() {
    ++failures_;
    nextAttempt_ = clock_.sinceBoot() + waitAfter(failures_);
}

void UnlockThrottle::succeeded() {
    failures_ = 0;
    nextAttempt_ = std::chrono::nanoseconds(0);
}

} // namespace pellmora
