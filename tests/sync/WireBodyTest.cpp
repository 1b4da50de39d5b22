/*
 * Checks that wireBody writes a request, or a bare packet, as the same JSON that toJson gives, and
 * that readOuterRequest and readSyncPacket read each body back unchanged across a table of
 * identifiers and packet sizes. It then checks sealedRequest and sealedResponseBody, which seal
 * the text while they write the body. For each, the parsed body rewritten by wireBody must match
 * it byte for byte, and opening its packet with the shared key must give the JSON of the document
 * or of the response. Last, both sealed writers must throw the same VaultError messages that
 * sealing throws.
 */
#include "sync/WireBody.h"

#include "crypto/AesGcm.h"
#include "history/HistoryJson.h"
#include "records/Json.h"
#include "records/VaultError.h"

#include <gtest/gtest.h>

using namespace pellmora;

namespace {

// Views the QByteArray's bytes as a string_view without copying them; the size is cast because
// QByteArray::size is signed.
boost::json::value parsed(const QByteArray& body) {
    return json::parse(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
}

// Fills byte i with i*7+3 truncated to eight bits, for example 3 at i=0, 10 at i=1, 255 at i=36
// and 6 at i=37, so misplaced or dropped bytes show up in comparisons.
Bytes counting(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return bytes;
}

// The name is streamed into every failing expectation, so a failure names its row of the table.
struct Case {
    const char* name;
    // Built in the table as peer identifier, pairing identifier, then the packet's two byte
    // fields.
    OuterRequest request;
};

// Every length modulo three (Base64's padding), an empty packet, a packet of megabytes, and
// identifiers that JSON must escape.
const std::vector<Case> cases = {
    {"a sync request",
     {"3b0c8f3e-6a4e-4d55-9a6b-1f0f7e2d9c11", std::nullopt, {counting(12), counting(1000)}}},
    {"a pairing request", {std::nullopt, "pairing-1", {counting(12), counting(1001)}}},
    {"no identifier", {std::nullopt, std::nullopt, {counting(1), counting(1002)}}},
    {"an empty packet", {"device", std::nullopt, {Bytes(), Bytes()}}},
    {"megabytes", {"device", std::nullopt, {counting(12), counting(3'000'001)}}},
    {"quotes, slashes and control characters",
     {"a\"b\\c/d\x01\ne", "caf\xc3\xa9 \xe2\x9c\x93", {counting(2), counting(17)}}},
};

TEST(WireBody, ARequestReadsBackAsItsJsonAndAsItself) {
    for (const Case& testCase : cases) {
        const boost::json::value body = parsed(wireBody(testCase.request));
        // Compares parsed JSON values rather than text, so only content differences fail.
        EXPECT_EQ(body, toJson(testCase.request)) << testCase.name;
        const OuterRequest read = readOuterRequest(body);
        EXPECT_EQ(read.peerID, testCase.request.peerID) << testCase.name;
        EXPECT_EQ(read.pairingID, testCase.request.pairingID) << testCase.name;
        EXPECT_EQ(read.packet, testCase.request.packet) << testCase.name;
    }
}

// A response body carries the packet alone, with no peer or pairing identifier.
TEST(WireBody, AResponseIsItsPacketAlone) {
    for (const Case& testCase : cases) {
        const boost::json::value body = parsed(wireBody(testCase.request.packet));
        EXPECT_EQ(body, toJson(testCase.request.packet)) << testCase.name;
        EXPECT_EQ(readSyncPacket(body), testCase.request.packet) << testCase.name;
    }
}

// --- packets sealed while the body is written ---------------------------------------------

const Bytes key(32, 0x5C);

// Histories with escapes in their content, conflicting versions and a tombstone.
std::vector<NormalizedHistory> histories() {
    // The title, username and notes hold a quote, a backslash, a slash, a control byte and a
    // newline, all of which the JSON writer must handle.
    PasswordEntry awkward("A", "Quote \" and \\ and /", "me", "p\x01w", "", "line\nbreak", "");
    PasswordEntry plain("B", "Plain", "", "pw", "https://example.com", "", "Work");
    const NormalizedHistory base = NormalizedHistory().reconciling({awkward, plain});
    PasswordEntry mine = base.entries()[0];
    mine.notes = "mine";
    PasswordEntry theirs = base.entries()[0];
    theirs.notes = "theirs";
    // Both edits are saved on the same base and merged, and then only plain is reconciled.
    return {NormalizedHistory(), base,
            base.savingLogin(mine).merging(base.savingLogin(theirs)).reconciling({plain})};
}

// Decrypts with the test key and the packet's iv, using SyncPacket::context for the path and
// direction as associated data; a direction other than the sealer's makes the open fail.
std::string plaintextOf(const SyncPacket& packet, std::string_view direction) {
    const crypto::SecretBytes text = crypto::aesGcmOpen(
        key, packet.iv, packet.ciphertext, asBytes(SyncPacket::context("/sync", direction)));
    return std::string(asText(text));
}

// The head's length depends on the body size, for example 1234 gives "HEAD 1234\r\n\r\n", so a
// wrong size passed to it shows up as a head that no longer matches.
QByteArray headFor(std::size_t bodySize) {
    return "HEAD " + QByteArray::number(static_cast<qulonglong>(bodySize)) + "\r\n\r\n";
}

TEST(WireBody, ASealedRequestIsTheBodyOfThePacketTheTextWouldSeal) {
    const std::pair<std::optional<std::string>, std::optional<std::string>> names[] = {
        {"3b0c8f3e-6a4e-4d55-9a6b-1f0f7e2d9c11", std::nullopt},
        {"a\"b\\c\x01", "caf\xc3\xa9"},
        {std::nullopt, std::nullopt}};
    for (const NormalizedHistory& history : histories()) {
        for (const auto& [peerID, pairingID] : names) {
            const std::string id = SyncDocument::identifier();
            const WireRequest request = sealedRequest(
                peerID, pairingID, documentRequestText(id, history), key, "/sync", &headFor);
            // Rebuilding the head from bodySize and finding it at the start proves that
            // sealedRequest passed the same size it reports.
            const QByteArray head = headFor(request.bodySize);
            ASSERT_TRUE(request.bytes.startsWith(head));
            const QByteArray body = request.bytes.mid(head.size());
            EXPECT_EQ(static_cast<std::size_t>(body.size()), request.bodySize);

            const OuterRequest read = readOuterRequest(parsed(body));
            EXPECT_EQ(read.peerID, peerID);
            EXPECT_EQ(read.pairingID, pairingID);
            EXPECT_EQ(body, wireBody(read)); // the previous writer's form of the same packet
            // The streamed plaintext must equal writing the whole DocumentRequest as JSON at once.
            EXPECT_EQ(plaintextOf(read.packet, "request"),
                      json::write(toJson(DocumentRequest{id, history.document()})));
            const DocumentRequest opened =
                read.packet.open(key, "/sync", readDocumentRequest, "request");
            EXPECT_EQ(opened.requestID, id);
            EXPECT_EQ(opened.document, history.document());
        }
    }
}

TEST(WireBody, ASealedResponseIsThePacketOfTheResponseWithItsHistory) {
    // plain sets only requestID; full sets every optional field, with a quote and a newline in its
    // text.
    SyncResponse plain;
    plain.requestID = "request";
    SyncResponse full = plain;
    full.peerID = "peer \"one\"";
    full.peerKey = counting(32);
    full.error = "Keep the desktop\nunlocked.";
    full.revoked = false;
    for (const NormalizedHistory& history : histories()) {
        for (const SyncResponse& response : {plain, full}) {
            const QByteArray body =
                sealedResponseBody(responseText(response, history), key, "/sync");
            const SyncPacket packet = readSyncPacket(parsed(body));
            EXPECT_EQ(body, wireBody(packet));
            EXPECT_EQ(plaintextOf(packet, "response"),
                      json::write(toJson(response, history.document())));
        }
    }
}

TEST(WireBody, ASealedBodyRefusesWhatSealingRefuses) {
    // Declares one byte more than the limit, with a writer that writes nothing, so only the
    // declared size can cause the refusal.
    const PacketText tooLarge{SyncPacket::maximumText + 1, [](ByteSink&) {
                              }};
    // Returns the VaultError's message, or an empty string when nothing is thrown; any other
    // exception escapes and fails the test.
    const auto failure = [](const auto& write) {
        try {
            write();
        } catch (const VaultError& error) {
            return error.message;
        }
        return std::string();
    };
    EXPECT_EQ(failure([&] { sealedResponseBody(tooLarge, key, "/sync"); }),
              "Sync message is too large.");
    const PacketText text = documentRequestText("id", NormalizedHistory());
    EXPECT_EQ(failure([&] {
                  // A 31-byte key, one byte shorter than the 32-byte key above.
                  sealedRequest("peer", std::nullopt, text, Bytes(31, 0), "/sync", &headFor);
              }),
              "Invalid pairing key.");
}

} // namespace
