#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace pellmora::peer {

// Reads one HTTP/1.1 POST from the bytes a connection delivers, with the same limits the
// application applies to responses: the header block within 8192 bytes, one
// Content-Length, a body of at most 40 MiB and nothing after it.
class HttpRequestReader {
public:
    enum class State { incomplete, complete, invalid };

    State feed(const QByteArray& data);

    const QString& route() const { return route_; }
    const QByteArray& body() const { return body_; }

private:
    State readHeaderBlock();

    QByteArray buffer_;
    std::optional<qsizetype> headerEnd_;
    qsizetype bodyLength_ = 0;
    QString route_;
    QByteArray body_;
    State state_ = State::incomplete;
};

} // namespace pellmora::peer
