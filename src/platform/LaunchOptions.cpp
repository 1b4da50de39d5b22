/*
 * Gathers what the process was started with: the argument list, the build's isolation setting and
 * two test environment variables. isolated() is true if either the argument flag or the build
 * setting is set. PlatformPaths::system asks Qt for the writable data folder and the temporary
 * folder.
 */
#include "platform/LaunchOptions.h"

#include "BuildSettings.h"

#include <QDir>
#include <QStandardPaths>

namespace pellmora {

namespace {

// Unset and set-but-empty stay distinct: unset gives nullopt, while an empty value gives an empty
// string.
std::optional<QString> environment(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) {
        return std::nullopt;
    }
    return qEnvironmentVariable(name);
}

} // namespace

LaunchOptions LaunchOptions::fromProcess(const QStringList& arguments) {
    LaunchOptions options;
    options.arguments = arguments;
    options.informationFileIsolated = build::isolatedUITest;
    options.testBackup = environment("KTX_TEST_BACKUP");
    options.testBiometricOffer = environment("KTX_TEST_BIOMETRIC_OFFER");
    return options;
}

bool LaunchOptions::isolated() const {
    return arguments.contains(QStringLiteral("--isolated-ui-test")) || informationFileIsolated;
}

PlatformPaths PlatformPaths::system() {
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QDir::tempPath()};
}

} // namespace pellmora
