/*
 * Seals JSON text into AES-GCM packets and opens them again, with associated data made from the
 * protocol label, the route and the direction, so a packet opens only for the route and direction
 * it was sealed for. seal holds the whole text at once. sealMembersInto streams a PacketText
 * through a block sink, the GCM sealer and a base64 encoder, straight into the packet's JSON
 * members. sealedMembersSize predicts that output's length, so the length can be announced before
 * the body is written. Every opening path goes through decrypted, which checks sizes first; every
 * later crypto, parse or reader failure becomes the single authentication error.
 */
#include "sync/SyncPacket.h"

#include "BuildSettings.h"
#include "crypto/AesGcm.h"
#include "crypto/Base64.h"
#include "crypto/CryptoError.h"
#include "crypto/SecureRandom.h"
#include "records/Json.h"
#include "records/VaultError.h"
#include "text/Sentence.h"

namespace pellmora {

namespace sync {

// The same message is thrown whether the tag, the JSON parse or a record reader failed, so callers
// see one outcome for any packet that does not open into valid records.
void failAuthentication() {
    throw VaultError(QT_TRANSLATE_NOOP(
        "pellmora::core",
        "The sync response could not be authenticated. No passwords were imported."));
}

} // namespace sync

namespace {

// The fixed text before the base64 nonce; ciphertextHead closes the nonce's string and opens the
// ciphertext's. sealedMembersSize counts both, so they must match what sealMembersInto writes.
constexpr std::string_view ivHead = "\"iv\":\"";
constexpr std::string_view ciphertextHead = "\",\"ciphertext\":\"";

// Both checks run before any byte reaches the sink, so sealMembersInto fails with nothing written.
// `size` is the plaintext length, at most maximumText (29,360,128 bytes).
void requireSealable(ByteView key, std::size_t size) {
    if (key.size() != crypto::aesKeyLength) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Invalid pairing key."));
    }
    if (size > SyncPacket::maximumText) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Sync message is too large."));
    }
}

} // namespace

// With route "/sync" and direction "request", the result is the label followed by "/sync:request";
// opening with "response" builds different associated data, so the tag fails.
std::string SyncPacket::context(std::string_view route, std::string_view direction) {
    return std::string(build::syncLabel) + std::string(route) + ":" + std::string(direction);
}

SyncPacket SyncPacket::seal(const boost::json::value& value, ByteView key, std::string_view route,
                            std::string_view direction) {
    if (key.size() != crypto::aesKeyLength) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Invalid pairing key."));
    }
    const crypto::SecretBytes text = json::writeSecret(value);
    requireSealable(key, text.size());
    SyncPacket packet;
    // A fresh random nonce for every packet: GCM must never reuse a nonce under the same key.
    packet.iv = crypto::randomBytes(crypto::gcmNonceLength);
    packet.ciphertext =
        crypto::aesGcmSeal(key, packet.iv, text, asBytes(context(route, direction)));
    return packet;
}

void SyncPacket::sealMembersInto(ByteSink& out, const PacketText& text, ByteView key,
                                 std::string_view route, std::string_view direction) {
    requireSealable(key, text.size);
    const Bytes iv = crypto::randomBytes(crypto::gcmNonceLength);
    out.write(ivHead);
    out.write(crypto::base64Encode(iv));
    out.write(ciphertextHead);
    crypto::Base64Sink base64(out);
    crypto::GcmSealingSink cipher(key, iv, asBytes(context(route, direction)), base64);
    crypto::BlockSink plaintext(cipher);
    text.write(plaintext);
    // The order matters: flush pushes the buffered plaintext into the cipher, finish then emits
    // the tag into the base64 encoder, and base64.finish writes its last characters. Finishing in
    // another order would drop trailing bytes.
    plaintext.flush();
    cipher.finish();
    base64.finish();
    out.write(std::string_view("\""));
}

// The final 1 is the closing quote. The ciphertext is the text plus the tag, so with the 16-byte
// tag a 100-byte text is counted as 116 bytes of base64 input.
std::size_t SyncPacket::sealedMembersSize(std::size_t size) {
    return ivHead.size() + crypto::base64Length(crypto::gcmNonceLength) + ciphertextHead.size() +
           crypto::base64Length(size + crypto::gcmTagLength) + 1;
}

crypto::SecretBytes SyncPacket::decrypted(ByteView key, std::string_view route,
                                          std::string_view direction) const {
    // A ciphertext shorter than the tag cannot hold one, and one longer than maximumText plus the
    // tag cannot have come from a sealable text. These fail as an invalid response before any
    // decryption.
    if (key.size() != crypto::aesKeyLength || iv.size() != crypto::gcmNonceLength ||
        ciphertext.size() < crypto::gcmTagLength ||
        ciphertext.size() > maximumText + crypto::gcmTagLength) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Invalid encrypted sync response."));
    }
    try {
        return crypto::aesGcmOpen(key, iv, ciphertext, asBytes(context(route, direction)));
    } catch (const crypto::CryptoError&) {
        sync::failAuthentication();
    }
}

boost::json::value SyncPacket::openValue(ByteView key, std::string_view route,
                                         std::string_view direction) const {
    const crypto::SecretBytes text = decrypted(key, route, direction);
    try {
        return json::parse(asText(text), json::wipingArena());
    } catch (const json::JsonError&) {
        sync::failAuthentication();
    }
}

// The same two members, in the same order, that sealMembersInto writes between the braces.
boost::json::value toJson(const SyncPacket& packet) {
    return boost::json::object{{"iv", json::base64(packet.iv)},
                               {"ciphertext", json::base64(packet.ciphertext)}};
}

// Only the shape is checked here; nonce and ciphertext lengths are checked when the packet is
// opened.
SyncPacket readSyncPacket(const boost::json::value& value) {
    const json::ObjectReader reader(value, "sync packet");
    SyncPacket packet;
    packet.iv = reader.bytes("iv");
    packet.ciphertext = reader.bytes("ciphertext");
    return packet;
}

} // namespace pellmora
