#pragma once

#include <QEventLoop>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

// Waiting for a store operation from the command line, which has nothing else to do
// meanwhile: the event loop runs until the task ends, and what it threw is thrown here.
namespace pellmora::cli {

namespace detail {

template <class T>
QCoro::Task<> finish(QCoro::Task<T>& task, std::optional<T>& value, std::exception_ptr& error,
                     bool& done, QEventLoop& loop) {
    try {
        value.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<> finish(QCoro::Task<>& task, std::exception_ptr& error, bool& done,
                            QEventLoop& loop) {
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace detail

template <class T> T await(QCoro::Task<T> task) {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    QCoro::Task<> finishing = detail::finish(task, value, error, done, loop);
    if (!done) {
        loop.exec();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*value);
}

inline void await(QCoro::Task<> task) {
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    QCoro::Task<> finishing = detail::finish(task, error, done, loop);
    if (!done) {
        loop.exec();
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

} // namespace pellmora::cli
