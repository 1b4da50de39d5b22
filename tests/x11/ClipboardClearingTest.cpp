// The store's clipboard clearing on the real SystemClipboard, with xclip as the other X
// client: a clipboard manager that takes over the copied text, or an application that
// copies something else.
#include "platform/Clipboard.h"
#include "store/VaultStore.h"
#include "support/ClearingCases.h"
#include "support/MemoryPlatform.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <tuple>

using namespace pellmora;
using namespace std::chrono_literals;

namespace {

const QString secret = QStringLiteral("s3cret-pässwörd");
constexpr int waitLimitMs = 10'000;

// Runs events until `done` or the limit: this process must keep answering other clients'
// requests for the selection it owns while they read it.
bool eventsUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(waitLimitMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

struct Finished {
    bool inTime = false;
    int status = -1;
    QString output;
};

// A shell command line with fixed text only; the event loop runs while it does.
Finished run(const QString& commandLine) {
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
    Finished result;
    result.inTime = eventsUntil([&] { return process.state() == QProcess::NotRunning; });
    if (!result.inTime) {
        process.kill();
        process.waitForFinished(1000);
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    return result;
}

// What another X client reads from the clipboard; empty when nobody owns it.
QString clipboardSeenByAnotherClient() {
    const Finished reading = run(QStringLiteral("xclip -o -selection clipboard 2>/dev/null"));
    EXPECT_TRUE(reading.inTime) << "xclip -o did not finish";
    return reading.output;
}

// What happens on the X clipboard between the copy and the clearing. The xclip that takes
// the selection stays in the background, serving it, until someone else takes it.
struct Meanwhile {
    const char* name;
    const char* commandLine; // empty: nothing happens
    QString expected;        // what other clients read after the clearing
};

void PrintTo(const Meanwhile& meanwhile, std::ostream* out) {
    *out << meanwhile.name;
}

const Meanwhile meanwhileCases[] = {
    {"Untouched", "", ""},
    {"TakenOverByAClipboardManager",
     "xclip -o -selection clipboard | xclip -i -selection clipboard >/dev/null 2>&1", ""},
    {"ReplacedByAnotherApplication",
     "printf %s 'a shopping list' | xclip -i -selection clipboard >/dev/null 2>&1",
     "a shopping list"},
};

using pellmora::testing::Clearing;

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
        const Finished taking = run(QString::fromUtf8(meanwhile.commandLine));
        ASSERT_TRUE(taking.inTime && taking.status == 0) << meanwhile.commandLine;
        // The new owner reaches us as a change of the clipboard.
        ASSERT_TRUE(eventsUntil([&] { return clipboard.changeCount() != before; }))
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
