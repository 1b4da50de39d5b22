#include "platform/Clock.h"

#include <QTimer>
#include <algorithm>

namespace pellmora {

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTimeUtc();
}

void SystemClock::after(std::chrono::milliseconds delay, QObject* context,
                        std::function<void()> work) {
    QTimer::singleShot(delay, context, std::move(work));
}

ManualClock::ManualClock(QDateTime start)
    : now_(std::move(start)) {}

void ManualClock::after(std::chrono::milliseconds delay, QObject* context,
                        std::function<void()> work) {
    pending_.push_back({now_.addMSecs(delay.count()), context, std::move(work)});
}

void ManualClock::advance(std::chrono::milliseconds by) {
    const QDateTime target = now_.addMSecs(by.count());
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
