#pragma once

#include "crypto/Bytes.h"
#include "history/SyncDocument.h"
#include "sync/SyncPacket.h"

#include <boost/json/value.hpp>
#include <optional>
#include <string>

// The records of the sync protocol: the sealed inner requests, the clear outer body of
// every request, and the sealed response.
namespace pellmora {

struct PairRequest {
    std::string requestID;
    std::string deviceName;
};

struct DocumentRequest {
    std::string requestID;
    SyncDocument document;
};

struct RevokeRequest {
    std::string requestID;
    // When the device asked, in the history's timestamp form. Sealed with the request, so
    // nobody on the way can change it: a revoke held back and delivered later is refused
    // by our desktop peer. Desktops that do not know it ignore it, as any unknown member.
    std::optional<std::string> requestedAt = std::nullopt;
};

struct OuterRequest {
    std::optional<std::string> peerID;    // "/sync" and "/revoke"
    std::optional<std::string> pairingID; // "/pair"
    SyncPacket packet;
};

struct SyncResponse {
    std::string requestID;
    std::optional<std::string> peerID;
    std::optional<Bytes> peerKey;
    std::optional<SyncDocument> document;
    std::optional<std::string> error;
    std::optional<bool> revoked;
};

boost::json::value toJson(const PairRequest& request);
boost::json::value toJson(const DocumentRequest& request);
boost::json::value toJson(const RevokeRequest& request);
boost::json::value toJson(const OuterRequest& request);
boost::json::value toJson(const SyncResponse& response);
// The response with `document` as its document, which the caller keeps: the desktop peer
// answers with its own history without copying it into the response.
boost::json::value toJson(const SyncResponse& response, const SyncDocument& document);

// The texts of a request and of an answer that carry a history, written from the texts the
// history keeps of its operations: they read as toJson(DocumentRequest{requestID,
// history.document()}) and toJson(response, history.document()) are serialised.
PacketText documentRequestText(std::string requestID, NormalizedHistory history);
PacketText responseText(SyncResponse response, NormalizedHistory document);

// Each reader fails with json::JsonError on a wrong shape.
// The two that carry a history also read from the text itself, straight into the records in
// one pass (no JSON tree), accepting what parsing and the tree readers accept.
DocumentRequest readDocumentRequestText(std::string_view text);
SyncResponse readSyncResponseText(std::string_view text);
PairRequest readPairRequest(const boost::json::value& value);
DocumentRequest readDocumentRequest(const boost::json::value& value);
RevokeRequest readRevokeRequest(const boost::json::value& value);
OuterRequest readOuterRequest(const boost::json::value& value);
SyncResponse readSyncResponse(const boost::json::value& value);

} // namespace pellmora
