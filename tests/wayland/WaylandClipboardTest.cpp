// The store's clipboard clearing on the real SystemClipboard as a Wayland client, with
// wl-copy and wl-paste as the other clients, on a Weston with a seat (with-weston.sh --seat):
// the compositor hands the clipboard only to a client of a seat, and sends its changes only
// to the client with the keyboard focus. The compositor takes a new selection only with the
// serial of an input event newer than the current selection's; no input reaches this
// process here, so the cases are those where its own copy is the newest selection, or where
// it must leave another client's alone. A clipboard manager that takes the secret over is
// out of reach on Wayland without new input (docs/ARCHITECTURE.md, "The window").
#include "platform/Clipboard.h"
#include "support/ClearingCases.h"
#include "support/ClipboardClients.h"
#include "ui/UiFixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <tuple>

namespace pellmora::testing {
namespace {

using namespace std::chrono_literals;

const QString secret = QStringLiteral("s3cret-pässwörd");

// What another Wayland client reads from the clipboard; empty when nobody offers it.
QString clipboardSeenByAnotherClient() {
    const Finished reading = runClient(QStringLiteral("wl-paste --no-newline 2>/dev/null"));
    EXPECT_TRUE(reading.inTime) << "wl-paste did not finish";
    return reading.output;
}

const Meanwhile meanwhileCases[] = {
    {"Untouched", "", ""},
    {"ReplacedByAnotherApplication", "printf %s 'a shopping list' | wl-copy", "a shopping list"},
};

// The application's window on the compositor, with the Wayland clipboard and the rest of
// the platform in memory.
class WaylandClipboard : public UiTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(QStandardPaths::findExecutable("wl-paste").isEmpty())
            << "wl-clipboard is missing: run scripts/install-packages";
        app =
            std::make_unique<PellmoraApp>(storePlatform({.clipboard = &systemClipboard}), nullptr);
        window = app->newWindow();
        // The compositor gives the keyboard to a new window; without it nobody may copy.
        ASSERT_TRUE(waitUntil([this] { return window->isActiveWindow(); }))
            << "the window never got the keyboard focus";
    }
    // The store clears the clipboard as it ends: before the clipboard goes.
    ~WaylandClipboard() override {
        delete window.data();
        app.reset();
    }

    SystemClipboard systemClipboard;
};

class WaylandClipboardClearing
    : public WaylandClipboard,
      public ::testing::WithParamInterface<std::tuple<Meanwhile, Clearing>> {};

TEST_P(WaylandClipboardClearing, RemovesTheSecretAndNothingElse) {
    const auto& [meanwhile, clearing] = GetParam();
    store().copy(secret);
    const std::uint64_t copied = systemClipboard.changeCount();
    ASSERT_EQ(clipboardSeenByAnotherClient().toStdString(), secret.toStdString());
    // wl-paste takes the keyboard focus to read; the case goes on once it is back here.
    ASSERT_TRUE(waitUntil([this] { return window->isActiveWindow(); }));

    if (*meanwhile.commandLine != '\0') {
        const std::uint64_t before = systemClipboard.changeCount();
        const Finished taking = runClient(QString::fromUtf8(meanwhile.commandLine));
        ASSERT_TRUE(taking.inTime && taking.status == 0) << meanwhile.commandLine;
        // The new owner reaches us as a change of the clipboard once we have the focus back.
        ASSERT_TRUE(waitUntil([&] { return systemClipboard.changeCount() != before; }))
            << "the change of owner was never noticed";
    }

    // On a loaded machine Weston sometimes hands the selection to a source of its own while
    // wl-paste reads (our source is cancelled, the same text stays offered): a takeover
    // with a serial our clearing cannot beat, out of reach as for a clipboard manager.
    if (*meanwhile.commandLine == '\0' && systemClipboard.changeCount() != copied) {
        GTEST_SKIP() << "the compositor took the selection over before the clearing";
    }
    if (clearing == Clearing::afterThirtySeconds) {
        clock.advance(30s);
    } else {
        store().lock();
    }
    // What the compositor offers, not QClipboard's text: Qt learns of another client's
    // selection only while this process has the keyboard focus.
    EXPECT_EQ(clipboardSeenByAnotherClient().toStdString(), meanwhile.expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, WaylandClipboardClearing,
                         ::testing::Combine(::testing::ValuesIn(meanwhileCases),
                                            ::testing::Values(Clearing::afterThirtySeconds,
                                                              Clearing::atLock)),
                         CaseAndClearingName());

// The user copies, then works in another application: the clearing comes while another
// client has the keyboard. Nobody reads before, so nothing but that client takes the focus.
TEST_F(WaylandClipboard, ClearsWhileAnotherClientHasTheFocus) {
    store().copy(secret);
    QProcess other;
    other.start(QStringLiteral("weston-simple-shm"), {});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(waitUntil([this] { return !window->isActiveWindow(); }))
        << "the other window never took the focus";
    clock.advance(30s);
    settle(100);
    EXPECT_EQ(clipboardSeenByAnotherClient().toStdString(), "");
    EXPECT_FALSE(window->isActiveWindow());
}

} // namespace
} // namespace pellmora::testing
