// Integration tests run on a private bus (tests/support/private-bus) with a Qt event loop,
// which the D-Bus calls and the store's coroutines need.
#include <QCoreApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // End the pool's threads before the process ends, so that their per-thread library
    // state (OpenSSL's random generator, GLib's main-context stack) is freed, not leaked.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
