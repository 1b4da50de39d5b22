// The window and the idle lock as a Wayland client of a headless Weston. The session switch
// and the hand-over of opened files run there too: the same cases as on the offscreen
// display (ui/SessionEventsTest.cpp, ui/SingleInstanceTest.cpp), built into this program.
#include "ui/UiFixture.h"

#include <QWindow>

namespace pellmora::testing {
namespace {

using namespace std::chrono_literals;

class WaylandWindow : public UiTest {
protected:
    // Shown by the compositor. Waited for also after the window was shown once: Qt counts a
    // window as hidden while the compositor is late with the next frame, as a loaded
    // machine makes it.
    bool exposed() {
        return waitUntil(
            [this] { return window->windowHandle() && window->windowHandle()->isExposed(); });
    }
};

TEST_F(WaylandWindow, IsMappedByTheCompositor) {
    start();
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
    ASSERT_TRUE(waitUntil([this] {
        return window->windowHandle() && window->windowHandle()->isExposed();
    })) << "the compositor never showed the window";
    EXPECT_TRUE(window->unlockScreen()->isVisible());
    EXPECT_GT(window->width(), 0);
    createThroughScreen();
    EXPECT_TRUE(exposed());
}

TEST_F(WaylandWindow, LocksAfterFiveIdleMinutes) {
    start(20ms);
    ASSERT_TRUE(exposed());
    createThroughScreen();
    clock.advance(VaultStore::idleLimit - 1s);
    settle(100);
    ASSERT_TRUE(store().unlocked()) << "locked before the limit";
    clock.advance(1s);
    EXPECT_TRUE(waitUntil([this] {
        return !store().unlocked() && !window->home() && window->unlockScreen()->isVisible();
    }));
    EXPECT_TRUE(exposed());
}

} // namespace
} // namespace pellmora::testing
