// Integration tests run on a private bus (tests/support/private-bus) with a Qt event loop,
// which the D-Bus calls and the store's coroutines need.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
