// Tests on a real X server (tests/support/with-xvfb.sh starts one): the xcb platform, not
// the offscreen one, so the clipboard is the X11 selection that other clients see.
#include <QGuiApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
