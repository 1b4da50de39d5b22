#include "vault/VaultPayload.h"

#include "history/HistoryJson.h"
#include "records/Json.h"

namespace pellmora {

boost::json::value payloadToJson(std::string_view kind, std::int64_t version,
                                 const std::vector<PasswordEntry>& entries,
                                 const SyncDocument* sync, boost::json::storage_ptr storage) {
    boost::json::object object(storage);
    object.reserve(4);
    object.emplace("kind", kind);
    object.emplace("version", version);
    object.emplace(
        "entries",
        json::writeArray(
            entries, [&](const PasswordEntry& entry) { return toJson(entry, storage); }, storage));
    if (sync != nullptr) {
        object.emplace("sync", toJson(*sync, storage));
    }
    return object;
}

boost::json::value toJson(const VaultPayload& payload, boost::json::storage_ptr storage) {
    return payloadToJson(payload.kind, payload.version, payload.entries,
                         payload.sync ? &*payload.sync : nullptr, std::move(storage));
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
