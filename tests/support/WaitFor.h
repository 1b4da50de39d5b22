#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

// Running the event loop in a test: until a condition holds, for a while, or until a task
// has finished, giving its result and rethrowing what it threw. (QCoro's own waitFor never
// returns when the task throws.)
namespace pellmora::testing {

// One turn of this thread's event loop that sleeps until an event comes or `most` has
// passed. A turn that returns at once when nothing is pending (processEvents with a time
// limit) keeps a core busy the whole time a test waits for the pool or another process,
// and slows the very work it waits for when the tests run side by side.
inline void waitForEvents(std::chrono::milliseconds most = std::chrono::milliseconds(10)) {
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(most);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

namespace detail {

template <class T>
QCoro::Task<> capture(QCoro::Task<T>& task, std::optional<T>& value, std::exception_ptr& error,
                      bool& done) {
    try {
        value.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}

inline QCoro::Task<> capture(QCoro::Task<>& task, std::exception_ptr& error, bool& done) {
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}

inline void runUntil(const bool& done) {
    while (!done) {
        waitForEvents();
    }
}

} // namespace detail

// Runs the event loop until `done()` holds or `limit` has passed; whether it holds.
template <class Condition> bool runEventsUntil(Condition done, std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    while (!done() && !deadline.hasExpired()) {
        waitForEvents(std::min(std::chrono::milliseconds(10),
                               std::chrono::milliseconds(deadline.remainingTime())));
    }
    return done();
}

// Runs the event loop for `span`, for checks that something did not happen meanwhile or
// for layouts to settle; at least one pass, however late this thread runs.
inline void runEventsFor(std::chrono::milliseconds span) {
    const QDeadlineTimer deadline(span);
    do {
        waitForEvents(std::min(std::chrono::milliseconds(10),
                               std::chrono::milliseconds(deadline.remainingTime())));
    } while (!deadline.hasExpired());
}

template <class T> T waitOrThrow(QCoro::Task<T> task) {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QCoro::Task<> waiting = detail::capture(task, value, error, done);
    detail::runUntil(done);
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*value);
}

inline void waitOrThrow(QCoro::Task<> task) {
    std::exception_ptr error;
    bool done = false;
    QCoro::Task<> waiting = detail::capture(task, error, done);
    detail::runUntil(done);
    if (error) {
        std::rethrow_exception(error);
    }
}

} // namespace pellmora::testing
