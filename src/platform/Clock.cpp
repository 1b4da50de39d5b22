#include "platform/Clock.h"

#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <system_error>
#include <time.h>

namespace pellmora {

std::chrono::nanoseconds SystemClock::sinceBoot() const {
    timespec reading{};
    if (::clock_gettime(CLOCK_BOOTTIME, &reading) != 0) {
        throw std::system_error(errno, std::generic_category(), "clock_gettime(CLOCK_BOOTTIME)");
    }
    return std::chrono::seconds(reading.tv_sec) + std::chrono::nanoseconds(reading.tv_nsec);
}

// Qt's timers on Linux count CLOCK_MONOTONIC, which setting the wall clock does not move, so
// a step neither fires this work early nor holds it back. That clock pauses during a
// suspend; the only delayed work that matters, the clipboard's clearing, also runs at the
// lock that every suspend brings.
void SystemClock::after(std::chrono::milliseconds delay, QObject* context,
                        std::function<void()> work) {
    QTimer::singleShot(delay, context, std::move(work));
}

ManualClock::ManualClock(std::chrono::nanoseconds sinceBoot)
    : now_(sinceBoot) {}

void ManualClock::after(std::chrono::milliseconds delay, QObject* context,
                        std::function<void()> work) {
    pending_.push_back({now_ + delay, context, std::move(work)});
}

void ManualClock::advance(std::chrono::nanoseconds by) {
    const std::chrono::nanoseconds target = now_ + by;
    for (;;) {
        const auto next =
            std::min_element(pending_.begin(), pending_.end(),
                             [](const Pending& a, const Pending& b) { return a.due < b.due; });
        if (next == pending_.end() || next->due > target) {
            break;
        }
        Pending due = std::move(*next);
        pending_.erase(next);
        now_ = std::max(now_, due.due);
        if (due.context) {
            due.work();
        }
    }
    now_ = target;
}

} // namespace pellmora
