#include "HttpRequestReader.h"

#include "sync/LocalHTTPExchange.h"

#include <QList>

namespace pellmora::peer {

HttpRequestReader::State HttpRequestReader::feed(const QByteArray& data) {
    if (state_ != State::incomplete) {
        return state_ == State::complete && !data.isEmpty() ? (state_ = State::invalid) : state_;
    }
    buffer_.append(data);
    if (!headerEnd_) {
        state_ = readHeaderBlock();
        if (state_ != State::incomplete || !headerEnd_) {
            return state_;
        }
    }
    const qsizetype complete = *headerEnd_ + bodyLength_;
    if (buffer_.size() > complete) {
        return state_ = State::invalid;
    }
    if (buffer_.size() == complete) {
        body_ = std::move(buffer_);
        body_.remove(0, *headerEnd_);
        buffer_ = QByteArray();
        return state_ = State::complete;
    }
    return state_;
}

namespace {

// Whether a line feed within the first `length` bytes comes without its carriage return.
bool hasBareLineFeed(const QByteArray& bytes, qsizetype length) {
    for (qsizetype at = bytes.indexOf('\n'); at >= 0 && at < length;
         at = bytes.indexOf('\n', at + 1)) {
        if (at == 0 || bytes[at - 1] != '\r') {
            return true;
        }
    }
    return false;
}

} // namespace

HttpRequestReader::State HttpRequestReader::readHeaderBlock() {
    const qsizetype terminator = buffer_.indexOf("\r\n\r\n");
    if (hasBareLineFeed(buffer_, terminator < 0 ? buffer_.size() : terminator + 4)) {
        return State::invalid;
    }
    if (terminator < 0) {
        return buffer_.size() > static_cast<qsizetype>(LocalHTTPExchange::headerLimit)
                   ? State::invalid
                   : State::incomplete;
    }
    if (terminator + 4 > static_cast<qsizetype>(LocalHTTPExchange::headerLimit)) {
        return State::invalid;
    }
    const QList<QByteArray> lines = buffer_.left(terminator).split('\n'); // each ends in CR
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || requestLine[0] != "POST" ||
        !requestLine[2].startsWith("HTTP/1.")) {
        return State::invalid;
    }
    int lengths = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.toLower().startsWith("transfer-encoding:")) {
            return State::invalid;
        }
        if (line.toLower().startsWith("content-length:")) {
            bool ok = false;
            bodyLength_ = line.mid(15).trimmed().toLongLong(&ok);
            if (!ok || bodyLength_ < 0 ||
                bodyLength_ > static_cast<qsizetype>(LocalHTTPExchange::maximum)) {
                return State::invalid;
            }
            ++lengths;
        }
    }
    if (lengths != 1) {
        return State::invalid;
    }
    route_ = QString::fromLatin1(requestLine[1]);
    headerEnd_ = terminator + 4;
    return State::incomplete;
}

} // namespace pellmora::peer
