/*
 * Converts the sync messages to and from JSON in two ways. The toJson and read functions work on
 * boost::json values, with documents built in the arena that json::wipingArena gives.
 * documentRequestText and responseText instead stream the JSON straight to a ByteSink from a
 * NormalizedHistory's texts: once to count the length, and later again to produce the bytes.
 * readDocumentRequestText and readSyncResponseText fill target objects member by member from the
 * raw text, requiring the same members as the value readers.
 */
#include "sync/SyncMessages.h"

#include "crypto/Base64.h"
#include "history/HistoryJson.h"
#include "records/Json.h"
#include "records/JsonRecordReader.h"
#include "text/Sentence.h"

namespace pellmora {

boost::json::value toJson(const PairRequest& request) {
    return boost::json::object{{"requestID", request.requestID},
                               {"deviceName", request.deviceName}};
}

boost::json::value toJson(const DocumentRequest& request) {
    // The document is built in the same storage as the object that holds it.
    const boost::json::storage_ptr storage = json::wipingArena();
    boost::json::object object(storage);
    object.emplace("requestID", request.requestID);
    object.emplace("document", toJson(request.document, storage));
    return object;
}

boost::json::value toJson(const RevokeRequest& request) {
    // requestedAt is written only when set; readRevokeRequest accepts it when missing.
    boost::json::object object{{"requestID", request.requestID}};
    if (request.requestedAt) {
        object.emplace("requestedAt", *request.requestedAt);
    }
    return object;
}

boost::json::value toJson(const OuterRequest& request) {
    boost::json::object object;
    // Either ID is omitted when absent: pair sends only pairingID, and revoke sends only peerID.
    if (request.peerID) {
        object.emplace("peerID", *request.peerID);
    }
    if (request.pairingID) {
        object.emplace("pairingID", *request.pairingID);
    }
    object.emplace("packet", toJson(request.packet));
    return object;
}

namespace {

// Takes the document separately so toJson(response, document) can write one the response does not
// hold; members go out in this order, which responseText follows.
boost::json::value responseJson(const SyncResponse& response, const SyncDocument* document) {
    const boost::json::storage_ptr storage = json::wipingArena();
    boost::json::object object(storage);
    object.emplace("requestID", response.requestID);
    if (response.peerID) {
        object.emplace("peerID", *response.peerID);
    }
    if (response.peerKey) {
        object.emplace("peerKey", json::base64(*response.peerKey));
    }
    if (document != nullptr) {
        object.emplace("document", toJson(*document, storage));
    }
    if (response.error) {
        object.emplace("error", *response.error);
    }
    if (response.revoked) {
        object.emplace("revoked", *response.revoked);
    }
    return object;
}

} // namespace

boost::json::value toJson(const SyncResponse& response) {
    return responseJson(response, response.document ? &*response.document : nullptr);
}

boost::json::value toJson(const SyncResponse& response, const SyncDocument& document) {
    return responseJson(response, &document);
}

namespace {

// A text whose length is counted by writing it once without keeping it.
PacketText counted(std::function<void(ByteSink&)> write) {
    // The writer runs once here into a counting sink only to learn its length; it must write the
    // same bytes when run again, which is why its captures are copies.
    crypto::CountingSink counter;
    write(counter);
    return {counter.count, std::move(write)};
}

void writeMember(ByteSink& out, std::string_view name, std::string_view text) {
    // Each member starts with a comma, so it can only follow requestID, which is always written
    // first.
    std::string member = ",";
    json::appendQuoted(member, name);
    member.push_back(':');
    json::appendQuoted(member, text);
    out.write(member);
}

} // namespace

PacketText documentRequestText(std::string requestID, NormalizedHistory history) {
    // Produces {"requestID":"…","document":…}, with the history writing its own JSON in between.
    return counted([requestID = std::move(requestID), history](ByteSink& out) {
        std::string head = "{\"requestID\":";
        json::appendQuoted(head, requestID);
        out.write(head + ",\"document\":");
        history.writeJson(out);
        out.write(std::string_view("}"));
    });
}

// responseJson's members in its order, the document written from its texts.
PacketText responseText(SyncResponse response, NormalizedHistory document) {
    // Unlike responseJson, this always writes the document member, since a NormalizedHistory is
    // always given.
    return counted([response = std::move(response), document](ByteSink& out) {
        std::string head = "{\"requestID\":";
        json::appendQuoted(head, response.requestID);
        out.write(head);
        if (response.peerID) {
            writeMember(out, "peerID", *response.peerID);
        }
        if (response.peerKey) {
            // The key goes out as standard base64, which ResponseTarget decodes with base64Decode.
            writeMember(out, "peerKey", crypto::base64Encode(*response.peerKey));
        }
        out.write(std::string_view(",\"document\":"));
        document.writeJson(out);
        if (response.error) {
            writeMember(out, "error", *response.error);
        }
        if (response.revoked) {
            out.write(
                std::string_view(*response.revoked ? ",\"revoked\":true" : ",\"revoked\":false"));
        }
        out.write(std::string_view("}"));
    });
}

PairRequest readPairRequest(const boost::json::value& value) {
    const json::ObjectReader reader(value, "pairing request");
    return {reader.string("requestID"), reader.string("deviceName")};
}

DocumentRequest readDocumentRequest(const boost::json::value& value) {
    const json::ObjectReader reader(value, "sync request");
    return {reader.string("requestID"), readSyncDocument(reader.required("document"))};
}

RevokeRequest readRevokeRequest(const boost::json::value& value) {
    const json::ObjectReader reader(value, "revoke request");
    RevokeRequest request{reader.string("requestID"), reader.optionalString("requestedAt")};
    // A requestedAt that is present but not a valid timestamp is refused; an absent one is
    // allowed.
    if (request.requestedAt && !SyncDocument::validTimestamp(*request.requestedAt)) {
        throw json::JsonError(
            QT_TRANSLATE_NOOP("pellmora::core", "The revoke request's time is not a timestamp."));
    }
    return request;
}

OuterRequest readOuterRequest(const boost::json::value& value) {
    const json::ObjectReader reader(value, "sync request");
    return {reader.optionalString("peerID"), reader.optionalString("pairingID"),
            readSyncPacket(reader.required("packet"))};
}

SyncResponse readSyncResponse(const boost::json::value& value) {
    const json::ObjectReader reader(value, "sync response");
    SyncResponse response;
    response.requestID = reader.string("requestID");
    response.peerID = reader.optionalString("peerID");
    // peerKey and revoked are read only when present, so absent members stay empty optionals.
    if (reader.optional("peerKey")) {
        response.peerKey = reader.bytes("peerKey");
    }
    if (const boost::json::value* document = reader.optional("document")) {
        response.document = readSyncDocument(*document);
    }
    response.error = reader.optionalString("error");
    if (reader.optional("revoked")) {
        response.revoked = reader.boolean("revoked");
    }
    return response;
}

namespace {

// A history member, when it is there and not null, with room for the operations the text
// names.
class DocumentMember final : public json::ObjectTarget {
public:
    // The expected operation count given to historyTarget is memberNameCount's count of "entryID"
    // names in the whole text, bounded by maximumOperations.
    DocumentMember(std::optional<SyncDocument>& document, std::string_view text)
        : document_(document)
        , expected_(memberNameCount(text, "entryID", SyncDocument::maximumOperations)) {}
    // Starts a fresh document each time the member begins, replacing any earlier one.
    void begin() override { target_ = historyTarget(document_.emplace(), expected_); }
    json::Slot member(std::string_view name) override { return target_->member(name); }
    void end() override { target_->end(); }

private:
    std::optional<SyncDocument>& document_;
    std::size_t expected_;
    std::unique_ptr<json::ObjectTarget> target_;
};

// readDocumentRequest's rules: requestID and document required.
class DocumentRequestTarget final : public json::ObjectTarget {
public:
    // read_ is declared before document_, so it already exists when document_ takes a reference to
    // it.
    explicit DocumentRequestTarget(std::string_view text)
        : document_(read_, text) {}
    json::Slot member(std::string_view name) override {
        if (name == "requestID") {
            // Indexes 0 and 1 are the positions of the names that end() passes to requireAll.
            required_.see(0);
            return json::Slot::of(requestID_);
        }
        if (name == "document") {
            required_.see(1);
            return json::Slot::of(document_);
        }
        return json::Slot::ignored();
    }
    void end() override {
        static const char* const names[] = {"requestID", "document"};
        required_.requireAll(2, names, "sync request");
    }
    // Moves the results out, so it gives a usable request only once.
    DocumentRequest request() { return {std::move(requestID_), std::move(*read_)}; }

private:
    json::RequiredMembers required_;
    std::string requestID_;
    std::optional<SyncDocument> read_;
    DocumentMember document_;
};

// readSyncResponse's rules: requestID required; peerID, peerKey (Base64), document, error
// and revoked optional.
class ResponseTarget final : public json::ObjectTarget {
public:
    // The public response member is declared before document_, so response.document exists when
    // document_ binds to it.
    explicit ResponseTarget(std::string_view text)
        : document_(response.document, text) {}
    json::Slot member(std::string_view name) override {
        if (name == "requestID") {
            required_.see(0);
            return json::Slot::of(response.requestID);
        }
        // Unknown members are skipped rather than refused.
        return name == "peerID"     ? json::Slot::of(response.peerID)
               : name == "peerKey"  ? json::Slot::of(peerKey_)
               : name == "document" ? json::Slot::of(document_, true)
               : name == "error"    ? json::Slot::of(response.error)
               : name == "revoked"  ? json::Slot::of(response.revoked)
                                    : json::Slot::ignored();
    }
    void end() override {
        static const char* const names[] = {"requestID"};
        required_.requireAll(1, names, "sync response");
        if (peerKey_) {
            // peerKey is collected as text and decoded only after the whole object is read; text
            // that is not base64 fails with a JsonError naming the member.
            std::optional<Bytes> key = crypto::base64Decode(*peerKey_);
            if (!key) {
                throw json::JsonError(
                    {QT_TRANSLATE_NOOP("pellmora::core", "The data couldn't be read because the "
                                                         "\"%1\" member of the %2 is not valid "
                                                         "Base64."),
                     {"peerKey", "sync response"}});
            }
            response.peerKey = std::move(*key);
        }
    }

    SyncResponse response;

private:
    json::RequiredMembers required_;
    std::optional<std::string> peerKey_;
    DocumentMember document_;
};

} // namespace

DocumentRequest readDocumentRequestText(std::string_view text) {
    DocumentRequestTarget target(text);
    // The target receives the members as readObject parses the text, and the result is taken after
    // readObject returns.
    json::readObject(text, target);
    return target.request();
}

SyncResponse readSyncResponseText(std::string_view text) {
    ResponseTarget target(text);
    json::readObject(text, target);
    return std::move(target.response);
}

} // namespace pellmora
