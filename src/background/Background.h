#pragma once

#include "crypto/Wipe.h"
#include "i18n/Sentences.h"
#include "records/VaultError.h"

#include <QFutureWatcher>
#include <QString>
#include <QtConcurrent/QtConcurrent>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <type_traits>

namespace pellmora {

// The result of work done off the main thread: a value, or the user's description of
// what went wrong.
template <class T> struct Outcome {
    std::optional<T> value;
    QString error;
    std::exception_ptr exception; // the failure itself, for callers that pass it on
};

// The value, or the failure thrown again on the calling thread.
template <class T> T takeOrRethrow(Outcome<T>& outcome) {
    if (!outcome.value) {
        std::rethrow_exception(outcome.exception);
    }
    return std::move(*outcome.value);
}

// A future that gives up its result when awaited: QCoro's own awaiting of a QFuture copies
// the result, and the results here are histories and message bodies of megabytes.
// Awaited once; a future that was cancelled before it ran fails with a VaultError.
template <class R> class TakenFuture {
public:
    TakenFuture(QFuture<R> future) // NOLINT: made from the future it wraps, as QCoro's are
        : future_(std::move(future)) {}

    auto operator co_await() { return Awaiter{future_}; }

private:
    struct Awaiter {
        QFuture<R>& future;

        bool await_ready() const noexcept { return future.isFinished(); }
        // Resumes the coroutine once. Taking the result resets the future's state, so a
        // promise dropped afterwards on its own thread (the sync exchange's) cancels and
        // finishes it again; a watcher not yet deleted would resume the coroutine a second
        // time, wherever it waits by then, or after it has ended.
        void await_suspend(std::coroutine_handle<> waiting) {
            auto* watcher = new QFutureWatcher<R>();
            QObject::connect(watcher, &QFutureWatcherBase::finished, [watcher, waiting] {
                QObject::disconnect(watcher, nullptr, nullptr, nullptr);
                watcher->deleteLater();
                waiting.resume();
            });
            watcher->setFuture(future);
        }
        R await_resume() {
            if (future.resultCount() == 0) {
                throw VaultError(QT_TRANSLATE_NOOP("pellmora::core",
                                                   "The work was stopped before it finished."));
            }
            return future.takeResult();
        }
    };

    QFuture<R> future_;
};

// Runs `work` on the thread pool; the caller co_awaits the future, so the main thread is
// never blocked. The work receives only what it captured, so it must capture copies.
// Afterwards the pool thread's dead stack frames are overwritten: work on keys and
// passphrases leaves copies there.
//
// Callers keep the future in a named variable and await that: g++ 12 may destroy the
// temporaries of a co_await expression twice.
// Work that gives nothing back (a keyring write, a deletion) finishes with `Done`.
struct Done {};

template <class Work>
using BackgroundResult = std::conditional_t<std::is_void_v<std::invoke_result_t<Work&>>, Done,
                                            std::invoke_result_t<Work&>>;

template <class T> using Background = TakenFuture<Outcome<T>>;

template <class Work> auto inBackground(Work work) -> Background<BackgroundResult<Work>> {
    using T = BackgroundResult<Work>;
    return QtConcurrent::run([work = std::move(work)]() mutable {
        Outcome<T> outcome;
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
                work();
                outcome.value.emplace();
            } else {
                outcome.value.emplace(work());
            }
        } catch (const std::exception& error) {
            outcome.error = i18n::describe(error);
            outcome.exception = std::current_exception();
        }
        crypto::burnStack();
        return outcome;
    });
}

// Hands what may be the last reference to a large value to the pool: freeing a history of
// 20,000 operations (and wiping the memory it held) would stall the thread that lets go of
// it last.
template <class T> void releaseInBackground(std::shared_ptr<T> value) {
    if (value) {
        QThreadPool::globalInstance()->start(
            [value = std::move(value)]() mutable { value.reset(); });
    }
}

} // namespace pellmora
