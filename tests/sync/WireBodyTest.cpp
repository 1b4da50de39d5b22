#include "sync/WireBody.h"

#include "records/Json.h"

#include <gtest/gtest.h>

using namespace pellmora;

namespace {

boost::json::value parsed(const QByteArray& body) {
    return json::parse(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
}

Bytes counting(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return bytes;
}

struct Case {
    const char* name;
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
        EXPECT_EQ(body, toJson(testCase.request)) << testCase.name;
        const OuterRequest read = readOuterRequest(body);
        EXPECT_EQ(read.peerID, testCase.request.peerID) << testCase.name;
        EXPECT_EQ(read.pairingID, testCase.request.pairingID) << testCase.name;
        EXPECT_EQ(read.packet, testCase.request.packet) << testCase.name;
    }
}

TEST(WireBody, AResponseIsItsPacketAlone) {
    for (const Case& testCase : cases) {
        const boost::json::value body = parsed(wireBody(testCase.request.packet));
        EXPECT_EQ(body, toJson(testCase.request.packet)) << testCase.name;
        EXPECT_EQ(readSyncPacket(body), testCase.request.packet) << testCase.name;
    }
}

} // namespace
