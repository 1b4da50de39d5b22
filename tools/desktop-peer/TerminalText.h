#pragma once

#include <string>
#include <string_view>

namespace pellmora::peer {

// Text a device chose (its name), as it may be shown on a terminal or written to the
// journal: control characters, which could move the cursor, rewrite what is shown or set
// the window title, become "?".
std::string printable(std::string_view text);

} // namespace pellmora::peer
