#include "background/Background.h"

#include "records/VaultError.h"
#include "support/Failures.h"
#include "support/WaitFor.h"

#include <QPromise>
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

using namespace pellmora;
using pellmora::testing::failureOf;
using pellmora::testing::waitOrThrow;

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

} // namespace
