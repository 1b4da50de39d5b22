// Shows the settings sheet and the import sheet of a real window on the current X display
// and saves a screenshot of the display for each, for people to look at:
//   sheet-screenshots OUTPUT_DIRECTORY
// Runs on the in-memory platform with a throw-away vault; the smoke test calls it on Xvfb.
#include "support/WaitFor.h"
#include "BackupCommand.h"
#include "platform/BiometricAuthenticator.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"
#include "ui/MacImport.h"
#include "ui/MacRoot.h"
#include "ui/MacSettings.h"
#include "ui/PellmoraMacApp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <iostream>

using namespace pellmora;

namespace {

template <class Condition> bool waitUntil(Condition condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 20'000) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void pause(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

void writeText(const QString& path, const char* text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text);
    }
}

bool screenshot(const QString& path) {
    pause(700); // let the sheet paint
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: sheet-screenshots OUTPUT_DIRECTORY\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir folder;
    MemoryUserDefaults defaults;
    defaults.setBool(QStringLiteral("biometric-offer-shown"), true);
    MemoryKeychain keychain;
    MemoryAuthenticator authenticator;
    authenticator.setAvailable(false); // no biometric offer over the sheets
    MemoryClipboard clipboard;
    SystemClock clock;
    PellmoraMacApp app(StorePlatform{defaults, keychain, authenticator, clipboard, clock,
                                     PlatformPaths{folder.filePath("data"), folder.filePath("tmp")},
                                     LaunchOptions{}},
                       nullptr);
    MacRoot* window = app.newWindow();
    VaultStore& store = app.store();
    store.unlock(QStringLiteral("a passphrase for screenshots"), true);
    if (!waitUntil([window] { return window->home() != nullptr; })) {
        std::cerr << "the vault did not open\n";
        return 1;
    }
    for (const char* title : {"Mail", "Bank", "Forum"}) {
        PasswordEntry entry;
        entry.title = title;
        entry.username = "me@example.org";
        entry.password = "not a real password";
        pellmora::testing::waitOrThrow(store.save(entry));
    }

    window->home()->openSettings();
    if (!waitUntil([window] { return window->home()->settings(); }) ||
        !screenshot(out.filePath(QStringLiteral("pellmora-settings.png")))) {
        std::cerr << "no settings screenshot\n";
        return 1;
    }
    window->home()->settings()->accept();

    // A company backup from the desktop, opened with the application.
    const QString logins = folder.filePath(QStringLiteral("logins.json"));
    const QString words = folder.filePath(QStringLiteral("passphrase"));
    const QString file = folder.filePath(QStringLiteral("Company.pellmoravault"));
    writeText(logins, R"([{"title":"Intranet","username":"me","password":"not real"}])");
    writeText(words, "a desktop passphrase\n");
    if (peer::runBackupCommand({"--kind", "company", "--logins", logins.toStdString(), "--output",
                                file.toStdString(), "--passphrase-file", words.toStdString()}) !=
        0) {
        return 1;
    }
    app.open({file});
    if (!waitUntil([window] { return window->home()->importSheet(); }) ||
        !screenshot(out.filePath(QStringLiteral("pellmora-import.png")))) {
        std::cerr << "no import screenshot\n";
        return 1;
    }
    std::cout << "sheets shown; screenshots in " << out.path().toStdString() << '\n';
    return 0;
}
