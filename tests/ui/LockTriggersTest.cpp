/*
 * Exercises every way the main window locks: the toolbar button, the Ctrl+Shift+L shortcut pressed
 * from an open editor, the idle tick driven by the fixture's fake clock, and closing one of two
 * windows that share one store. Each test starts the app and creates a vault through the screen
 * before it triggers anything. Each check of the locked state uses lockedScreenShown, which
 * requires three things at once: the store locked, the unlock screen visible and no home view.
 */
#include "UiFixture.h"
#include "ui/EntryEditor.h"

#include <QAction>
#include <QTest>
#include <QWheelEvent>

namespace pellmora::testing {
namespace {

using namespace std::chrono_literals;

class LockTriggers : public UiTest {
protected:
    // Polls until all three hold together, so a store that locked but left the home view in place
    // still fails the check.
    bool lockedScreenShown() {
        return waitUntil([this] {
            return !store().unlocked() && window->unlockScreen()->isVisible() && !window->home();
        });
    }
    EntryEditor* openEditor() {
        click("Add login");
        EXPECT_TRUE(waitUntil(
            [this] { return window->home()->editor() && window->home()->editor()->isVisible(); }));
        return window->home()->editor();
    }
    // One standard wheel notch (an angle delta of 120) sent to the unlock screen's parent. It
    // counts as user activity without moving the real pointer.
    void wheel() {
        QWheelEvent turn(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->unlockScreen()->parentWidget(), &turn);
    }
};

TEST_F(LockTriggers, ToolbarLockShowsTheUnlockScreen) {
    start();
    createThroughScreen();
    waitOrThrow(store().save(login("Mail")));
    click("Lock");
    ASSERT_TRUE(lockedScreenShown());
    EXPECT_TRUE(store().entries().empty());
    EXPECT_TRUE(shows("Unlock your personal vault"));
}

TEST_F(LockTriggers, MenuShortcutLocksEvenFromAnOpenSheet) {
    start();
    createThroughScreen();
    QPointer<EntryEditor> editor = openEditor();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    // The key press goes to the editor's window, so the lock has to reach the main window from
    // another top-level window.
    QTest::keyClick(editor, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(lockedScreenShown());
    EXPECT_TRUE(waitUntil([&] { return editor.isNull() || !editor->isVisible(); }));

    // Again while locked: the unlock screen stays.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(lockedScreenShown());
}

// The tick runs every 5 ms, so each settle gives the idle check many chances to fire against the
// fake clock.
TEST_F(LockTriggers, IdleTickLocksAfterFiveMinutesAndActivityRestartsTheWait) {
    start(5ms);
    createThroughScreen();
    clock.advance(299s);
    settle(60); // several ticks
    EXPECT_TRUE(store().unlocked());
    wheel(); // activity at 299 s
    clock.advance(200s);
    settle(60);
    EXPECT_TRUE(store().unlocked());
    // The wheel came at 299 s. After 200 s more the vault is still unlocked; these extra 100 s
    // make exactly 300 s without activity, which locks.
    clock.advance(100s);
    EXPECT_TRUE(lockedScreenShown());
}

TEST_F(LockTriggers, TypingCountsAsActivity) {
    start(5ms);
    createThroughScreen();
    clock.advance(250s);
    field("Search")->setFocus();
    // One key typed at 250 s restarts the wait, so at 500 s only 250 s have passed since the last
    // activity.
    QTest::keyClicks(field("Search"), "m");
    clock.advance(250s);
    settle(60);
    EXPECT_TRUE(store().unlocked());
}

TEST_F(LockTriggers, ClosingAWindowLocksAndEveryWindowSharesTheStore) {
    start();
    createThroughScreen();
    QAction* newWindow = nullptr;
    // Matches the menu text together with its mnemonic ampersand. If several actions match, the
    // last one wins.
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() == "New &Window") {
            newWindow = action;
        }
    }
    ASSERT_NE(newWindow, nullptr);
    // Ctrl+N is "New login"; a new window takes Ctrl+Shift+N, as in file managers.
    EXPECT_EQ(newWindow->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    newWindow->trigger();
    QPointer<MainWindow> second;
    // The second window is the one MainWindow among the top-level widgets that is not the
    // fixture's own window.
    for (QWidget* each : QApplication::topLevelWidgets()) {
        if (auto* root = qobject_cast<MainWindow*>(each); root && root != window) {
            second = root;
        }
    }
    ASSERT_FALSE(second.isNull());
    // The new window reaches its home view without being unlocked, so it uses the store that is
    // already open.
    EXPECT_TRUE(waitUntil([&] { return second->home() != nullptr; })); // unlocked there too

    // Closing only the second window locks the shared store, so the first window falls back to its
    // unlock screen. The QPointer turns null once the closed window is deleted.
    second->close();
    EXPECT_TRUE(lockedScreenShown());
    EXPECT_TRUE(waitUntil([&] { return second.isNull(); }));
}

} // namespace
} // namespace pellmora::testing
