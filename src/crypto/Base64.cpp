/*
 * Encodes and decodes standard Base64 on top of OpenSSL's block functions. base64Encode and
 * Base64Sink both go through base64EncodeInto, and the sink holds back the one or two bytes a
 * piece leaves over a multiple of three, encoding at most sinkStep bytes at a time into its
 * reusable text_ buffer. Decoding checks the text's shape with paddingOf, lets OpenSSL decode
 * whole groups, then trims the zero bytes it gave for padding.
 */
#include "crypto/Base64.h"

#include <algorithm>
#include <array>
#include <climits>
#include <openssl/evp.h>
#include <stdexcept>
#include <string_view>

namespace pellmora::crypto {

namespace {

// A table, not comparisons: vault files carry megabytes of Base64.
constexpr std::array<bool, 256> alphabet = [] {
    std::array<bool, 256> table{};
    for (const char c :
         std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

bool isAlphabet(char c) {
    return alphabet[static_cast<unsigned char>(c)];
}

// EVP_DecodeBlock trims white space and reports padding as zero bytes, so the shape is
// checked here first and the padding counted.
std::optional<std::size_t> paddingOf(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    // At most two '=' count as padding; a third from the end then fails the alphabet check below,
    // as does any '=' before the end.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    for (std::size_t i = 0; i + padding < text.size(); ++i) {
        if (!isAlphabet(text[i])) {
            return std::nullopt;
        }
    }
    return padding;
}

} // namespace

std::string base64Encode(ByteView bytes) {
    std::string text(base64Length(bytes.size()), '\0'); // the NUL goes into the terminator
    base64EncodeInto(bytes, text.data());
    return text;
}

void base64EncodeInto(ByteView bytes, char* out) {
    // Caps the input so its output of four characters per three bytes stays within an int, the
    // type OpenSSL takes and returns lengths in.
    if (bytes.size() > INT_MAX / 4 * 3) {
        throw std::length_error("Too much data to encode.");
    }
    if (bytes.empty()) {
        *out = '\0';
        return;
    }
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out), bytes.data(),
                    static_cast<int>(bytes.size()));
}

namespace {

// Being a multiple of three, every chunk but the final leftover encodes without padding; 49152
// bytes give 65536 characters, and text_ holds one more for the NUL.
constexpr std::size_t sinkStep = 48 * 1024; // bytes encoded per call: a multiple of three

} // namespace

Base64Sink::Base64Sink(ByteSink& next)
    : next_(next)
    , text_(base64Length(sinkStep) + 1, '\0') {}

void Base64Sink::write(ByteView piece) {
    // A group started by earlier pieces is finished first: with two bytes waiting and a five-byte
    // piece, one byte completes the group, three more are encoded whole and the last one waits.
    if (leftCount_ > 0) {
        std::uint8_t group[3];
        std::size_t count = 0;
        for (; count < leftCount_; ++count) {
            group[count] = left_[count];
        }
        while (count < 3 && !piece.empty()) {
            group[count++] = piece.front();
            piece = piece.subspan(1);
        }
        if (count < 3) { // still short of a group
            std::copy(group, group + count, left_);
            leftCount_ = count;
            return;
        }
        leftCount_ = 0;
        encode(ByteView(group, 3));
    }
    const std::size_t whole = piece.size() - piece.size() % 3;
    for (std::size_t at = 0; at < whole; at += sinkStep) {
        encode(piece.subspan(at, std::min(sinkStep, whole - at)));
    }
    leftCount_ = piece.size() - whole;
    std::copy(piece.begin() + static_cast<std::ptrdiff_t>(whole), piece.end(), left_);
}

void Base64Sink::finish() {
    if (leftCount_ > 0) {
        encode(ByteView(left_, leftCount_));
        leftCount_ = 0;
    }
}

void Base64Sink::encode(ByteView whole) {
    base64EncodeInto(whole, text_.data());
    next_.write(std::string_view(text_.data(), base64Length(whole.size())));
}

std::optional<Bytes> base64Decode(std::string_view text) {
    const std::optional<std::size_t> padding = paddingOf(text);
    if (!padding || text.size() > INT_MAX) {
        return std::nullopt;
    }
    // Each four characters give three bytes, padding included: an eight-character text ending in
    // '==' decodes to six bytes and is trimmed to four below.
    Bytes bytes(text.size() / 4 * 3);
    if (text.empty()) {
        return bytes;
    }
    const int written =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
    if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) {
        return std::nullopt;
    }
    bytes.resize(bytes.size() - *padding);
    return bytes;
}

} // namespace pellmora::crypto
