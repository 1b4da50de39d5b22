#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace pellmora::peer {

// Reads one HTTP/1.1 POST from the bytes a connection delivers, framed by the rules the
// application applies to responses (sync/HttpFraming.h); a bare line feed is refused at
// once, and so is a field line without a colon. Nothing is reserved from the declared
// length: the buffer holds what arrived.
class HttpRequestReader {
public:
    enum class State { incomplete, complete, invalid };

    State feed(const QByteArray& data);

    const QString& route() const { return route_; }
    const QByteArray& body() const { return body_; }
    bool headerComplete() const { return headerEnd_.has_value(); }
    // Bytes held for the request so far.
    qsizetype held() const { return buffer_.size() + body_.size(); }
    // Bytes of the body received so far, while it is incomplete.
    qsizetype bodyHeld() const { return headerEnd_ ? buffer_.size() - *headerEnd_ : 0; }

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
