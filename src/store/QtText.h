#pragma once

#include <QString>
#include <string>

namespace pellmora {

// The core's UTF-8 text at the Qt boundary: the store and the screens convert with this one
// helper.
inline QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace pellmora
