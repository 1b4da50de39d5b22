#include "sync/SyncPacket.h"

#include "BuildSettings.h"
#include "crypto/AesGcm.h"
#include "crypto/CryptoError.h"
#include "crypto/SecureRandom.h"
#include "records/Json.h"
#include "records/VaultError.h"
#include "text/Sentence.h"

namespace pellmora {

namespace sync {

void failAuthentication() {
    throw VaultError(QT_TRANSLATE_NOOP(
        "pellmora::core",
        "The sync response could not be authenticated. No passwords were imported."));
}

} // namespace sync

std::string SyncPacket::context(std::string_view route, std::string_view direction) {
    return std::string(build::syncLabel) + std::string(route) + ":" + std::string(direction);
}

SyncPacket SyncPacket::seal(const boost::json::value& value, ByteView key, std::string_view route,
                            std::string_view direction) {
    if (key.size() != crypto::aesKeyLength) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Invalid pairing key."));
    }
    const crypto::SecretBytes text = json::writeSecret(value);
    if (text.size() > maximumText) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Sync message is too large."));
    }
    SyncPacket packet;
    packet.iv = crypto::randomBytes(crypto::gcmNonceLength);
    packet.ciphertext =
        crypto::aesGcmSeal(key, packet.iv, text, asBytes(context(route, direction)));
    return packet;
}

boost::json::value SyncPacket::openValue(ByteView key, std::string_view route,
                                         std::string_view direction) const {
    if (key.size() != crypto::aesKeyLength || iv.size() != crypto::gcmNonceLength ||
        ciphertext.size() < crypto::gcmTagLength ||
        ciphertext.size() > maximumText + crypto::gcmTagLength) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Invalid encrypted sync response."));
    }
    try {
        const crypto::SecretBytes text =
            crypto::aesGcmOpen(key, iv, ciphertext, asBytes(context(route, direction)));
        return json::parse(asText(text), json::wipingArena());
    } catch (const crypto::CryptoError&) {
        sync::failAuthentication();
    } catch (const json::JsonError&) {
        sync::failAuthentication();
    }
}

boost::json::value toJson(const SyncPacket& packet) {
    return boost::json::object{{"iv", json::base64(packet.iv)},
                               {"ciphertext", json::base64(packet.ciphertext)}};
}

SyncPacket readSyncPacket(const boost::json::value& value) {
    const json::ObjectReader reader(value, "sync packet");
    SyncPacket packet;
    packet.iv = reader.bytes("iv");
    packet.ciphertext = reader.bytes("ciphertext");
    return packet;
}

} // namespace pellmora
