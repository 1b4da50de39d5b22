// Tests that run coroutines, D-Bus calls or background tasks need a Qt event loop.
#include <QCoreApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Let the pool's threads end before the process does: no background task of a test may
    // still run while the statics it uses are destroyed.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
