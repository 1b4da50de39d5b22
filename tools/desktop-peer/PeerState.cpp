/*
 * Converts the desktop peer's paired devices to and from versioned JSON. Keys travel as base64,
 * and each temporary copy of a key is wiped. Reading rejects a wrong version, a key that is not 32
 * bytes and a device id listed twice.
 */
#include "PeerState.h"

#include "crypto/Base64.h"
#include "records/Json.h"

#include <algorithm>

namespace pellmora::peer {

namespace {

constexpr std::int64_t stateVersion = 1;

boost::json::value deviceToJson(const PairedDevice& device, boost::json::storage_ptr storage) {
    boost::json::object object(storage);
    object["id"] = device.id;
    object["name"] = device.name;
    // The encoded key is copied into the wiping storage, and this temporary string is wiped right
    // after.
    std::string key = crypto::base64Encode(ByteView(device.key.data(), device.key.size()));
    object["key"] = key;
    crypto::wipe(key);
    object["pairedAt"] = device.pairedAt;
    if (device.lastSync) {
        object["lastSync"] = *device.lastSync;
    }
    // answered is written in deque order, oldest first, so reading it back through
    // rememberAnswered rebuilds the same order.
    boost::json::array answered(storage);
    for (const std::string& id : device.answered) {
        answered.emplace_back(id);
    }
    object["answered"] = std::move(answered);
    return object;
}

std::optional<std::int64_t> optionalInteger(const json::ObjectReader& reader,
                                            std::string_view key) {
    // An absent lastSync means the device never synced; when present, it goes through the same
    // integer reading as a required field.
    if (reader.optional(key) == nullptr) {
        return std::nullopt;
    }
    return reader.integer(key);
}

PairedDevice readDevice(const boost::json::value& value) {
    const json::ObjectReader reader(value, "paired device");
    PairedDevice device;
    device.id = reader.string("id");
    device.name = reader.string("name");
    Bytes key = reader.bytes("key");
    device.key.assign(key.begin(), key.end());
    crypto::wipe(key.data(), key.size());
    if (device.key.size() != 32) {
        throw json::JsonError("A paired device's key must be 32 bytes.");
    }
    device.pairedAt = reader.integer("pairedAt");
    device.lastSync = optionalInteger(reader, "lastSync");
    // Going through rememberAnswered trims a stored list longer than answeredLimit to its newest
    // ids.
    for (const boost::json::value& id : reader.array("answered")) {
        device.rememberAnswered(json::stringElement(id, "answered"));
    }
    return device;
}

} // namespace

bool PairedDevice::wasAnswered(const std::string& requestID) const {
    return std::find(answered.begin(), answered.end(), requestID) != answered.end();
}

void PairedDevice::rememberAnswered(std::string requestID) {
    answered.push_back(std::move(requestID));
    // A loop rather than one pop, so the deque never stays above answeredLimit; with 512 ids held,
    // adding one drops the oldest.
    while (answered.size() > answeredLimit) {
        answered.pop_front();
    }
}

boost::json::value toJson(const PeerState& state) {
    const boost::json::storage_ptr storage = json::wipingStorage();
    boost::json::object object(storage);
    // The version lets readPeerState refuse state written in another layout.
    object["version"] = stateVersion;
    boost::json::array devices(storage);
    for (const auto& [id, device] : state.devices) {
        devices.push_back(deviceToJson(device, storage));
    }
    object["devices"] = std::move(devices);
    return object;
}

PeerState readPeerState(const boost::json::value& value) {
    const json::ObjectReader reader(value, "desktop peer state");
    if (reader.integer("version") != stateVersion) {
        throw json::JsonError("Unsupported desktop peer state version.");
    }
    PeerState state;
    for (const boost::json::value& element : reader.array("devices")) {
        PairedDevice device = readDevice(element);
        // The id is copied before the device is moved into the map, so the key does not come from
        // a moved object.
        const std::string id = device.id;
        if (!state.devices.emplace(id, std::move(device)).second) {
            throw json::JsonError("A paired device is listed twice.");
        }
    }
    return state;
}

} // namespace pellmora::peer
