#pragma once

#include "sync/SyncMessages.h"

#include <QByteArray>

namespace pellmora {

// The clear JSON bodies as they go on the wire, written in one pass into the buffer the
// socket sends. A packet's ciphertext is megabytes of Base64, and its alphabet needs no
// escaping in JSON, so it is encoded straight into place instead of through a JSON tree,
// a string and two copies. The bodies read back as toJson gives them.
QByteArray wireBody(const OuterRequest& request);
QByteArray wireBody(const SyncPacket& packet);

} // namespace pellmora
