#pragma once

#include "crypto/Wipe.h"

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>

namespace pellmora {

// The paired desktop: where it listens, the identifier it gave this device, the key that
// seals every request to it, and the name the settings show.
struct SyncPeer {
    std::string host;
    std::uint16_t port = 0;
    std::string peerID;
    crypto::SecretBytes key;
    std::string name;

    bool operator==(const SyncPeer&) const = default;
};

// The rule every desktop endpoint keeps, from a pairing code or a stored pairing: a usable
// local address, an identifier in the history's form and a 32-byte key.
bool isValidPeer(std::string_view host, std::uint16_t port, std::string_view id,
                 std::size_t keyLength);

// The stored form: host, port, peerID, key (base64), name, in that order. Build it in
// json::wipingStorage(): it holds the key.
boost::json::value toJson(const SyncPeer& peer, boost::json::storage_ptr storage = {});

// Reads the stored form; all five members are required. JsonError for a wrong shape,
// including a port outside 0...65535. The values themselves are not checked here.
SyncPeer readSyncPeer(const boost::json::value& value);

} // namespace pellmora
