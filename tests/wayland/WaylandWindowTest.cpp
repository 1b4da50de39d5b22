// The window and the idle lock as a Wayland client of a headless Weston. The session switch
// and the hand-over of opened files run there too: the same cases as on the offscreen
// display (ui/SessionEventsTest.cpp, ui/SingleInstanceTest.cpp), built into this program.
#include "ui/UiFixture.h"

#include <QWindow>

namespace pellmora::testing {
namespace {

using namespace std::chrono_literals;

class WaylandWindow : public UiTest {};

TEST_F(WaylandWindow, IsMappedByTheCompositor) {
    start();
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
    ASSERT_TRUE(waitUntil([this] {
        return window->windowHandle() && window->windowHandle()->isExposed();
    })) << "the compositor never showed the window";
    EXPECT_TRUE(window->unlockScreen()->isVisible());
    EXPECT_GT(window->width(), 0);
    createThroughScreen();
    EXPECT_TRUE(window->windowHandle()->isExposed());
}

TEST_F(WaylandWindow, LocksAfterFiveIdleMinutes) {
    start(20ms);
    ASSERT_TRUE(waitUntil(
        [this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    createThroughScreen();
    clock.advance(VaultStore::idleLimit - 1s);
    settle(100);
    ASSERT_TRUE(store().unlocked()) << "locked before the limit";
    clock.advance(1s);
    EXPECT_TRUE(waitUntil([this] {
        return !store().unlocked() && !window->home() && window->unlockScreen()->isVisible();
    }));
    EXPECT_TRUE(window->windowHandle()->isExposed());
}

} // namespace
} // namespace pellmora::testing
