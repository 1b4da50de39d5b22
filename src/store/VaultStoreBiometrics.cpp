// Biometric unlock: turning it on and off, the one-time offer, unlocking with it.
#include "background/Background.h"
#include "platform/PlatformError.h"
#include "store/BiometricKey.h"
#include "store/StoreSupport.h"

namespace pellmora {

namespace {

// Keys in the platform defaults: whether the offer has been shown, and whether biometric unlock is
// on. Every write to them below is skipped in isolated test mode.
const QString biometricOfferShownKey = QStringLiteral("biometric-offer-shown");
const QString biometricsEnabledKey = QStringLiteral("biometrics-enabled");

} // namespace

// The user's choices as saved; isolated test mode makes the offer as if never made.
void VaultStore::readBiometricSettings() {
    biometricOfferShown_ = platform_.defaults.boolValue(biometricOfferShownKey);
    biometrics_ = platform_.defaults.boolValue(biometricsEnabledKey);
    if (isolatedTesting_) {
        biometricOfferShown_ = false;
    }
}

// A new vault starts with biometric unlock off, and the offer may be made again.
void VaultStore::startBiometricsAfresh() {
    // Only the in-memory offer flag is cleared; the saved offer key keeps its value.
    publish(biometrics_, false, &VaultStore::biometricsChanged);
    biometricOfferShown_ = false;
    if (!isolatedTesting_) {
        platform_.defaults.setBool(biometricsEnabledKey, false);
    }
}

// Turning on first prompts the sensor on the pool and then stores a copy of the vault key in the
// keychain; turning off removes it. Every failure, including a locked vault, ends in the catch and
// becomes the message while the session lasts.
QCoro::Task<> VaultStore::setBiometrics(bool enabled) {
    if (busy_) {
        co_return;
    }
    SessionGuard guard(this, SessionGuard::Busy::yes);
    setMessage(QString());
    try {
        if (!unlocked_ || !hasKey_) {
            throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Unlock the vault first."));
        }
        const crypto::SecretBytes vaultKey = keyCopy(); // taken before the prompt
        Keychain& keychain = platform_.keychain;
        BiometricAuthenticator& authenticator = platform_.authenticator;
        if (enabled) {
            Background<Done> running = inBackground(
                [&authenticator] { BiometricKey::authenticateEnrollment(authenticator); });
            Outcome<Done> prompt = co_await running;
            // A lock during the prompt stops here, so no key reaches the keychain.
            if (!guard.open()) {
                co_return;
            }
            // A failed or cancelled prompt throws here, and the catch shows its message.
            takeOrRethrow(prompt);
        }
        // The keyring, like the sensor, may hold the call while it asks the user.
        Background<Done> changing = inBackground([enabled, &keychain, &authenticator, vaultKey] {
            if (enabled) {
                BiometricKey::save(keychain, authenticator, vaultKey);
            } else {
                BiometricKey::remove(keychain);
            }
        });
        Outcome<Done> changed = co_await changing;
        if (!guard.present()) {
            co_return;
        }
        takeOrRethrow(changed);
        // The setting is published and saved only once the keychain change has succeeded, so a
        // failed change leaves biometrics_ as it was.
        publish(biometrics_, enabled, &VaultStore::biometricsChanged);
        if (!isolatedTesting_) {
            platform_.defaults.setBool(biometricsEnabledKey, enabled);
        }
        touch();
    } catch (const std::exception& error) {
        if (guard.alive()) {
            setMessage(store::describe(error));
        }
    }
}

// Offered once, and only where a reader with an enrolled finger is present; without one the
// offer waits for a later unlock.
void VaultStore::offerBiometricsIfNeeded() {
    // In isolated test mode the offer is made only when the launch option is "1"; other isolated
    // runs never make it.
    const bool forced =
        isolatedTesting_ && platform_.launch.testBiometricOffer == QStringLiteral("1");
    if (!unlocked_ || showImport_ || biometrics_ || biometricOfferShown_ ||
        (isolatedTesting_ && !forced)) {
        return;
    }
    biometricOfferShown_ = true; // asked once a session at most
    // The task is started and not awaited; it finishes on its own.
    offerWhenReaderFound();
}

QCoro::Task<> VaultStore::offerWhenReaderFound() {
    const SessionGuard guard(this);
    QCoro::Task<bool> checking = checkBiometricReader();
    const bool reader = co_await std::move(checking);
    // Checked again after the await, because the import screen may have opened or biometrics been
    // turned on in the meantime.
    if (!guard.open() || showImport_ || biometrics_) {
        co_return;
    }
    if (!reader) {
        // With no reader, the flag goes back to its saved value, so a later unlock can try again.
        // In isolated mode it stays true for this session.
        if (!isolatedTesting_) {
            biometricOfferShown_ = platform_.defaults.boolValue(biometricOfferShownKey);
        }
        co_return;
    }
    // Saving the flag keeps the offer from being made again in later runs.
    publish(offerBiometrics_, true, &VaultStore::offerBiometricsChanged);
    if (!isolatedTesting_) {
        platform_.defaults.setBool(biometricOfferShownKey, true);
    }
}

QCoro::Task<bool> VaultStore::checkBiometricReader() {
    const SessionGuard guard(this);
    BiometricAuthenticator& authenticator = platform_.authenticator;
    // Asked on the pool. A failed call counts as no reader, and the answer is returned even when
    // the session has ended.
    Background<bool> asking =
        inBackground([&authenticator] { return authenticator.canEvaluate(); });
    Outcome<bool> asked = co_await asking;
    const bool reader = asked.value.value_or(false);
    if (guard.present()) {
        publish(biometricReader_, reader, &VaultStore::biometricReaderChanged);
    }
    co_return reader;
}

void VaultStore::setBiometricOfferBinding(bool offered) {
    const QUuid start = session_;
    // Queued to run after the current event. lock() sets a new session_, so a lock in between
    // drops the update.
    QMetaObject::invokeMethod(
        this,
        [this, start, offered] {
            if (session_ == start) {
                publish(offerBiometrics_, offered, &VaultStore::offerBiometricsChanged);
            }
        },
        Qt::QueuedConnection);
}

QCoro::Task<> VaultStore::unlockBiometrically() {
    if (busy_ || !biometrics_) {
        co_return;
    }
    SessionGuard guard(this, SessionGuard::Busy::yes);
    setMessage(QString());
    try {
        Keychain& keychain = platform_.keychain;
        BiometricAuthenticator& authenticator = platform_.authenticator;
        // Reading the file, fetching the key from the keychain and opening the vault all run on
        // the pool.
        Background<Opened> running =
            inBackground([&keychain, &authenticator, location = location_] {
                Opened result;
                readEnvelope(location, result);
                result.key = BiometricKey::read(keychain, authenticator);
                result.vault = BiometricKey::open(result.envelope, result.key);
                return result;
            });
        Outcome<Opened> opened = co_await running;
        // After a lock the opened vault is dropped.
        if (!guard.alive()) {
            co_return;
        }
        applyOpened(takeOrRethrow(opened));
        touch();
        guard.endBusy(); // the vault is usable while the keyring is read
        // Sync pairing loads after busy has ended.
        QCoro::Task<> pairing = loadSyncPairing();
        co_await std::move(pairing);
    } catch (const std::exception& error) {
        if (guard.alive()) {
            setMessage(store::describe(error));
        }
    }
}

} // namespace pellmora
