#pragma once

#include "crypto/Bytes.h"
#include "crypto/Wipe.h"

#include <boost/json/value.hpp>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace pellmora::peer {

// One device the desktop peer paired with. The key is the secret the device seals every
// request with.
struct PairedDevice {
    // How many answered request ids are remembered per device; older ones fall out first.
    static constexpr std::size_t answeredLimit = 512;

    std::string id;
    std::string name;
    crypto::SecretBytes key;
    std::int64_t pairedAt = 0;            // milliseconds since the epoch
    std::optional<std::int64_t> lastSync; // the last answered "/sync"
    std::deque<std::string> answered;     // request ids answered, oldest first

    bool wasAnswered(const std::string& requestID) const;
    void rememberAnswered(std::string requestID);
};

// What the desktop peer keeps besides its history: the paired devices by id.
struct PeerState {
    std::map<std::string, PairedDevice> devices;
};

// JSON form; the keys are in it, so the value is built in wiping storage and the text
// must go to a wiped buffer.
boost::json::value toJson(const PeerState& state);
// JsonError for a wrong shape.
PeerState readPeerState(const boost::json::value& value);

} // namespace pellmora::peer
