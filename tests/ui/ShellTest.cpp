// What the application shell adds: the keychain self-check line on every shown window, and
// files opened with the application reaching the import.
#include "SheetFixture.h"
#include "platform/Keychain.h"

#include <iostream>
#include <sstream>

namespace pellmora::testing {
namespace {

// Standard output of the test process, while it lives.
class CapturedOutput {
public:
    CapturedOutput()
        : previous_(std::cout.rdbuf(text_.rdbuf())) {}
    ~CapturedOutput() { std::cout.rdbuf(previous_); }
    QStringList lines() const {
        return QString::fromStdString(text_.str()).split('\n', Qt::SkipEmptyParts);
    }

private:
    std::ostringstream text_;
    std::streambuf* previous_;
};

using Shell = SheetTest;

TEST_F(Shell, EveryShownWindowReportsTheKeychainSelfCheck) {
    CapturedOutput output;
    start();
    // The check runs off the window's thread: the window is up before its line is.
    ASSERT_TRUE(waitUntil([&] { return !output.lines().isEmpty(); }));
    EXPECT_EQ(output.lines(), QStringList{"KTX protected Keychain add/read/update/delete: PASS"});
    keychain.failWith(KeychainStatus::authFailed);
    QPointer<MainWindow> second = app->newWindow();
    ASSERT_TRUE(waitUntil([&] { return output.lines().size() == 2; }));
    const QStringList lines = output.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("KTX protected Keychain check: ")) << lines[1].toStdString();
    EXPECT_TRUE(second->isVisible()); // the application works on
    delete second.data();
}

TEST_F(Shell, AFileOpenedWhileLockedShowsTheImportRightAfterUnlock) {
    const QString backup = desktopBackup("opened", {login("Mail")}, passphrase);
    start();
    createThroughScreen();
    store().lock();
    ASSERT_TRUE(waitUntil([this] { return !window->home(); }));
    app->open({QUrl::fromLocalFile(backup).toString()});
    ASSERT_TRUE(waitUntil([this] { return store().pendingBackup().has_value(); }));
    EXPECT_FALSE(store().showImport());

    field("Vault passphrase")->setText(passphrase);
    click("Unlock");
    ASSERT_TRUE(waitUntil([this] {
        return window->home() && window->home()->importSheet() &&
               window->home()->importSheet()->isVisible();
    }));
    EXPECT_TRUE(shows("opened.pellmoravault", window->home()->importSheet()));
}

TEST_F(Shell, AnOpenedFolderIsReportedByTheStore) {
    start();
    createThroughScreen();
    app->open({files.path()});
    ASSERT_TRUE(waitUntil([this] { return !store().message().isEmpty(); }));
    EXPECT_TRUE(store().message().startsWith("Could not open the encrypted backup. "))
        << store().message().toStdString();
    EXPECT_EQ(home().importSheet(), nullptr);
}

} // namespace
} // namespace pellmora::testing
