#pragma once

#include "history/SyncDocument.h"

#include <boost/json/value.hpp>

namespace pellmora {

// The history's JSON form, used inside the vault payload and by the sync protocol.
// Values hold passwords: pass json::wipingStorage() when the text will hold secrets.
boost::json::value toJson(const SyncValue& value, boost::json::storage_ptr storage = {});
boost::json::value toJson(const SyncOperation& operation, boost::json::storage_ptr storage = {});
boost::json::value toJson(const SyncDocument& document, boost::json::storage_ptr storage = {});

// Checks shapes and types only (JsonError); content rules are normalisation's.
SyncDocument readSyncDocument(const boost::json::value& value);

// Length in bytes of the compact JSON text, counted without writing it.
std::size_t compactJsonSize(const SyncDocument& document);
std::size_t compactJsonSize(const SyncOperation& operation);

} // namespace pellmora
