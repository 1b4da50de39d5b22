// pellmora-cli: Pellmora's vault from the command line, through the window's store.
#include "BuildSettings.h"
#include "cli/Arguments.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/UsageError.h"
#include "crypto/ProcessHardening.h"
#include "i18n/Sentences.h"
#include "i18n/Translations.h"
#include "records/VaultError.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QThreadPool>
#include <iostream>
#include <memory>

using namespace pellmora;
using namespace pellmora::cli;

namespace {

void complain(const std::string& sentence) {
    std::cerr << programName << ": " << sentence << std::endl;
}

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Only `copy` needs the clipboard and so a display; everything else runs without one.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, bool needsClipboard) {
    // Without a display Qt would end the process itself; `copy` says so instead.
    std::unique_ptr<QCoreApplication> application =
        needsClipboard && hasDisplay() ? std::make_unique<QGuiApplication>(argc, argv)
                                       : std::make_unique<QCoreApplication>(argc, argv);
    // The window's names: the same settings file and the same data folder.
    QCoreApplication::setOrganizationName(QStringLiteral("Pellmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Pellmora"));
    i18n::install(*application);
    return application;
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int index = 1; index < argc; ++index) {
        arguments << QString::fromLocal8Bit(argv[index]);
    }
    return arguments;
}

int runCommand(const Arguments& arguments) {
    if (arguments.version) {
        std::cout << "pellmora-cli " << build::version << '\n';
        return 0;
    }
    if (arguments.help) {
        std::cout << helpText(arguments.command).toStdString();
        return 0;
    }
    return run(arguments);
}

} // namespace

int main(int argc, char** argv) {
    crypto::hardenProcess("pellmora-cli"); // before any secret exists in this process
    int status = 0;
    try {
        const Arguments arguments = parseArguments(argumentsOf(argc, argv));
        const bool copies = arguments.command && !arguments.help &&
                            QString::fromLatin1(arguments.command->name) == QLatin1String("copy");
        const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv, copies);
        status = runCommand(arguments);
        // Work the store left on the pool (a keyring call) ends before the statics it uses.
        QThreadPool::globalInstance()->waitForDone();
    } catch (const UsageError& error) {
        complain(error.message);
        return 2;
    } catch (const std::exception& error) {
        complain(utf8(i18n::describe(error)));
        return 1;
    }
    std::cout.flush();
    if (!std::cout) { // a closed or full standard output is a failure
        complain(utf8(Cli::tr("Could not write to standard output.")));
        return 1;
    }
    return status;
}
