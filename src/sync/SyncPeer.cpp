/*
 * Checks a desktop endpoint and converts a SyncPeer to and from its stored JSON object, with the
 * key written as base64.
 */
#include "sync/SyncPeer.h"

#include "crypto/Base64.h"
#include "history/SyncDocument.h"
#include "records/Json.h"
#include "sync/SyncAddress.h"
#include "text/Sentence.h"

#include <boost/json.hpp>
#include <limits>

namespace pellmora {

bool isValidPeer(std::string_view host, std::uint16_t port, std::string_view id,
                 std::size_t keyLength) {
    // The key must be exactly 32 bytes, the AES-256 key length; the address and identifier rules
    // are left to SyncAddress and SyncDocument.
    return SyncAddress::isUsable(host, port) && SyncDocument::validID(id) && keyLength == 32;
}

boost::json::value toJson(const SyncPeer& peer, boost::json::storage_ptr storage) {
    // Every member is allocated in the storage passed in, including the key's text.
    boost::json::object object(std::move(storage));
    object.emplace("host", peer.host);
    object.emplace("port", peer.port);
    object.emplace("peerID", peer.peerID);
    // The key's text goes straight into the object's storage; the temporary copy is wiped.
    std::string key = crypto::base64Encode(peer.key);
    object.emplace("key", boost::json::string(key, object.storage()));
    crypto::wipe(key);
    object.emplace("name", peer.name);
    return object;
}

SyncPeer readSyncPeer(const boost::json::value& value) {
    const json::ObjectReader reader(value, "saved pairing");
    SyncPeer peer;
    peer.host = reader.string("host");
    // The port is read as a 64-bit integer so that out-of-range values are caught before
    // narrowing: 70000 is refused rather than wrapping to 4464.
    const std::int64_t port = reader.integer("port");
    if (port < 0 || port > std::numeric_limits<std::uint16_t>::max()) {
        throw json::JsonError(QT_TRANSLATE_NOOP(
            "pellmora::core", "The data couldn't be read because the \"port\" "
                              "member of the saved pairing is not a port number."));
    }
    peer.port = static_cast<std::uint16_t>(port);
    peer.peerID = reader.string("peerID");
    // The decoded key is copied into the secret buffer, and the plain temporary is wiped.
    Bytes key = reader.bytes("key");
    peer.key.assign(key.begin(), key.end());
    crypto::wipe(key.data(), key.size());
    peer.name = reader.string("name");
    return peer;
}

} // namespace pellmora
