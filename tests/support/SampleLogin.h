#pragma once

#include "records/PasswordEntry.h"

#include <string>

namespace pellmora::testing {

// A login with a title and the password "pw", as the sync tests exchange them.
inline PasswordEntry sampleLogin(const std::string& title) {
    PasswordEntry entry;
    entry.title = title;
    entry.password = "pw";
    return entry;
}

} // namespace pellmora::testing
