#pragma once

// Failing system calls for the tests of everything that writes, locks, reads or erases a
// file: one call of the file layer replaced for the life of a scope.
#include "files/AtomicFile.h"

#include <cerrno>
#include <type_traits>
#include <unistd.h>

namespace pellmora::testing {

// Replaces one system call of the file layer for the life of the scope.
template <class Call> class Seam {
public:
    Seam(Call files::seams::SystemCalls::*member, Call replacement)
        : member_(member)
        , saved_(files::seams::systemCalls().*member) {
        files::seams::systemCalls().*member = replacement;
    }
    ~Seam() { files::seams::systemCalls().*member_ = saved_; }
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

private:
    Call files::seams::SystemCalls::*member_;
    Call saved_;
};

template <class Call> Seam(Call files::seams::SystemCalls::*, Call) -> Seam<Call>;

namespace detail {

// The type of the system call `member` names: int (*)(int) for &SystemCalls::fsync.
template <auto member>
using CallOf = std::remove_reference_t<decltype(files::seams::systemCalls().*member)>;

template <class Call> struct Refusal;

template <class Result, class... Arguments> struct Refusal<Result (*)(Arguments...)> {
    template <int error> static Result call(Arguments...) {
        errno = error;
        return -1;
    }
};

// The kernel closes the descriptor whatever close answers.
template <int error> int closeThenFail(int descriptor) {
    ::close(descriptor);
    errno = error;
    return -1;
}

template <auto member> constexpr bool isClose() {
    using Close = decltype(&files::seams::SystemCalls::close);
    if constexpr (std::is_same_v<decltype(member), Close>) {
        return member == &files::seams::SystemCalls::close;
    } else {
        return false;
    }
}

} // namespace detail

// The system call `member` failing with `error`, as a refused call does: it does nothing
// and sets errno; a failing close still closes the descriptor, as the kernel does.
template <auto member, int error> constexpr detail::CallOf<member> failing() {
    if constexpr (detail::isClose<member>()) {
        return &detail::closeThenFail<error>;
    } else {
        return &detail::Refusal<detail::CallOf<member>>::template call<error>;
    }
}

// For the life of the scope, the system call `member` fails with `error`:
// Failing<&files::seams::SystemCalls::fsync, EIO> flushing;
template <auto member, int error> class Failing {
public:
    Failing()
        : seam_(member, failing<member, error>()) {}

private:
    Seam<detail::CallOf<member>> seam_;
};

} // namespace pellmora::testing
