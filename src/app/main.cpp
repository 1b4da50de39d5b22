// Pellmora: the window of a personal password manager.
#include "BuildSettings.h"
#include "app/SystemPlatform.h"
#include "crypto/ProcessHardening.h"
#include "i18n/Translations.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/LaunchOptions.h"
#include "platform/SessionEvents.h"
#include "platform/UserDefaults.h"
#include "ui/Appearance.h"
#include "ui/ApplicationBus.h"
#include "ui/DesktopColorScheme.h"
#include "ui/PellmoraApp.h"

#include <QApplication>
#include <QThreadPool>
#include <algorithm>
#include <iostream>
#include <string_view>

namespace {

// `pellmora --version` is answered before any window, bus or keyring is touched, so it
// works without a display (package checks, scripts).
bool asksForVersion(int argc, char** argv) {
    return std::any_of(argv + 1, argv + argc, [](const char* argument) {
        return std::string_view(argument) == "--version";
    });
}

} // namespace

int main(int argc, char** argv) {
    using namespace pellmora;
    crypto::hardenProcess("pellmora"); // before any secret exists in this process
    if (asksForVersion(argc, argv)) {
        std::cout << "Pellmora " << build::version << std::endl;
        return std::cout ? 0 : 1; // a closed or full standard output is a failure
    }

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pellmora"));
    QApplication::setApplicationName(QStringLiteral("Pellmora"));
    QApplication::setDesktopFileName(applicationBus::serviceName());

    // A second `pellmora FILE` hands its files to the running instance and ends: one store
    // per user, one vault file writer.
    // An isolated test launch keeps to itself with its throw-away vault.
    const LaunchOptions launch = LaunchOptions::fromProcess(application.arguments());
    const QStringList files = applicationBus::openedFiles(application.arguments());
    QDBusConnection bus = QDBusConnection::sessionBus();
    const bool single = !launch.isolated() && bus.isConnected();
    if (single && applicationBus::runningElsewhere(bus)) {
        return applicationBus::forward(bus, files) ? 0 : 1;
    }
    i18n::install(application);
    appearance::apply(application);
    // The palette follows the desktop's light or dark preference, also while running.
    DesktopColorScheme colours(bus);
    QObject::connect(
        &colours, &DesktopColorScheme::schemeChanged, &application,
        [&application](appearance::Scheme scheme) { appearance::apply(application, scheme); });
    if (colours.scheme() != appearance::Scheme::light) {
        appearance::apply(application, colours.scheme());
    }

    SettingsUserDefaults defaults;
    SystemClipboard clipboard;
    SystemClock clock;
    SystemPlatform system = SystemPlatform::make();
    SessionEvents events;
    PellmoraApp app(StorePlatform{defaults, *system.keychain, *system.authenticator, clipboard,
                                  clock, PlatformPaths::system(), launch},
                    &events);
    // The object is exported before the name is claimed, so a call that D-Bus activation
    // queued for the name finds it. Losing the name to an instance that started meanwhile
    // still hands the files over.
    if (single && applicationBus::serve(bus, app) &&
        applicationBus::claim(bus) == applicationBus::Claim::Taken) {
        return applicationBus::forward(bus, files) ? 0 : 1;
    }
    app.newWindow();
    app.open(files);
    // The last window's close has locked the vault; the application then ends. Work still
    // on the pool may use the keychain and the fingerprint reader, which end with this
    // function, so it finishes first (a fingerprint prompt nobody can answer any more is
    // cancelled).
    const int status = application.exec();
    system.authenticator->cancel();
    QThreadPool::globalInstance()->waitForDone();
    return status;
}
