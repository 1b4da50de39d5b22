// Copying a field, and clearing it off the clipboard again.
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/LoginLookup.h"
#include "cli/Output.h"
#include "cli/UsageError.h"
#include "cli/VaultSession.h"
#include "platform/Clipboard.h"
#include "records/VaultError.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <iostream>

namespace pellmora::cli {

namespace {

std::atomic<int> interruption{0};

extern "C" void noteInterruption(int signal) {
    interruption = signal;
}

const std::string& chosenField(const PasswordEntry& login, const QString& field) {
    if (field == QLatin1String("password")) {
        return login.password;
    }
    if (field == QLatin1String("username")) {
        return login.username;
    }
    if (field == QLatin1String("url")) {
        return login.url;
    }
    throw UsageError(
        utf8(Cli::tr("--field takes password, username or url, not “%1”.").arg(field)));
}

// Waits out the clipboard's lifetime. An interrupt (Ctrl-C, a logout's hang-up, kill) ends
// the wait early, and the clipboard is cleared all the same.
int waitForClearing() {
    interruption = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, noteInterruption);
    }
    QEventLoop loop;
    QTimer::singleShot(VaultStore::clipboardLifetime, &loop, &QEventLoop::quit);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&loop] {
        if (interruption != 0) {
            loop.quit();
        }
    });
    watch.start(100);
    loop.exec();
    return interruption == 0 ? 0 : 128 + interruption;
}

} // namespace

int copy(const Arguments& arguments) {
    const QString field = arguments.value("field").value_or(QStringLiteral("password"));
    chosenField(PasswordEntry(), field); // a wrong field is refused before any passphrase
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        throw VaultError(utf8(Cli::tr("Copying needs the clipboard of a desktop session, and "
                                      "there is no display.")));
    }
    SystemClipboard clipboard;
    VaultSession session(arguments, clipboard);
    session.unlock(false);
    const PasswordEntry& login = findLogin(session.store().entries(), arguments.operands[0]);
    const std::string& value = chosenField(login, field);
    if (value.empty()) {
        throw VaultError(utf8(
            Cli::tr("The login “%1” has no %2.").arg(QString::fromStdString(login.title), field)));
    }
    session.store().copy(QString::fromStdString(value));
    printLine(Cli::tr("Copied. The clipboard is cleared in %n second(s).", nullptr,
                      static_cast<int>(VaultStore::clipboardLifetime.count())));
    std::cout.flush();
    const int status = waitForClearing();
    // The store's rule: only while the clipboard still holds what was copied.
    session.store().clearClipboard();
    return status;
}

} // namespace pellmora::cli
