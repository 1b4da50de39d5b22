#include "sync/SyncPeer.h"

#include "vault/Json.h"

namespace pellmora {

boost::json::value toJson(const SyncPeer& peer) {
    return boost::json::object({{"host", peer.host},
                                {"port", peer.port},
                                {"peerID", peer.peerID},
                                {"key", json::base64(peer.key)},
                                {"name", peer.name}},
                               json::wipingStorage());
}

SyncPeer readSyncPeer(const boost::json::value& value) {
    const json::ObjectReader reader(value, "saved pairing");
    SyncPeer peer;
    peer.host = reader.string("host");
    const std::int64_t port = reader.integer("port");
    if (port < 0 || port > 65535) {
        throw json::JsonError("The data couldn't be read because the \"port\" member of the "
                              "saved pairing is out of range.");
    }
    peer.port = static_cast<std::uint16_t>(port);
    peer.peerID = reader.string("peerID");
    peer.key = reader.bytes("key");
    peer.name = reader.string("name");
    return peer;
}

} // namespace pellmora
