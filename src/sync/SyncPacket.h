#pragma once

#include "crypto/ByteSink.h"
#include "crypto/Bytes.h"

#include <boost/json/value.hpp>
#include <functional>
#include <string>
#include <string_view>

namespace pellmora {

// A packet's plaintext as a writer, with its exact length: a request or an answer that
// carries a history is megabytes of JSON, which is never held whole.
struct PacketText {
    std::size_t size = 0;
    std::function<void(ByteSink&)> write;
};

// One request or response between this device and the desktop: compact JSON sealed with
// AES-256-GCM. The associated data names the protocol, the route and the direction, so a
// packet made for one route or direction is refused on any other.
struct SyncPacket {
    static constexpr std::size_t maximumText = 29'360'128; // 28 MiB of JSON

    Bytes iv;
    Bytes ciphertext; // encrypted text followed by the 16-byte tag

    // The protocol label followed by "<route>:<direction>".
    static std::string context(std::string_view route, std::string_view direction);

    // Fails with "Invalid pairing key." or "Sync message is too large.".
    static SyncPacket seal(const boost::json::value& value, ByteView key, std::string_view route,
                           std::string_view direction = "request");

    // Seals `text` while it is written, into the packet's members as its JSON form has them:
    // "iv":"…","ciphertext":"…", what lies between the braces of toJson(seal(…)) for the
    // same text and nonce. A fresh nonce; the same failures as seal, before anything is
    // written.
    static void sealMembersInto(ByteSink& out, const PacketText& text, ByteView key,
                                std::string_view route, std::string_view direction = "request");
    // The length sealMembersInto writes for a text of `size` bytes.
    static std::size_t sealedMembersSize(std::size_t size);

    // Opens the packet and reads its JSON with `read`; every failure after the size checks
    // is "The sync response could not be authenticated. No passwords were imported."
    template <class Read>
    auto open(ByteView key, std::string_view route, Read read,
              std::string_view direction = "response") const;

    // Opens the packet and reads its JSON text with `readText` (a reader that builds the
    // records straight from the text); the same failures as open.
    template <class ReadText>
    auto openText(ByteView key, std::string_view route, ReadText readText,
                  std::string_view direction = "response") const;

    // The decrypted JSON value; the same failures as open.
    boost::json::value openValue(ByteView key, std::string_view route,
                                 std::string_view direction = "response") const;

    bool operator==(const SyncPacket&) const = default;

private:
    // The decrypted text; the same failures as open.
    crypto::SecretBytes decrypted(ByteView key, std::string_view route,
                                  std::string_view direction) const;
};

boost::json::value toJson(const SyncPacket& packet);
// JsonError for a wrong shape.
SyncPacket readSyncPacket(const boost::json::value& value);

namespace sync {
[[noreturn]] void failAuthentication();
} // namespace sync

template <class Read>
auto SyncPacket::open(ByteView key, std::string_view route, Read read,
                      std::string_view direction) const {
    const boost::json::value value = openValue(key, route, direction);
    try {
        return read(value);
    } catch (const std::exception&) {
        sync::failAuthentication();
    }
}

template <class ReadText>
auto SyncPacket::openText(ByteView key, std::string_view route, ReadText readText,
                          std::string_view direction) const {
    const crypto::SecretBytes text = decrypted(key, route, direction);
    try {
        return readText(asText(text));
    } catch (const std::exception&) {
        sync::failAuthentication();
    }
}

} // namespace pellmora
