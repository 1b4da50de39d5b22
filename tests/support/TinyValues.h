#pragma once

#include <cassert>
#include <string>
#include <string_view>

namespace pellmora::testing {

// The compact JSON object `object` with one more member, an array of zeros that brings the
// text to exactly `size` bytes. Readers ignore unknown members, so without a value budget
// the text would be read (at a cost of many times its size in memory); with one it is
// refused as JSON.
inline std::string withTinyValues(std::string_view object, std::size_t size) {
    assert(object.size() > 2 && object.back() == '}');
    std::string text(object.substr(0, object.size() - 1));
    text += ",\"padding\":[";
    const std::size_t room = size - text.size() - 2; // the closing "]}"
    if (room % 2 == 0) {
        text += ' ';
    }
    text += '0';
    text.reserve(size);
    while (text.size() < size - 2) {
        text += ",0";
    }
    return text + "]}";
}

} // namespace pellmora::testing
