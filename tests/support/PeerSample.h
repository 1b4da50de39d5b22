#pragma once

#include "crypto/Bytes.h"
#include "sync/SyncPeer.h"

namespace pellmora::testing {

// A valid paired desktop with a recognisable 32-byte key.
inline SyncPeer samplePeer(std::uint8_t keyByte = 0x5A) {
    SyncPeer peer;
    peer.host = "192.168.1.20";
    peer.port = 49152;
    peer.peerID = "6f1c2d3e-4a5b-4c6d-8e7f-9a0b1c2d3e4f";
    peer.key.assign(32, keyByte);
    peer.name = "Desktop 192.168.1.20";
    return peer;
}

// A vault key for pairings saved in tests; another byte stands for another vault.
inline Bytes sampleVaultKey(std::uint8_t byte = 0x11) {
    return Bytes(32, byte);
}

} // namespace pellmora::testing
