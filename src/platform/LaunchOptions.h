#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pellmora {

// What the process was started with that changes the store's behaviour.
struct LaunchOptions {
    QStringList arguments;
    // "KTXIsolatedUITest" from the application's information file, a build setting here.
    bool informationFileIsolated = false;
    std::optional<QString> testBackup;         // KTX_TEST_BACKUP
    std::optional<QString> testBiometricOffer; // KTX_TEST_BIOMETRIC_OFFER
    // An absolute path to keep the vault at instead of the usual location (pellmora-cli's
    // --vault); absent for the window.
    std::optional<QString> vaultPath;

    static LaunchOptions fromProcess(const QStringList& arguments);
    bool isolated() const;
};

// Where the per-user files go: the application-support folder ($XDG_DATA_HOME, usually
// ~/.local/share) and the temporary folder.
struct PlatformPaths {
    QString applicationSupport;
    QString temporary;

    static PlatformPaths system();
};

} // namespace pellmora
