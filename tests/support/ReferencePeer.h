#pragma once

#include "DesktopPeerServer.h"
#include "platform/VaultFile.h"
#include "store/VaultStore.h"
#include "support/WaitFor.h"
#include "vault/VaultCrypto.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The reference desktop peer in this process, listening on 127.0.0.1, and the checks that
// sync tests share.
namespace pellmora::testing {

struct ReferencePeer {
    ReferencePeer() {
        history = std::make_unique<peer::PeerHistoryFile>(
            folder.filePath("peer.json").toStdString(), "the peer's own passphrase");
        server =
            std::make_unique<peer::DesktopPeerServer>(*history, peer::DesktopPeerServer::Options{});
        QString error;
        listening = server->listen(error);
        EXPECT_TRUE(listening) << error.toStdString();
    }

    QTemporaryDir folder;
    std::unique_ptr<peer::PeerHistoryFile> history;
    std::unique_ptr<peer::DesktopPeerServer> server;
    bool listening = false;
};

// Runs the event loop until the store's sync flow has ended.
inline void waitUntilSyncIdle(VaultStore& store) {
    ASSERT_TRUE(runEventsUntil([&store] { return !store.syncBusy(); }, std::chrono::seconds(30)))
        << "the flow never ended";
}

// The vault file on disk still opens with its passphrase.
inline void expectVaultOpens(const VaultStore& store, const QString& passphrase) {
    const EncryptedVault envelope =
        VaultCrypto::decode(VaultFile::read(store.location(), VaultCrypto::inputLimit));
    EXPECT_NO_THROW(VaultCrypto::openPayload(
        envelope, VaultCrypto::derive(passphrase.toStdString(), envelope.salt)));
}

} // namespace pellmora::testing
