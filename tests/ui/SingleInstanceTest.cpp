// One instance per session: a second `pellmora FILE` hands the file to the running
// instance over the session bus and ends, without a window or a store of its own. Runs on a
// private bus (tests/support/private-bus), with the real executable as the second instance.
#include "SheetFixture.h"
#include "ui/ApplicationBus.h"

#include <QProcess>

namespace pellmora::testing {
namespace {

using SingleInstance = SheetTest;

TEST_F(SingleInstance, ASecondLaunchOpensItsFileInTheRunningInstance) {
    desktopBackup("handed-over", {login("Mail")}, passphrase);
    start();
    createThroughScreen();
    store().lock();
    ASSERT_TRUE(waitUntil([this] { return !window->home(); }));

    QDBusConnection bus = QDBusConnection::sessionBus();
    EXPECT_FALSE(applicationBus::runningElsewhere(bus));
    ASSERT_TRUE(applicationBus::serve(bus, *app));
    ASSERT_EQ(applicationBus::claim(bus), applicationBus::Claim::Owned);
    EXPECT_EQ(applicationBus::claim(bus), applicationBus::Claim::Owned); // ours already

    // A path relative to the second process's own working folder.
    QProcess second;
    second.setWorkingDirectory(files.path());
    second.start(QStringLiteral(PELLMORA_PATH), {QStringLiteral("handed-over.pellmoravault")});
    ASSERT_TRUE(second.waitForStarted());
    ASSERT_TRUE(waitUntil([&second] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    // No window was shown there: its keychain self-check line never appeared.
    EXPECT_FALSE(second.readAllStandardOutput().contains("KTX"));

    // The running instance reads the file on its pool, which may finish after the second
    // process has ended.
    ASSERT_TRUE(waitUntil([this] { return store().pendingBackup().has_value(); }))
        << store().message().toStdString();
    EXPECT_EQ(store().pendingBackup()->filename, "handed-over.pellmoravault");
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        windows += qobject_cast<MainWindow*>(top) != nullptr;
    }
    EXPECT_EQ(windows, 1);

    field("Vault passphrase")->setText(passphrase);
    click("Unlock");
    ASSERT_TRUE(waitUntil([this] {
        return window->home() && window->home()->importSheet() &&
               window->home()->importSheet()->isVisible();
    }));
    EXPECT_TRUE(shows("handed-over.pellmoravault", window->home()->importSheet()));
}

TEST_F(SingleInstance, WithoutASessionBusTheApplicationRunsAlone) {
    QDBusConnection missing = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/pellmora-bus"), QStringLiteral("missing"));
    EXPECT_EQ(applicationBus::claim(missing), applicationBus::Claim::NoBus);
    QDBusConnection::disconnectFromBus(QStringLiteral("missing"));
}

TEST(OpenedFiles, ArgumentsBecomeAddressesAnotherProcessCanRead) {
    EXPECT_EQ(applicationBus::openedFiles({"pellmora", "--isolated-ui-test", "a b.pellmoravault",
                                           "file:///tmp/x.pellmoravault"}),
              (QStringList{"a b.pellmoravault", "file:///tmp/x.pellmoravault"}));
    EXPECT_EQ(applicationBus::portableAddress("file:///tmp/x.pellmoravault"),
              "file:///tmp/x.pellmoravault");
    const QString relative = applicationBus::portableAddress("a b.pellmoravault");
    EXPECT_EQ(relative, QUrl::fromLocalFile(QDir::current().absoluteFilePath("a b.pellmoravault"))
                            .toString(QUrl::FullyEncoded));
    EXPECT_EQ(QString::fromStdString(localPathOf(relative.toStdString())),
              QDir::current().absoluteFilePath("a b.pellmoravault"));
    EXPECT_EQ(applicationBus::objectPath(), "/org/pellmora/PellmoraMac");
}

} // namespace
} // namespace pellmora::testing
