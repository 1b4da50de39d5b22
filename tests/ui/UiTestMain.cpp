// Widget tests drive the real screens on the offscreen display.
#include "i18n/Translations.h"
#include "support/RuntimeFolder.h"
#include "ui/Appearance.h"

#include <QApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    pellmora::testing::ensureRuntimeFolder();
    QApplication application(argc, argv);
    // Tests close windows and open new ones; the application must outlive them.
    QApplication::setQuitOnLastWindowClosed(false);
    // As the application starts: the catalogue (English plurals) and the palette.
    pellmora::i18n::install(application);
    pellmora::appearance::apply(application);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
