#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace pellmora::testing {

// Hostile load on the desktop peer from one loopback address: any 127/8 address reaches a
// peer that listens on 127.0.0.1, so a test can play another machine. Its connections send
// nothing, or their header block a byte at a time, or a whole header block and then their
// body a byte at a time; every one the peer closes is opened again at the next beat, as an
// attacker would. Runs on the test's event loop.
class Flood : public QObject {
public:
    enum class Kind { idle, slowHeader, slowBody };

    Flood(const QHostAddress& from, quint16 port, Kind kind, int connections,
          std::chrono::milliseconds beat = std::chrono::milliseconds(250))
        : from_(from)
        , port_(port)
        , kind_(kind)
        , sockets_(static_cast<std::size_t>(connections)) {
        for (Slot& slot : sockets_) {
            open(slot);
        }
        connect(&beat_, &QTimer::timeout, this, [this] { onBeat(); });
        beat_.start(beat);
    }

    // How many connections the peer has closed so far.
    int closed() const { return closed_; }

private:
    struct Slot {
        std::unique_ptr<QTcpSocket> socket;
        int sent = 0; // bytes of the header block sent a byte at a time
    };

    static constexpr const char* header = "POST /sync HTTP/1.1\r\nContent-Length: 40000000\r\n\r\n";
    static constexpr const char* endlessHeader = "POST /sync HTTP/1.1\r\nX-Padding: ";

    void open(Slot& slot) {
        slot.socket = std::make_unique<QTcpSocket>();
        slot.sent = 0;
        slot.socket->bind(from_);
        slot.socket->connectToHost(QHostAddress::LocalHost, port_);
        if (kind_ == Kind::slowBody) {
            slot.socket->write(header); // sent once connected
        }
    }

    // One byte more on every open connection; the closed ones are opened again.
    void onBeat() {
        for (Slot& slot : sockets_) {
            if (slot.socket->state() == QAbstractSocket::UnconnectedState) {
                ++closed_;
                open(slot);
                continue;
            }
            if (slot.socket->state() != QAbstractSocket::ConnectedState) {
                continue;
            }
            if (kind_ == Kind::slowBody) {
                slot.socket->write("x");
            } else if (kind_ == Kind::slowHeader) {
                // Never the end of the block: the field line grows until the peer gives up.
                const std::size_t start = std::char_traits<char>::length(endlessHeader);
                const std::size_t at = static_cast<std::size_t>(slot.sent);
                slot.socket->write(at < start ? endlessHeader + at : "p", 1);
                ++slot.sent;
            }
        }
    }

    QHostAddress from_;
    quint16 port_;
    Kind kind_;
    std::vector<Slot> sockets_;
    QTimer beat_;
    int closed_ = 0;
};

} // namespace pellmora::testing
