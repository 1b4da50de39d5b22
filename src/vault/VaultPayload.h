#pragma once

#include "history/SyncDocument.h"
#include "records/PasswordEntry.h"

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora {

// The decrypted contents of a vault file or backup.
struct VaultPayload {
    std::string kind = "personal-passwords";
    std::int64_t version = 1;
    std::vector<PasswordEntry> entries;
    std::optional<SyncDocument> sync;

    bool operator==(const VaultPayload&) const = default;
};

// The JSON form of a payload given by its parts, so that sealing needs no copy of the
// logins. `sync` is left out when null.
boost::json::value payloadToJson(std::string_view kind, std::int64_t version,
                                 const std::vector<PasswordEntry>& entries,
                                 const SyncDocument* sync, boost::json::storage_ptr storage = {});

// `sync` is left out when absent. Payloads hold passwords: pass json::wipingStorage() when
// the value is about to be sealed.
boost::json::value toJson(const VaultPayload& payload, boost::json::storage_ptr storage = {});

// JsonError for a wrong shape; VaultError from the first login that breaks a rule.
VaultPayload readVaultPayload(const boost::json::value& value);
// The same from the payload's text, read straight into the records in one pass (no JSON
// tree): a decrypted vault is megabytes. Accepts what parsing and readVaultPayload accept.
VaultPayload readVaultPayloadText(std::string_view text);

} // namespace pellmora
