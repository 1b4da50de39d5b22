#include "background/Background.h"

#include "records/VaultError.h"
#include "support/Failures.h"
#include "support/WaitFor.h"

#include <QEventLoop>
#include <QPromise>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace pellmora;
using pellmora::testing::failureOf;
using pellmora::testing::runEventsUntil;
using pellmora::testing::waitOrThrow;
using namespace std::chrono_literals;

namespace {

// Counts its copies: what the pool gives back is a history or a body of megabytes, and
// awaiting it must hand it over, not copy it.
struct Counted {
    static inline std::atomic<int> copies{0};
    std::vector<int> payload = std::vector<int>(1000, 7);

    Counted() = default;
    Counted(const Counted& other)
        : payload(other.payload) {
        ++copies;
    }
    Counted(Counted&&) noexcept = default;
    Counted& operator=(const Counted& other) {
        payload = other.payload;
        ++copies;
        return *this;
    }
    Counted& operator=(Counted&&) noexcept = default;
    ~Counted() = default;
};

template <class T> QCoro::Task<Outcome<T>> awaitOutcome(TakenFuture<Outcome<T>> future) {
    Outcome<T> outcome = co_await future;
    co_return outcome;
}

template <class Work> QCoro::Task<BackgroundResult<Work>> awaitResult(Work work) {
    Background<BackgroundResult<Work>> running = inBackground(std::move(work));
    Outcome<BackgroundResult<Work>> outcome = co_await running;
    co_return takeOrRethrow(outcome);
}

TEST(Background, HandsTheResultOverWithoutCopyingIt) {
    Counted::copies = 0;
    const Counted result = waitOrThrow(awaitResult([] { return Counted(); }));
    EXPECT_EQ(result.payload, std::vector<int>(1000, 7));
    EXPECT_EQ(Counted::copies, 0);
}

TEST(Background, WorkThatGivesNothingBackFinishesWithDone) {
    std::atomic<bool> ran = false;
    waitOrThrow(awaitResult([&ran] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST(Background, CarriesTheFailureAndItsSentenceBack) {
    const auto failing = []() -> int {
        throw VaultError("The disk is full.");
    };
    Outcome<int> outcome = waitOrThrow(awaitOutcome(inBackground(failing)));
    EXPECT_FALSE(outcome.value);
    EXPECT_EQ(outcome.error.toStdString(), "The disk is full.");
    EXPECT_EQ(failureOf([&] { takeOrRethrow(outcome); }), "The disk is full.");
}

TEST(Background, AFutureStoppedBeforeItsResultFailsInsteadOfGivingNothing) {
    QPromise<Outcome<int>> promise;
    TakenFuture<Outcome<int>> future = promise.future();
    promise.start();
    promise.future().cancel();
    promise.finish();
    EXPECT_EQ(failureOf([&] { waitOrThrow(awaitOutcome(future)); }),
              "The work was stopped before it finished.");
}

// Taking the result resets the future's state, so a promise dropped afterwards (the sync
// exchange drops its own on its own thread, while the watcher that resumed its awaiter may
// still be there) cancels and finishes the future a second time. The coroutine that took
// the result has gone on to await something else and must not be resumed by it again.
TEST(Background, AFutureFinishedAgainAfterItsResultWasTakenResumesNothing) {
    auto first = std::make_unique<QPromise<int>>();
    QPromise<int> second;
    TakenFuture<int> firstFuture = first->future();
    TakenFuture<int> secondFuture = second.future();
    first->start();
    second.start();
    std::vector<std::string> steps;
    const auto awaiting = [&]() -> QCoro::Task<> {
        steps.push_back("first " + std::to_string(co_await firstFuture));
        first.reset(); // before the event loop runs again
        try {
            steps.push_back("second " + std::to_string(co_await secondFuture));
        } catch (const std::exception& error) {
            steps.push_back(error.what());
        }
    };
    QCoro::Task<> task = awaiting();
    first->addResult(1);
    first->finish();
    ASSERT_TRUE(runEventsUntil([&] { return !steps.empty(); }, 10s));
    // An event loop of its own, as QCoro::waitFor runs one: the watcher's deletion, asked
    // for at the top level, waits there, and what the dropped promise posted arrives.
    QEventLoop loop;
    QTimer::singleShot(50ms, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(steps, std::vector<std::string>{"first 1"});
    second.addResult(2);
    second.finish();
    ASSERT_TRUE(runEventsUntil([&] { return steps.size() == 2; }, 10s));
    EXPECT_EQ(steps, (std::vector<std::string>{"first 1", "second 2"}));
}

} // namespace
