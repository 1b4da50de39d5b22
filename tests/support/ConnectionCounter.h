#pragma once

#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <gtest/gtest.h>

namespace pellmora::testing {

// A program listening on this machine where a planted pairing points; it counts who
// connects.
struct ConnectionCounter {
    ConnectionCounter() { EXPECT_TRUE(server.listen(QHostAddress::LocalHost)); }
    int connections() {
        runEventsFor(std::chrono::milliseconds(300)); // long enough to arrive
        int count = 0;
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            socket->deleteLater();
            ++count;
        }
        return count;
    }
    QTcpServer server;
};

} // namespace pellmora::testing
