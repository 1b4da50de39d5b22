#include "vault/VaultPayload.h"

#include "history/HistoryJson.h"
#include "vault/Json.h"

namespace pellmora {

boost::json::value toJson(const VaultPayload& payload, boost::json::storage_ptr storage) {
    boost::json::object object(storage);
    object.reserve(4);
    object.emplace("kind", payload.kind);
    object.emplace("version", payload.version);
    object.emplace("entries",
                   json::writeArray(
                       payload.entries,
                       [&](const PasswordEntry& entry) { return toJson(entry, storage); },
                       storage));
    if (payload.sync) {
        object.emplace("sync", toJson(*payload.sync, storage));
    }
    return object;
}

VaultPayload readVaultPayload(const boost::json::value& value) {
    const json::ObjectReader reader(value, "vault contents");
    VaultPayload payload;
    payload.kind = reader.string("kind");
    payload.version = reader.integer("version");
    payload.entries = json::readArray(reader.array("entries"), readPasswordEntry);
    if (const boost::json::value* sync = reader.optional("sync")) {
        payload.sync = readSyncDocument(*sync);
    }
    return payload;
}

} // namespace pellmora
