#include "HttpRequestReader.h"

#include "sync/HttpFraming.h"

#include <algorithm>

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
    switch (http::bodyProgress(static_cast<std::size_t>(*headerEnd_),
                               static_cast<std::size_t>(bodyLength_),
                               static_cast<std::size_t>(buffer_.size()))) {
    case http::BodyProgress::incomplete:
        return state_;
    case http::BodyProgress::extraData:
        return state_ = State::invalid;
    case http::BodyProgress::complete:
        break;
    }
    body_ = std::move(buffer_);
    body_.remove(0, *headerEnd_);
    buffer_ = QByteArray();
    return state_ = State::complete;
}

HttpRequestReader::State HttpRequestReader::readHeaderBlock() {
    const auto read =
        http::readHead({buffer_.constData(), static_cast<std::size_t>(buffer_.size())});
    if (std::holds_alternative<http::FramingError>(read)) {
        return State::invalid;
    }
    const auto* head = std::get_if<http::Head>(&read);
    if (head == nullptr) {
        return State::incomplete;
    }
    const std::optional<http::RequestLine> request = http::readRequestLine(head->startLine);
    if (!request || request->method != "POST") {
        return State::invalid;
    }
    // A field line is a name, a colon and a value; anything else is not HTTP.
    if (std::any_of(head->fields.begin(), head->fields.end(),
                    [](std::string_view field) { return field.find(':') == field.npos; })) {
        return State::invalid;
    }
    const auto length = http::contentLength(*head);
    if (std::holds_alternative<http::FramingError>(length)) {
        return State::invalid;
    }
    bodyLength_ = static_cast<qsizetype>(std::get<std::size_t>(length));
    route_ =
        QString::fromLatin1(request->target.data(), static_cast<qsizetype>(request->target.size()));
    headerEnd_ = static_cast<qsizetype>(head->length);
    // No room is reserved from the declared length: freeing wipes a whole block, so a
    // sender that declares 40 MiB and hangs up would cost the peer 40 MiB of wiping.
    return State::incomplete;
}

} // namespace pellmora::peer
