/*
 * Splits the host on dots, requires exactly four canonical decimal octets, then checks only the
 * first two against the allowed ranges; isUsable adds a port floor of 1024.
 */
#include "sync/SyncAddress.h"

#include <array>
#include <optional>
#include <string>

namespace pellmora::SyncAddress {

namespace {

// A part written exactly as the canonical decimal text of a value in 0..255: digits only,
// no sign, no leading zero, no white space.
std::optional<int> octet(std::string_view part) {
    // Rejects "", "1234" and "01" before looking at the digits; "256" passes this check and fails
    // the final one.
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value <= 255 ? std::optional<int>(value) : std::nullopt;
}

} // namespace

bool isLocal(std::string_view host) {
    std::array<int, 4> values{};
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = host.find('.', start);
        // With no further dot, dot - start is huge and substr takes the rest; a fifth part fails
        // on the count check.
        const std::optional<int> value = octet(host.substr(start, dot - start));
        if (!value || count == values.size()) {
            return false;
        }
        values[count++] = *value;
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    if (count != values.size()) {
        return false;
    }
    const auto [a, b, c, d] = values;
    (void)c;
    (void)d;
    return a == 10 || a == 127 || (a == 192 && b == 168) || (a == 172 && b >= 16 && b <= 31) ||
           (a == 169 && b == 254);
}

bool isUsable(std::string_view host, std::uint16_t port) {
    return isLocal(host) && port >= 1024;
}

} // namespace pellmora::SyncAddress
