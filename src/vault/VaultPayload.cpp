#include "vault/VaultPayload.h"

#include "history/HistoryJson.h"
#include "vault/Json.h"

namespace pellmora {

boost::json::value toJson(const VaultPayload& payload) {
    boost::json::array entries;
    entries.reserve(payload.entries.size());
    for (const PasswordEntry& entry : payload.entries) {
        entries.push_back(toJson(entry));
    }
    boost::json::object object;
    object.reserve(4);
    object.emplace("kind", payload.kind);
    object.emplace("version", payload.version);
    object.emplace("entries", std::move(entries));
    if (payload.sync) {
        object.emplace("sync", toJson(*payload.sync));
    }
    return object;
}

VaultPayload readVaultPayload(const boost::json::value& value) {
    const json::ObjectReader reader(value, "vault contents");
    VaultPayload payload;
    payload.kind = reader.string("kind");
    payload.version = reader.integer("version");
    const boost::json::array& entries = reader.array("entries");
    payload.entries.reserve(entries.size());
    for (const boost::json::value& entry : entries) {
        payload.entries.push_back(readPasswordEntry(entry));
    }
    if (const boost::json::value* sync = reader.optional("sync")) {
        payload.sync = readSyncDocument(*sync);
    }
    return payload;
}

} // namespace pellmora
