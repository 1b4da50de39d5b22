#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <vector>

namespace pellmora {

// Time as the store sees it. `now` is the wall clock, which keeps counting while the
// machine is suspended, so an idle vault locks after a resume; `after` runs delayed work
// on the context's thread unless the context is gone.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual void after(std::chrono::milliseconds delay, QObject* context,
                       std::function<void()> work) = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> work) override;
};

// A clock that moves only when told to, for tests: `advance` fires the delayed work that
// falls due, in order.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));

    QDateTime now() const override { return now_; }
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> work) override;

    void advance(std::chrono::milliseconds by);
    std::size_t pendingWork() const { return pending_.size(); }

private:
    struct Pending {
        QDateTime due;
        QPointer<QObject> context;
        std::function<void()> work;
    };
    QDateTime now_;
    std::vector<Pending> pending_;
};

} // namespace pellmora
