// The real screens as a client of a Weston compositor (tests/support/with-weston.sh starts
// one): Qt's wayland platform, not the offscreen one, so windows, focus and the clipboard are
// the compositor's.
#include "i18n/Translations.h"
#include "support/RuntimeFolder.h"
#include "ui/Appearance.h"

#include <QApplication>
#include <QThreadPool>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "wayland");
    pellmora::testing::ensureRuntimeFolder();
    QApplication application(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        std::fprintf(stderr, "not a wayland client: run under tests/support/with-weston.sh\n");
        return 1;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    pellmora::i18n::install(application);
    pellmora::appearance::apply(application);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QThreadPool::globalInstance()->waitForDone();
    // A filter that names no test is a mistake in the listing, never a pass.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "no test matched the filter\n");
        return 1;
    }
    // A case that could not run shows in ctest as skipped, not as passed.
    if (result == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0) {
        return 77;
    }
    return result;
}
