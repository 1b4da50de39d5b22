#pragma once

#include "crypto/Bytes.h"

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>

namespace pellmora {

// The paired desktop: where it listens, the identifier it gave this device, the key that
// seals every request to it, and the name shown for it.
struct SyncPeer {
    std::string host;
    std::uint16_t port = 0;
    std::string peerID;
    Bytes key;
    std::string name;

    bool operator==(const SyncPeer&) const = default;
};

boost::json::value toJson(const SyncPeer& peer);
// All five members are required; JsonError otherwise.
SyncPeer readSyncPeer(const boost::json::value& value);

} // namespace pellmora
