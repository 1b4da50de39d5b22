#pragma once

#include "history/SyncDocument.h"

#include <boost/json/value.hpp>
#include <memory>

namespace pellmora {

// The history's JSON form, used inside the vault payload and by the sync protocol.
// Values hold passwords: pass json::wipingStorage() when the text will hold secrets.
boost::json::value toJson(const SyncValue& value, boost::json::storage_ptr storage = {});
boost::json::value toJson(const SyncOperation& operation, boost::json::storage_ptr storage = {});
boost::json::value toJson(const SyncDocument& document, boost::json::storage_ptr storage = {});

// Checks shapes and types only (JsonError); content rules are normalisation's.
SyncDocument readSyncDocument(const boost::json::value& value);

namespace json {
class ObjectTarget;
}
// The same for a history object read by json::readObject, into `document`, with room made
// for `expectedOperations` (a hint from the text's length or a count of its member names:
// growing a vector of 20,000 operations moves them again and again).
std::unique_ptr<json::ObjectTarget> historyTarget(SyncDocument& document,
                                                  std::size_t expectedOperations = 0);

// How often `name` occurs as a member name ("name": with its quotes) in `text`, at most
// `limit`: a hint of how many records an array will hold, never a count to rely on.
std::size_t memberNameCount(std::string_view text, std::string_view name, std::size_t limit);

// Length in bytes of the compact JSON text, counted without writing it.
std::size_t compactJsonSize(const SyncDocument& document);
std::size_t compactJsonSize(const SyncOperation& operation);

} // namespace pellmora
