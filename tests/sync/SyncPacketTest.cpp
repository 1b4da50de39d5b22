/*
 * Tests sealing and opening of encrypted sync packets and the JSON forms of sync messages. A
 * packet is sealed for a key, route and direction and opens only for the same three. Any
 * tampering, any wrong key and any badly shaped content all give one unauthenticated message,
 * while size faults give a separate invalid-packet message. The hand-built empty packet shows that
 * the context string is the associated data of AES-GCM. The message tests check that absent
 * optional members are left out, and that the text readers accept and reject exactly what the tree
 * readers do.
 */
#include "sync/SyncPacket.h"

#include "crypto/AesGcm.h"
#include "records/Json.h"
#include "sync/SyncMessages.h"

#include <gtest/gtest.h>

using namespace pellmora;

namespace {

// A fixed 32-byte key; seal refuses keys of 31 or 33 bytes, as tested below.
const Bytes key(32, 0x42);
// The one message for a packet that fails to open or to read, whichever check failed.
const std::string unauthenticated =
    "The sync response could not be authenticated. No passwords were imported.";
const std::string invalidPacket = "Invalid encrypted sync response.";

// Runs the action and returns what its std::exception says, or an empty string when nothing is
// thrown; other thrown types pass through.
std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

// Opens as a /sync response with the shared key unless a test passes another key, route or
// direction, and reads the content with readSyncResponse.
SyncResponse openResponse(const SyncPacket& packet, ByteView with = key,
                          std::string_view route = "/sync",
                          std::string_view direction = "response") {
    return packet.open(with, route, readSyncResponse, direction);
}

TEST(SyncPacket, ContextNamesProtocolRouteAndDirection) {
    // The context joins the protocol name, the route and the direction with colons.
    EXPECT_EQ(SyncPacket::context("/sync", "request"),
              "org.pellmora.personal-sync.v1:/sync:request");
    EXPECT_EQ(SyncPacket::context("/pair", "response"),
              "org.pellmora.personal-sync.v1:/pair:response");
}

TEST(SyncPacket, OpensOnlyForTheSameKeyRouteAndDirection) {
    SyncResponse response;
    response.requestID = "abc";
    response.revoked = true;
    const SyncPacket packet = SyncPacket::seal(toJson(response), key, "/sync", "response");
    const SyncResponse opened = openResponse(packet);
    EXPECT_EQ(opened.requestID, "abc");
    EXPECT_EQ(opened.revoked, true);

    // Sealing the same message twice gives a different IV and ciphertext each time, so the IV is
    // not fixed.
    const SyncPacket again = SyncPacket::seal(toJson(response), key, "/sync", "response");
    EXPECT_NE(again.iv, packet.iv);
    EXPECT_NE(again.ciphertext, packet.ciphertext);

    // Each attempt below changes exactly one thing: the key, the route, the direction, one IV
    // byte, the first ciphertext byte, or the last byte, which lies in the trailing 16-byte tag.
    Bytes otherKey = key;
    otherKey[0] ^= 1;
    SyncPacket flippedIv = packet;
    flippedIv.iv[3] ^= 1;
    SyncPacket flippedBody = packet;
    flippedBody.ciphertext[0] ^= 1;
    SyncPacket flippedTag = packet;
    flippedTag.ciphertext.back() ^= 1;
    for (const auto& attempt : std::vector<std::function<void()>>{
             [&] { openResponse(packet, otherKey); }, [&] { openResponse(packet, key, "/revoke"); },
             [&] { openResponse(packet, key, "/sync", "request"); },
             [&] { openResponse(flippedIv); }, [&] { openResponse(flippedBody); },
             [&] {
                 openResponse(flippedTag);
             }}) {
        // All six fail with the same message, whether the key, the context or the bytes differ.
        EXPECT_EQ(failureOf(attempt), unauthenticated);
    }

    // Sealed without a direction, the packet opens as a request, so seal's default direction is
    // request.
    const SyncPacket request = SyncPacket::seal(toJson(RevokeRequest{"id-1"}), key, "/revoke");
    EXPECT_EQ(request.open(key, "/revoke", readRevokeRequest, "request").requestID, "id-1");
}

TEST(SyncPacket, ChecksSizesBeforeDecrypting) {
    SyncResponse response{"abc", {}, {}, {}, {}, {}};
    const SyncPacket packet = SyncPacket::seal(toJson(response), key, "/sync", "response");
    // Seal reports a key of the wrong length as an invalid pairing key, but open with a short key
    // reports only an invalid packet.
    EXPECT_EQ(failureOf([&] { SyncPacket::seal(toJson(response), Bytes(31, 0), "/sync"); }),
              "Invalid pairing key.");
    EXPECT_EQ(failureOf([&] { SyncPacket::seal(toJson(response), Bytes(33, 0), "/sync"); }),
              "Invalid pairing key.");
    EXPECT_EQ(failureOf([&] { openResponse(packet, Bytes(31, 0)); }), invalidPacket);

    // Each change breaks one size rule and leaves the rest valid: the IV must be 12 bytes, and the
    // ciphertext must be at least the 16-byte tag and at most maximumText plus that tag.
    const std::pair<const char*, std::function<void(SyncPacket&)>> changes[] = {
        {"11-byte iv",
         [](SyncPacket& p) {
             p.iv.pop_back();
         }},
        {"13-byte iv",
         [](SyncPacket& p) {
             p.iv.push_back(0);
         }},
        {"15-byte ciphertext",
         [](SyncPacket& p) {
             p.ciphertext.resize(15);
         }},
        {"ciphertext above the limit",
         [](SyncPacket& p) {
             p.ciphertext.resize(SyncPacket::maximumText + 17);
         }},
    };
    for (const auto& [name, change] : changes) {
        SyncPacket changed = packet;
        change(changed);
        // Size faults are reported as an invalid packet, not as failed authentication, so they are
        // caught before any decryption.
        EXPECT_EQ(failureOf([&] { openResponse(changed); }), invalidPacket) << name;
    }

    // An empty text with its tag passes the size check, then is no JSON object.
    SyncPacket empty;
    // Built by hand with the same context as associated data, so it authenticates and only the
    // JSON reading fails.
    empty.iv = Bytes(12, 1);
    empty.ciphertext =
        crypto::aesGcmSeal(key, empty.iv, {}, asBytes(SyncPacket::context("/sync", "response")));
    EXPECT_EQ(empty.ciphertext.size(), 16u);
    // Content that does not read still gets the unauthenticated message.
    EXPECT_EQ(failureOf([&] { openResponse(empty); }), unauthenticated);
}

TEST(SyncPacket, SealsTextsUpToTwentyEightMebibytes) {
    // {"requestID":"xxx…"} sized to the limit exactly.
    const std::size_t wrapper = json::write(boost::json::object{{"requestID", ""}}).size();
    RevokeRequest largest{std::string(SyncPacket::maximumText - wrapper, 'x')};
    const SyncPacket packet = SyncPacket::seal(toJson(largest), key, "/revoke");
    // The ciphertext is the text plus the 16-byte tag.
    EXPECT_EQ(packet.ciphertext.size(), SyncPacket::maximumText + 16);
    EXPECT_EQ(packet.open(key, "/revoke", readRevokeRequest, "request").requestID.size(),
              largest.requestID.size());
    // One more character goes past the limit, and seal refuses it.
    largest.requestID.push_back('x');
    EXPECT_EQ(failureOf([&] { SyncPacket::seal(toJson(largest), key, "/revoke"); }),
              "Sync message is too large.");
}

TEST(SyncPacket, AResponseMissingItsShapeIsUnauthenticated) {
    // Each value seals fine but is no valid response: no requestID, a peerKey that is not Base64,
    // a document with only a format, and an array in place of an object.
    for (const boost::json::value& value :
         {boost::json::value(boost::json::object{{"peerID", "x"}}),
          boost::json::value(boost::json::object{{"requestID", "a"}, {"peerKey", "not base64!"}}),
          boost::json::value(
              boost::json::object{{"requestID", "a"}, {"document", {{"format", "PellmoraSync"}}}}),
          boost::json::value(boost::json::array{1, 2})}) {
        const SyncPacket packet = SyncPacket::seal(value, key, "/sync", "response");
        // Reading errors inside a sealed packet surface with the same message as failed
        // authentication.
        EXPECT_EQ(failureOf([&] { openResponse(packet); }), unauthenticated) << json::write(value);
    }
}

TEST(SyncMessages, OuterRequestLeavesOutAbsentMembers) {
    SyncPacket packet;
    packet.iv = Bytes(12, 0);
    packet.ciphertext = Bytes(16, 0);
    // Members set to std::nullopt are left out of the written JSON rather than written as null.
    OuterRequest pair{std::nullopt, std::string("p-1"), packet};
    EXPECT_EQ(
        json::write(toJson(pair)),
        R"({"pairingID":"p-1","packet":{"iv":"AAAAAAAAAAAAAAAA","ciphertext":"AAAAAAAAAAAAAAAAAAAAAA=="}})");
    OuterRequest sync{std::string("peer"), std::nullopt, packet};
    // A write-then-read round trip keeps the peerID, leaves pairingID empty and keeps the packet
    // bytes.
    const OuterRequest read = readOuterRequest(json::parse(json::write(toJson(sync))));
    EXPECT_EQ(read.peerID, "peer");
    EXPECT_FALSE(read.pairingID);
    EXPECT_EQ(read.packet, packet);
}

// The desktop peer answers with its own history without copying it into the response:
// the same JSON as a response that holds the document.
TEST(SyncMessages, AResponseWithTheCallersDocumentIsTheSameJson) {
    SyncDocument document;
    document.operations.push_back(SyncOperation("op-1", "entry-1", {}, true, "digest",
                                                "2026-01-01T00:00:00.000Z", std::nullopt));
    SyncResponse response;
    response.requestID = "r-1";
    response.error = "a note";
    SyncResponse holding = response;
    holding.document = document;
    // Passing the document alongside gives the same JSON as storing it in the response, and the
    // document really is included, since the JSON without it differs.
    EXPECT_EQ(toJson(response, document), toJson(holding));
    EXPECT_NE(toJson(response, document), toJson(response));
}

// The requests and answers that carry a history are read straight from their text: the same
// texts accepted, the same records read, as parsing them into a tree and reading that.
TEST(SyncMessages, TheTextReadersReadAsTheTreeReaders) {
    // One operation with a member the readers must skip: an extra object that holds an array.
    const std::string document =
        R"({"format":"PellmoraSync","version":1,"operations":[{"id":"a","entryID":"b",)"
        R"("parents":["c"],"deleted":true,"modifiedAt":"t","extra":{"x":[1,2]}}]})";
    // Only the first two are valid, because unknown members before the document and id are
    // skipped; a missing or null document, a numeric id and a repeated id are refused.
    const std::pair<const char*, std::string> requests[] = {
        {"valid", R"({"requestID":"r","document":)" + document + "}"},
        {"unknown members first", R"({"z":[{}],"document":)" + document + R"(,"requestID":"r"})"},
        {"no document", R"({"requestID":"r"})"},
        {"a null document", R"({"requestID":"r","document":null})"},
        {"a numeric id", R"({"requestID":7,"document":)" + document + "}"},
        {"a repeated id", R"({"requestID":"r","requestID":"s","document":)" + document + "}"},
    };
    // Maps a read to its id and document, or to nothing on JsonError, so the two readers can be
    // compared; any other exception escapes and fails the test.
    const auto readRequest = [](const std::function<DocumentRequest()>& read) {
        try {
            const DocumentRequest request = read();
            return std::optional(std::pair(request.requestID, request.document));
        } catch (const json::JsonError&) {
            return std::optional<std::pair<std::string, SyncDocument>>();
        }
    };
    int accepted = 0;
    for (const auto& [name, text] : requests) {
        const auto tree = readRequest([&] { return readDocumentRequest(json::parse(text)); });
        // The text reader must give the same result as parse-then-read, including refusing the
        // same texts.
        EXPECT_EQ(readRequest([&] { return readDocumentRequestText(text); }), tree) << name;
        accepted += tree ? 1 : 0;
    }
    // Two of the six texts are accepted, by both readers.
    EXPECT_EQ(accepted, 2);

    // The first three are accepted; a peerKey that is not Base64, revoked given as a string and a
    // missing requestID are refused.
    const std::pair<const char*, std::string> responses[] = {
        {"every member", R"({"requestID":"r","peerID":"p","peerKey":"AAEC","document":)" +
                             document + R"(,"error":"e","revoked":true})"},
        {"only its id", R"({"requestID":"r"})"},
        {"nulls", R"({"requestID":"r","peerID":null,"peerKey":null,"document":null,)"
                  R"("error":null,"revoked":null})"},
        {"a key that is not Base64", R"({"requestID":"r","peerKey":"AAE"})"},
        {"revoked as text", R"({"requestID":"r","revoked":"yes"})"},
        {"no id", R"({"peerID":"p"})"},
    };
    const auto readResponse = [](const std::function<SyncResponse()>& read) {
        try {
            const SyncResponse response = read();
            return std::optional(std::tuple(response.requestID, response.peerID, response.peerKey,
                                            response.document, response.error, response.revoked));
        } catch (const json::JsonError&) {
            return std::optional<std::tuple<std::string, std::optional<std::string>,
                                            std::optional<Bytes>, std::optional<SyncDocument>,
                                            std::optional<std::string>, std::optional<bool>>>();
        }
    };
    accepted = 0;
    for (const auto& [name, text] : responses) {
        const auto tree = readResponse([&] { return readSyncResponse(json::parse(text)); });
        EXPECT_EQ(readResponse([&] { return readSyncResponseText(text); }), tree) << name;
        accepted += tree ? 1 : 0;
    }
    // Three of the six responses are accepted, by both readers.
    EXPECT_EQ(accepted, 3);
}

} // namespace
