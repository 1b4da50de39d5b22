#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <vector>

namespace pellmora {

// Time as the store sees it. `sinceBoot` is the time since the system started, counted
// through suspends and untouched when the wall clock is set (CLOCK_BOOTTIME): an idle vault
// still locks after a resume, and an NTP step or a dual-boot clock offset neither keeps it
// open longer nor changes a throttling wait. Nothing here reads the wall clock: the store
// measures spans only. `after` runs delayed work on the context's thread unless the context
// is gone.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::nanoseconds sinceBoot() const = 0;
    virtual void after(std::chrono::milliseconds delay, QObject* context,
                       std::function<void()> work) = 0;
};

class SystemClock final : public Clock {
public:
    // Throws std::system_error if the system has no boot-time clock, rather than answer a
    // time that never moves and so never locks.
    std::chrono::nanoseconds sinceBoot() const override;
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> work) override;
};

// A clock that moves only when told to, for tests: `advance` lets boot time pass and fires
// the delayed work that falls due, in order.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::chrono::nanoseconds sinceBoot = std::chrono::hours(1));

    std::chrono::nanoseconds sinceBoot() const override { return now_; }
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> work) override;

    void advance(std::chrono::nanoseconds by);
    std::size_t pendingWork() const { return pending_.size(); }

private:
    struct Pending {
        std::chrono::nanoseconds due;
        QPointer<QObject> context;
        std::function<void()> work;
    };
    std::chrono::nanoseconds now_;
    std::vector<Pending> pending_;
};

} // namespace pellmora
