#include "cli/VaultSession.h"

#include "cli/Await.h"
#include "cli/Cli.h"
#include "cli/SecretInput.h"
#include "platform/BiometricAuthenticator.h"
#include "platform/SecretServiceKeychain.h"
#include "records/VaultError.h"

#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <iostream>

namespace pellmora::cli {

namespace {

constexpr int attemptsOnTerminal = 3;

StorePlatform platformFor(const Arguments& arguments, UserDefaults& defaults, Keychain& keychain,
                          BiometricAuthenticator& authenticator, Clipboard& clipboard,
                          Clock& clock) {
    LaunchOptions launch;
    if (arguments.vault) {
        launch.vaultPath = QFileInfo(*arguments.vault).absoluteFilePath();
    }
    return {defaults, keychain, authenticator, clipboard, clock, PlatformPaths::system(), launch};
}

// The command line unlocks with the passphrase only: it never asks fprintd, whose answer
// over the system bus could keep the process waiting, or outlive it on the pool.
class NoFingerprintReader final : public BiometricAuthenticator {
public:
    bool canEvaluate() override { return false; }
    BiometryType biometryType() override { return BiometryType::none; }
    BiometricOutcome evaluate(const QString&) override { return {}; }
    std::optional<QByteArray> enrolment() override { return std::nullopt; }
};

// Hands the passphrase to the store and wipes the copy it was read into.
QString takePassphrase(std::string& passphrase) {
    QString text = QString::fromStdString(passphrase);
    crypto::wipe(passphrase);
    return text;
}

} // namespace

VaultSession::VaultSession(const Arguments& arguments, Clipboard& clipboard)
    : arguments_(arguments)
    , keychain_(std::make_unique<SecretServiceKeychain>())
    , authenticator_(std::make_unique<NoFingerprintReader>())
    , store_(std::make_unique<VaultStore>(
          platformFor(arguments, defaults_, *keychain_, *authenticator_, clipboard, clock_))) {}

VaultSession::VaultSession(const Arguments& arguments)
    : VaultSession(arguments, unusedClipboard_) {}

// Locking wipes the key and takes a copied secret off the clipboard if it is still there.
VaultSession::~VaultSession() {
    store_->lock();
    // Work the store handed to the pool (the fingerprint reader check, a save's cleanup)
    // uses the keychain and the reader this session owns: it ends before they do.
    QThreadPool::globalInstance()->waitForDone();
    store_.reset();
}

QString VaultSession::unlock(bool inputTaken) {
    if (!store_->exists()) {
        throw VaultError(utf8(Cli::tr("There is no vault at “%1”. Create one with “%2 create”.")
                                  .arg(location(), QString::fromLatin1(programName))));
    }
    // Asked on the terminal: a mistyped passphrase may be entered again.
    const bool interactive =
        !arguments_.passphraseFile && (inputTaken || standardInputIsTerminal());
    const int attempts = interactive ? attemptsOnTerminal : 1;
    QString failure;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (const std::chrono::seconds wait = store_->unlockWait(); wait.count() > 0) {
            QThread::sleep(static_cast<unsigned long>(wait.count()));
        }
        std::string secret = vaultPassphrase(arguments_.passphraseFile, inputTaken, false);
        QString passphrase = takePassphrase(secret);
        await(store_->unlock(passphrase, false));
        if (store_->unlocked()) {
            return passphrase;
        }
        failure = store_->message();
        if (attempt < attempts) {
            std::cerr << utf8(failure) << std::endl;
        }
    }
    throw VaultError(utf8(failure));
}

void VaultSession::create() {
    std::string secret = vaultPassphrase(arguments_.passphraseFile, false, true);
    await(store_->unlock(takePassphrase(secret), true));
    if (!store_->unlocked()) {
        throw VaultError(utf8(store_->message()));
    }
}

} // namespace pellmora::cli
