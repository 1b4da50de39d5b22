// The real platform classes need a GUI application (the clipboard); the offscreen
// platform gives one without a display.
#include "support/RuntimeFolder.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    pellmora::testing::ensureRuntimeFolder();
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
