#include "platform/Clock.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pellmora;
using namespace std::chrono_literals;

namespace {

constexpr int noTimeNamespace = 77;
constexpr std::chrono::seconds bootOffset = 10 * 24h;

bool writeAll(int descriptor, const void* data, std::size_t size) {
    return ::write(descriptor, data, size) == static_cast<ssize_t>(size);
}

// In a forked child: a new time namespace whose boot-time clock runs `bootOffset` ahead
// while its monotonic clock does not, and a grandchild there that reads the SystemClock
// and sends the reading down `out`.
[[noreturn]] void readInShiftedNamespace(int out) {
    if (::unshare(CLONE_NEWTIME) != 0) {
        std::fprintf(stderr, "unshare(CLONE_NEWTIME): %s\n", std::strerror(errno));
        ::_exit(noTimeNamespace);
    }
    char offsets[64];
    const int length = std::snprintf(offsets, sizeof offsets, "boottime %lld 0\nmonotonic 0 0\n",
                                     static_cast<long long>(bootOffset.count()));
    const int file = ::open("/proc/self/timens_offsets", O_WRONLY | O_CLOEXEC);
    if (file < 0 || !writeAll(file, offsets, static_cast<std::size_t>(length)) ||
        ::close(file) != 0) {
        std::fprintf(stderr, "timens_offsets: %s\n", std::strerror(errno));
        ::_exit(noTimeNamespace);
    }
    const pid_t reader = ::fork();
    if (reader == 0) {
        const std::int64_t reading = SystemClock().sinceBoot().count();
        ::_exit(writeAll(out, &reading, sizeof reading) ? 0 : 1);
    }
    int status = 0;
    if (reader < 0 || ::waitpid(reader, &status, 0) != reader) {
        ::_exit(1);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

// Only a clock that counts boot time moves with the namespace's boot-time offset: a
// monotonic clock (which stops during a suspend) stays behind it, and the wall clock,
// counted from 1970, is decades away.
TEST(SystemClock, ReadsTheBootTimeClock) {
    int channel[2];
    ASSERT_EQ(::pipe2(channel, O_CLOEXEC), 0);
    const std::chrono::nanoseconds before = SystemClock().sinceBoot();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        readInShiftedNamespace(channel[1]);
    }
    ::close(channel[1]);
    std::int64_t reading = 0;
    const ssize_t received = ::read(channel[0], &reading, sizeof reading);
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::chrono::nanoseconds after = SystemClock().sinceBoot();
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == noTimeNamespace) {
        GTEST_SKIP() << "this system cannot make a time namespace here";
    }
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(received, static_cast<ssize_t>(sizeof reading));
    const std::chrono::nanoseconds shifted = std::chrono::nanoseconds(reading) - bootOffset;
    EXPECT_GE(shifted, before);
    EXPECT_LE(shifted, after);
}

} // namespace
