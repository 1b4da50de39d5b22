#include "sync/WireBody.h"

#include "crypto/Base64.h"

#include <boost/json/serialize.hpp>
#include <boost/json/string_view.hpp>

namespace pellmora {

namespace {

// A JSON string, escaped where it must be (identifiers come from pairing codes and peers).
void appendString(QByteArray& out, std::string_view text) {
    const std::string quoted =
        boost::json::serialize(boost::json::string_view(text.data(), text.size()));
    out.append(quoted.data(), static_cast<qsizetype>(quoted.size()));
}

void appendBase64(QByteArray& out, ByteView bytes) {
    out.append('"');
    const qsizetype at = out.size();
    const auto length = static_cast<qsizetype>(crypto::base64Length(bytes.size()));
    out.resize(at + length + 1); // and the NUL OpenSSL ends with, dropped below
    crypto::base64EncodeInto(bytes, out.data() + at);
    out.resize(at + length);
    out.append('"');
}

void appendPacket(QByteArray& out, const SyncPacket& packet) {
    out.append("{\"iv\":");
    appendBase64(out, packet.iv);
    out.append(",\"ciphertext\":");
    appendBase64(out, packet.ciphertext);
    out.append('}');
}

// Room for the whole body at once, so the megabytes are never moved while it grows.
qsizetype roomFor(const SyncPacket& packet, std::size_t rest) {
    return static_cast<qsizetype>(crypto::base64Length(packet.iv.size()) +
                                  crypto::base64Length(packet.ciphertext.size()) + rest + 64);
}

} // namespace

QByteArray wireBody(const SyncPacket& packet) {
    QByteArray out;
    out.reserve(roomFor(packet, 0));
    appendPacket(out, packet);
    return out;
}

QByteArray wireBody(const OuterRequest& request) {
    QByteArray out;
    const std::size_t names =
        2 * (request.peerID.value_or("").size() + request.pairingID.value_or("").size()) + 64;
    out.reserve(roomFor(request.packet, names));
    out.append('{');
    if (request.peerID) {
        out.append("\"peerID\":");
        appendString(out, *request.peerID);
        out.append(',');
    }
    if (request.pairingID) {
        out.append("\"pairingID\":");
        appendString(out, *request.pairingID);
        out.append(',');
    }
    out.append("\"packet\":");
    appendPacket(out, request.packet);
    out.append('}');
    return out;
}

} // namespace pellmora
