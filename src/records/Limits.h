#pragma once

#include <cstddef>

// The limits a vault and its history share, and the name that marks a history, each
// written once: the payload, the history and the importer all check against these.
namespace pellmora::limits {

// The largest compact JSON form of a vault payload, and of the history it carries.
inline constexpr std::size_t payloadBytes = 20'971'520;
// The most logins a vault holds (the most live heads of its history).
inline constexpr std::size_t logins = 5000;
// The `format` member of every history.
inline constexpr const char* historyFormat = "PellmoraSync";

} // namespace pellmora::limits
