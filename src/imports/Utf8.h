#pragma once

#include <string_view>

namespace pellmora::imports {

// Whether the bytes are well-formed UTF-8: no stray continuation bytes, no overlong forms,
// no surrogates, nothing above U+10FFFF.
bool isWellFormedUtf8(std::string_view text);

// The text without a leading UTF-8 byte-order mark.
std::string_view withoutByteOrderMark(std::string_view text);

} // namespace pellmora::imports
