// The store's clipboard clearing on the real SystemClipboard, with xclip as the other X
// client: a clipboard manager that takes over the copied text, or an application that
// copies something else.
#include "platform/Clipboard.h"
#include "store/VaultStore.h"
#include "support/ClearingCases.h"
#include "support/ClipboardClients.h"
#include "support/MemoryPlatform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <tuple>

using namespace pellmora;
using namespace std::chrono_literals;

namespace {

using pellmora::testing::Clearing;
using pellmora::testing::Finished;
using pellmora::testing::Meanwhile;
using pellmora::testing::runClient;
using pellmora::testing::runEventsUntil;

const QString secret = QStringLiteral("s3cret-pässwörd");

// What another X client reads from the clipboard; empty when nobody owns it.
QString clipboardSeenByAnotherClient() {
    const Finished reading = runClient(QStringLiteral("xclip -o -selection clipboard 2>/dev/null"));
    EXPECT_TRUE(reading.inTime) << "xclip -o did not finish";
    return reading.output;
}

const Meanwhile meanwhileCases[] = {
    {"Untouched", "", ""},
    {"TakenOverByAClipboardManager",
     "xclip -o -selection clipboard | xclip -i -selection clipboard >/dev/null 2>&1", ""},
    {"ReplacedByAnotherApplication",
     "printf %s 'a shopping list' | xclip -i -selection clipboard >/dev/null 2>&1",
     "a shopping list"},
};

class X11ClipboardClearing : public ::testing::TestWithParam<std::tuple<Meanwhile, Clearing>> {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_FALSE(QStandardPaths::findExecutable("xclip").isEmpty())
            << "xclip is missing: run scripts/install-packages";
        ASSERT_TRUE(platform.folder.isValid());
    }

    // The X11 clipboard; the rest of the platform in memory.
    SystemClipboard clipboard;
    pellmora::testing::MemoryPlatform platform;
    VaultStore store{platform.storePlatform({.clipboard = &clipboard})};
};

TEST_P(X11ClipboardClearing, RemovesTheSecretAndNothingElse) {
    const auto& [meanwhile, clearing] = GetParam();
    store.copy(secret);
    ASSERT_EQ(clipboardSeenByAnotherClient().toStdString(), secret.toStdString());

    if (*meanwhile.commandLine != '\0') {
        const std::uint64_t before = clipboard.changeCount();
        const Finished taking = runClient(QString::fromUtf8(meanwhile.commandLine));
        ASSERT_TRUE(taking.inTime && taking.status == 0) << meanwhile.commandLine;
        // The new owner reaches us as a change of the clipboard.
        ASSERT_TRUE(runEventsUntil([&] { return clipboard.changeCount() != before; }, 10s))
            << "the change of owner was never noticed";
    }

    if (clearing == Clearing::afterThirtySeconds) {
        platform.clock.advance(30s);
    } else {
        store.lock();
    }
    const std::string expected = meanwhile.expected.toStdString();
    EXPECT_EQ(clipboardSeenByAnotherClient().toStdString(), expected);
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdString(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, X11ClipboardClearing,
                         ::testing::Combine(::testing::ValuesIn(meanwhileCases),
                                            ::testing::Values(Clearing::afterThirtySeconds,
                                                              Clearing::atLock)),
                         pellmora::testing::CaseAndClearingName());

} // namespace
