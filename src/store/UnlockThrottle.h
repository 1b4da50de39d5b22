#pragma once

#include "platform/Clock.h"

#include <chrono>

namespace pellmora {

// The wait between passphrase attempts after failures in a row: 2, 4, 8, 16 seconds, then
// 30 for every further failure. Measured on the boot-time clock, so changing the wall
// clock neither shortens nor lengthens it.
class UnlockThrottle {
public:
    explicit UnlockThrottle(const Clock& clock)
        : clock_(clock) {}

    // How long until the next attempt may run; zero when it may run now.
    std::chrono::seconds wait() const;
    void failed();
    void succeeded();

private:
    const Clock& clock_;
    int failures_ = 0;
    std::chrono::nanoseconds nextAttempt_{0};
};

} // namespace pellmora
