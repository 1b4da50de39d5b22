#pragma once

#include "sync/SyncMessages.h"

#include <QByteArray>
#include <functional>

namespace pellmora {

// The clear JSON bodies as they go on the wire, written in one pass into the buffer the
// socket sends. A packet's ciphertext is megabytes of Base64, and its alphabet needs no
// escaping in JSON, so it is encoded straight into place instead of through a JSON tree,
// a string and two copies. The bodies read back as toJson gives them.
QByteArray wireBody(const OuterRequest& request);
QByteArray wireBody(const SyncPacket& packet);

// A request with a packet sealed from `text` while it is written: the text, its ciphertext
// and their Base64 are made in pieces straight into the buffer the socket sends, which is
// sized once and begins with the header block `headFor` gives for the body's length. The body
// reads as wireBody(OuterRequest{peerID, pairingID, SyncPacket::seal(<text>, key, route)}).
struct WireRequest {
    QByteArray bytes; // the header block, then the body
    std::size_t bodySize = 0;
};
WireRequest sealedRequest(const std::optional<std::string>& peerID,
                          const std::optional<std::string>& pairingID, const PacketText& text,
                          ByteView key, std::string_view route,
                          const std::function<QByteArray(std::size_t bodySize)>& headFor);
// The same for a response, whose body is the packet alone, sealed for the "response"
// direction: it reads as wireBody(SyncPacket::seal(<text>, key, route, "response")).
WireRequest sealedResponse(const PacketText& text, ByteView key, std::string_view route,
                           const std::function<QByteArray(std::size_t bodySize)>& headFor);
QByteArray sealedResponseBody(const PacketText& text, ByteView key, std::string_view route);

} // namespace pellmora
