#pragma once

#include <boost/json.hpp>
#include <string_view>

// The first of json::parse's two passes: reads the whole text without building a value and
// refuses what the second pass must not build. Used by Json.cpp only.
namespace pellmora::json::detail {

// The error the text earns, if any: a syntax error exactly as the DOM parser reports it,
// more values and member names together than json::maximumValues, a member name repeated
// within one object (compared after unescaping: "a" and "\u0061" are one name), or a
// number that does not read as a finite double.
boost::system::error_code checkBudget(std::string_view text,
                                      const boost::json::parse_options& options);

} // namespace pellmora::json::detail
