#pragma once

#include "crypto/Bytes.h"
#include "crypto/Wipe.h"
#include "text/Sentence.h"

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The record rules of every JSON form in the system, written once: required members,
// optional members where missing and null both mean absent, unknown members ignored, a
// wrong JSON type fails with the reader's own description; compact output with members in
// the order they are added; byte strings as standard base64 with padding.
namespace pellmora::json {

// The JSON reader's own failure: malformed text, a missing member or a wrong type. Shown
// to the user as it stands, in the user's language through its sentence.
class JsonError : public std::runtime_error, public text::Described {
public:
    explicit JsonError(const std::string& sentence)
        : JsonError(text::Sentence{sentence, {}}) {}
    explicit JsonError(text::Sentence sentence)
        : std::runtime_error(sentence.english())
        , text::Described(std::move(sentence)) {}
};

// The budget of every JSON text: what parse refuses before building anything, so that no
// text within the 40 MiB input limit costs more than about 150 MB or half a second. The
// densest document this application can write (a 20 MiB payload of 5,000 logins and a
// 20,000-operation history, the rest of it parent ids) holds about 1,000,000 values and
// member names, the largest realistic vault about 410,000.
inline constexpr std::size_t maximumValues = 1'500'000;
inline constexpr std::size_t maximumDepth = 32;

// Parses strict JSON (no comments, no trailing commas, valid UTF-8 only) within the budget:
// at most `maximumValues` values and member names together (a member costs about as much
// as a value), nested at most `maximumDepth` deep, and no member name twice in one object
// after unescaping (readers elsewhere may keep another copy than ours), and no number
// beyond a double (it would be written back as text that is not JSON). A refusal is a
// JsonError like any syntax error. The value and the parser's own working memory both come
// from `storage`.
boost::json::value parse(std::string_view text, boost::json::storage_ptr storage = {});

// Compact text of a value.
std::string write(const boost::json::value& value);

// Memory for JSON that holds secrets (decrypted payloads, payloads about to be sealed):
// every block is wiped before it is freed.
boost::json::storage_ptr wipingStorage();

// Memory for a tree of secrets that is read once and dropped whole (a decrypted payload):
// it comes in large blocks taken from wipingStorage(), and nothing is wiped or freed until
// the last value using it goes. Freeing node by node is what opening a vault costs most.
boost::json::storage_ptr wipingArena();

// Compact text of a value holding secrets, in a buffer that is wiped when dropped.
crypto::SecretBytes writeSecret(const boost::json::value& value);

// Reads the members of one JSON object.
class ObjectReader {
public:
    // `what` names the object in error descriptions ("login", "history", ...).
    ObjectReader(const boost::json::value& value, std::string_view what);

    const boost::json::value& required(std::string_view key) const;
    // Missing and null both read as absent.
    const boost::json::value* optional(std::string_view key) const;

    std::string string(std::string_view key) const;
    std::optional<std::string> optionalString(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;
    bool boolean(std::string_view key) const;
    const boost::json::array& array(std::string_view key) const;
    Bytes bytes(std::string_view key) const;

private:
    const boost::json::value& expect(const boost::json::value& value, boost::json::kind kind,
                                     std::string_view key) const;

    const boost::json::object* object_;
    std::string what_;
};

// Element readers for arrays; `what` names the array in error descriptions.
std::string stringElement(const boost::json::value& value, std::string_view what);

// Reads every element of an array with `read`, in order.
template <class Read>
auto readArray(const boost::json::array& array, Read read)
    -> std::vector<decltype(read(array.front()))> {
    std::vector<decltype(read(array.front()))> items;
    items.reserve(array.size());
    for (const boost::json::value& element : array) {
        items.push_back(read(element));
    }
    return items;
}

// Writes every item of a range with `write`, in order.
// `write` should build its value in `storage`, so that moving it in copies nothing.
template <class Range, class Write>
boost::json::array writeArray(const Range& items, Write write,
                              boost::json::storage_ptr storage = {}) {
    boost::json::array array(std::move(storage));
    array.reserve(std::size(items));
    for (const auto& item : items) {
        array.emplace_back(write(item));
    }
    return array;
}

boost::json::string base64(ByteView bytes);

// Bytes of a JSON string literal as the serializer writes it: quotes, two-character
// escapes for quote, backslash and \b \t \n \f \r, six characters for other controls.
inline std::size_t quotedSize(std::string_view text) {
    std::size_t size = 2 + text.size();
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\' || byte == '\b' || byte == '\t' || byte == '\n' ||
            byte == '\f' || byte == '\r') {
            size += 1;
        } else if (byte < 0x20) {
            size += 5;
        }
    }
    return size;
}

// Appends `text` as a JSON string exactly as boost::json::serialize writes it: quote and
// backslash escaped, \b \t \n \f \r for those controls and \u00xx for the other controls
// below U+0020, every other byte as it is. For writers that compose a document's text from
// pieces kept between saves, which must read as the serializer's text of the same document.
template <class Text> void appendQuoted(Text& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t run = 0; // start of the bytes not yet appended
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            continue;
        }
        out.append(text.data() + run, i - run);
        run = i + 1;
        const char shortForm = byte == '"'    ? '"'
                               : byte == '\\' ? '\\'
                               : byte == '\b' ? 'b'
                               : byte == '\t' ? 't'
                               : byte == '\n' ? 'n'
                               : byte == '\f' ? 'f'
                               : byte == '\r' ? 'r'
                                              : '\0';
        if (shortForm != '\0') {
            const char escaped[] = {'\\', shortForm};
            out.append(escaped, 2);
        } else {
            const char escaped[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 15]};
            out.append(escaped, 6);
        }
    }
    out.append(text.data() + run, text.size() - run);
    out.push_back('"');
}

} // namespace pellmora::json
