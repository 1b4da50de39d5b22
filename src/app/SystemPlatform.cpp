#include "app/SystemPlatform.h"

namespace pellmora {

namespace {

// A machine without a usable fingerprint reader, until the fprintd authenticator lands.
class NoBiometrics final : public BiometricAuthenticator {
public:
    bool canEvaluate() override { return false; }
    BiometryType biometryType() override { return BiometryType::none; }
    BiometricOutcome evaluate(const QString&) override {
        return {BiometricOutcome::Result::failed,
                QStringLiteral("Biometric authentication is not available on this computer.")};
    }
    std::optional<QByteArray> enrolment() override { return std::nullopt; }
};

} // namespace

SystemPlatform SystemPlatform::make() {
    return {std::make_unique<MemoryKeychain>(), std::make_unique<NoBiometrics>()};
}

} // namespace pellmora
