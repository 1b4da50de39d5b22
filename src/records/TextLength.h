#pragma once

#include <cstddef>
#include <string_view>

namespace pellmora {

// Length of UTF-8 text in UTF-16 code units, the unit of every limit on user text: a
// scalar outside the Basic Multilingual Plane counts 2, every other scalar 1. A byte that
// is not part of a well-formed sequence counts 1, as its replacement character would.
std::size_t utf16Length(std::string_view utf8);

} // namespace pellmora
