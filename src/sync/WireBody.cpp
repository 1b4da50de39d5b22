#include "sync/WireBody.h"

#include "crypto/Base64.h"

#include <boost/json/serialize.hpp>
#include <boost/json/string_view.hpp>
#include <stdexcept>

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

// Appends to a buffer sized beforehand, so it never moves while it fills.
class ByteArraySink final : public ByteSink {
public:
    explicit ByteArraySink(QByteArray& out)
        : out_(out) {}
    using ByteSink::write;
    void write(ByteView piece) override {
        out_.append(reinterpret_cast<const char*>(piece.data()),
                    static_cast<qsizetype>(piece.size()));
    }

private:
    QByteArray& out_;
};

void appendSealedPacket(QByteArray& out, const PacketText& text, ByteView key,
                        std::string_view route, std::string_view direction) {
    out.append("{");
    ByteArraySink sink(out);
    SyncPacket::sealMembersInto(sink, text, key, route, direction);
    out.append('}');
}

// The header block announced the body's length before it was written: a text that wrote
// another length than it counted must not leave as a message that lies about its size.
void requireLength(const QByteArray& message, qsizetype head, std::size_t bodySize) {
    if (static_cast<std::size_t>(message.size() - head) != bodySize) {
        throw std::logic_error("A sealed body came out at another length than announced.");
    }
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

WireRequest sealedRequest(const std::optional<std::string>& peerID,
                          const std::optional<std::string>& pairingID, const PacketText& text,
                          ByteView key, std::string_view route,
                          const std::function<QByteArray(std::size_t bodySize)>& headFor) {
    QByteArray before("{");
    if (peerID) {
        before.append("\"peerID\":");
        appendString(before, *peerID);
        before.append(',');
    }
    if (pairingID) {
        before.append("\"pairingID\":");
        appendString(before, *pairingID);
        before.append(',');
    }
    before.append("\"packet\":");
    // The packet's braces and the request's closing one around the sealed members.
    const std::size_t bodySize =
        static_cast<std::size_t>(before.size()) + SyncPacket::sealedMembersSize(text.size) + 3;
    WireRequest request{headFor(bodySize), bodySize};
    const qsizetype head = request.bytes.size();
    request.bytes.reserve(head + static_cast<qsizetype>(bodySize));
    request.bytes.append(before);
    appendSealedPacket(request.bytes, text, key, route, "request");
    request.bytes.append('}');
    requireLength(request.bytes, head, bodySize);
    return request;
}

WireRequest sealedResponse(const PacketText& text, ByteView key, std::string_view route,
                           const std::function<QByteArray(std::size_t bodySize)>& headFor) {
    const std::size_t bodySize = SyncPacket::sealedMembersSize(text.size) + 2; // the braces
    WireRequest response{headFor(bodySize), bodySize};
    const qsizetype head = response.bytes.size();
    response.bytes.reserve(head + static_cast<qsizetype>(bodySize));
    appendSealedPacket(response.bytes, text, key, route, "response");
    requireLength(response.bytes, head, bodySize);
    return response;
}

QByteArray sealedResponseBody(const PacketText& text, ByteView key, std::string_view route) {
    return sealedResponse(text, key, route, [](std::size_t) { return QByteArray(); }).bytes;
}

} // namespace pellmora
