/*
 * Checks PairingProof against a proof rebuilt here from its parts: an HMAC-SHA256 of the peer's
 * stored JSON, sent as base64. Its key is 32 bytes derived by HKDF-SHA256 from the vault key and
 * the label. holds must accept what of produced for the same peer and vault key. It must refuse a
 * change to any member, another vault's key, and proofs of the wrong form. Both of and holds throw
 * VaultError on a 16-byte or empty vault key.
 */
#include "sync/PairingProof.h"

#include "crypto/Base64.h"
#include "crypto/Hkdf.h"
#include "crypto/Hmac.h"
#include "records/Json.h"
#include "records/VaultError.h"
#include "support/PeerSample.h"

#include <functional>
#include <gtest/gtest.h>

using namespace pellmora;
using pellmora::testing::samplePeer;
using pellmora::testing::sampleVaultKey;

namespace {

TEST(PairingProof, IsTheHmacOfTheStoredFormUnderAKeyOfItsOwnLabel) {
    EXPECT_EQ(PairingProof::label(), "org.pellmora.paired-desktop-proof.v1");
    const SyncPeer peer = samplePeer();
    const Bytes vaultKey = sampleVaultKey();
    // Computed here from the parts, so a change of label, key or covered text shows.
    const crypto::SecretBytes proofKey =
        crypto::hkdfSha256(vaultKey, {}, asBytes("org.pellmora.paired-desktop-proof.v1"), 32);
    // The stored form covers every member the tampering cases change, so the proof binds host,
    // port, id, key and name.
    const std::string stored = json::write(toJson(peer));
    EXPECT_EQ(PairingProof::of(peer, vaultKey),
              crypto::base64Encode(crypto::hmacSha256(proofKey, asBytes(stored))));
    EXPECT_TRUE(PairingProof::holds(peer, vaultKey, PairingProof::of(peer, vaultKey)));
}

// name becomes the test's name suffix, so it must stay letters and digits; change alters one
// member of a sample peer.
struct Tampering {
    const char* name;
    std::function<void(SyncPeer&)> change;
};

class PairingProofTampering : public ::testing::TestWithParam<Tampering> {};

INSTANTIATE_TEST_SUITE_P(EveryMember, PairingProofTampering,
                         ::testing::Values(Tampering{"Host",
                                                     [](SyncPeer& p) {
                                                         p.host = "192.168.1.21";
                                                     }},
                                           Tampering{"Port",
                                                     [](SyncPeer& p) {
                                                         p.port = 49153;
                                                     }},
                                           Tampering{"PeerID",
                                                     [](SyncPeer& p) {
                                                         p.peerID =
                                                             "6f1c2d3e-4a5b-4c6d-8e7f-9a0b1c2d3e40";
                                                     }},
                                           Tampering{"Key",
                                                     [](SyncPeer& p) {
                                                         // Flipping one bit of the byte at index 31 is enough
                                                         // to change the stored form and so the tag.
                                                         p.key[31] ^= 0x01;
                                                     }},
                                           Tampering{"Name",
                                                     [](SyncPeer& p) {
                                                         p.name = "Desktop 192.168.1.2";
                                                     }},
                                           Tampering{"NameEmptied",
                                                     [](SyncPeer& p) {
                                                         // Even an emptied name changes the stored text, so
                                                         // the tag no longer matches.
                                                         p.name.clear();
                                                     }}),
                         [](const ::testing::TestParamInfo<Tampering>& info) {
                             return info.param.name;
                         });

TEST_P(PairingProofTampering, AChangedMemberIsRefused) {
    const Bytes vaultKey = sampleVaultKey();
    // The proof is made from the untouched sample; only the peer it is checked against is changed.
    const std::string proof = PairingProof::of(samplePeer(), vaultKey);
    SyncPeer changed = samplePeer();
    GetParam().change(changed);
    EXPECT_FALSE(PairingProof::holds(changed, vaultKey, proof));
}

TEST(PairingProof, AnotherVaultsProofOrNoProofIsRefused) {
    const SyncPeer peer = samplePeer();
    const Bytes vaultKey = sampleVaultKey(0x11);
    const std::string proof = PairingProof::of(peer, vaultKey);
    // The two arguments give two different vault keys, so both holds and of must tell them apart.
    EXPECT_FALSE(PairingProof::holds(peer, sampleVaultKey(0x12), proof));
    EXPECT_NE(PairingProof::of(peer, sampleVaultKey(0x12)), proof);

    // An HMAC keyed with the vault key itself fails, because the proof key is derived from the
    // vault key rather than equal to it.
    for (const std::string& other : {
             std::string(),
             std::string("not base64!"),
             proof.substr(0, 24),                              // a shorter tag
             crypto::base64Encode(Bytes(33, 0)),               // a longer one
             crypto::base64Encode(crypto::hmacSha256(vaultKey, // keyed with the vault key
                                                     asBytes(json::write(toJson(peer))))),
         }) {
        EXPECT_FALSE(PairingProof::holds(peer, vaultKey, other)) << other;
    }
}

TEST(PairingProof, NeedsAWholeVaultKey) {
    EXPECT_THROW(PairingProof::of(samplePeer(), Bytes(16, 1)), VaultError);
    // An empty vault key throws before the proof is looked at, rather than holds returning false.
    EXPECT_THROW(PairingProof::holds(samplePeer(), {}, "AAAA"), VaultError);
}

} // namespace
