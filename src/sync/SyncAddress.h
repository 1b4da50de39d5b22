#pragma once

#include <cstdint>
#include <string_view>

// The one rule that decides whether an address may be contacted at all: dotted-quad IPv4
// in the private, loopback and link-local ranges. Host names and IPv6 never pass.
namespace pellmora::SyncAddress {

bool isLocal(std::string_view host);

// Whether a desktop may be contacted at this address: a local host and an unprivileged port.
bool isUsable(std::string_view host, std::uint16_t port);

} // namespace pellmora::SyncAddress
