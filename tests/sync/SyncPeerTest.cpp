/*
 * Tests the JSON form of a paired peer: its five members are written in a fixed order and read
 * back equal, and each member is required and has its type checked.
 */
#include "sync/SyncPeer.h"

#include "records/Json.h"
#include "support/PeerSample.h"

#include <gtest/gtest.h>

using namespace pellmora;

namespace {

TEST(SyncPeer, WritesItsMembersInOrderAndReadsThemBack) {
    const SyncPeer peer = pellmora::testing::samplePeer(0x01);
    const std::string text = json::write(toJson(peer));
    // The member order is host, port, peerID, key, name, with the key written in Base64.
    EXPECT_EQ(text, "{\"host\":\"192.168.1.20\",\"port\":49152,"
                    "\"peerID\":\"6f1c2d3e-4a5b-4c6d-8e7f-9a0b1c2d3e4f\","
                    "\"key\":\"AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQE=\","
                    "\"name\":\"Desktop 192.168.1.20\"}");
    EXPECT_EQ(readSyncPeer(json::parse(text)), peer);
}

TEST(SyncPeer, IgnoresOtherMembersAndRequiresAllFive) {
    const std::string full = "{\"host\":\"10.0.0.2\",\"port\":1024,\"peerID\":\"x\","
                             "\"key\":\"AAAA\",\"name\":\"\",\"extra\":[1]}";
    // Unknown members such as extra are ignored, and an empty name is allowed.
    const SyncPeer peer = readSyncPeer(json::parse(full));
    EXPECT_EQ(peer.host, "10.0.0.2");
    EXPECT_EQ(peer.port, 1024);
    EXPECT_EQ(peer.key, crypto::SecretBytes(3, 0));

    // Removing any one of the five members makes the read throw JsonError.
    for (const char* member : {"host", "port", "peerID", "key", "name"}) {
        boost::json::value value = json::parse(full);
        value.as_object().erase(member);
        EXPECT_THROW(readSyncPeer(value), json::JsonError) << member;
    }
}

TEST(SyncPeer, RejectsWrongTypesAndPortsOutsideSixteenBits) {
    // The port must be a JSON integer within sixteen unsigned bits, so a string, a fraction, 65536
    // and -1 are refused; so are a key that is not Base64, a null host and an array in place of an
    // object.
    for (const char* text : {
             R"({"host":"10.0.0.2","port":"1024","peerID":"x","key":"","name":""})",
             R"({"host":"10.0.0.2","port":1024.5,"peerID":"x","key":"","name":""})",
             R"({"host":"10.0.0.2","port":65536,"peerID":"x","key":"","name":""})",
             R"({"host":"10.0.0.2","port":-1,"peerID":"x","key":"","name":""})",
             R"({"host":"10.0.0.2","port":1024,"peerID":"x","key":"not base64!","name":""})",
             R"({"host":null,"port":1024,"peerID":"x","key":"","name":""})",
             R"([1,2])",
         }) {
        EXPECT_THROW(readSyncPeer(json::parse(text)), json::JsonError) << text;
    }
}

} // namespace
