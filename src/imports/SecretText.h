#pragma once

#include "crypto/Wipe.h"

#include <string>
#include <string_view>
#include <vector>

namespace pellmora::imports {

// Text read from an export (passwords among it): its heap blocks are wiped when freed.
using SecretText = std::basic_string<char, std::char_traits<char>, crypto::ZeroingAllocator<char>>;

// The fields of one row. The vector's own block, which holds short fields in place, is
// wiped when freed as well.
using SecretFields = std::vector<SecretText, crypto::ZeroingAllocator<SecretText>>;

inline std::string_view viewOf(const SecretText& text) {
    return {text.data(), text.size()};
}

// Overwrites every field, short ones held in place included, and empties the row.
inline void wipeFields(SecretFields& fields) {
    for (SecretText& field : fields) {
        crypto::wipe(field.data(), field.capacity());
    }
    fields.clear();
}

} // namespace pellmora::imports
