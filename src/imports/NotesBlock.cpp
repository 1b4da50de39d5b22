/*
 * Builds the block of extra values that imported logins keep after their notes, and finds otpauth
 * lines in notes. notesWithExtras feeds one-time codes, extra addresses, custom fields and old
 * passwords, in that order, through a Block. The Block appends each value as its own line, skips
 * any line the notes already hold whole, and counts each kind it adds into the caller's
 * KeptInNotes. oneTimeCodeLine turns a bare base32 key into an otpauth URI.
 */
#include "imports/NotesBlock.h"

#include <algorithm>
#include <array>
#include <string>

namespace pellmora::imports {

namespace {

constexpr std::string_view otpauthScheme = "otpauth://";

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n";
    const std::size_t start = text.find_first_not_of(space);
    if (start == std::string_view::npos) {
        return {};
    }
    // find_last_not_of cannot fail here, because a non-space character is known to exist.
    return text.substr(start, text.find_last_not_of(space) - start + 1);
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithOtpauth(std::string_view text) {
    return text.size() >= otpauthScheme.size() &&
           std::equal(otpauthScheme.begin(), otpauthScheme.end(), text.begin(),
                      [](char wanted, char c) { return wanted == asciiLower(c); });
}

// RFC 3986 percent-encoding of everything but the unreserved characters.
void appendEncoded(SecretText& into, std::string_view text) {
    static constexpr std::string_view hex = "0123456789ABCDEF";
    // Every other byte becomes %XX, including each byte of a multibyte UTF-8 character. A space
    // (0x20), for example, gives "%20".
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            into.push_back(c);
        } else {
            into.push_back('%');
            into.push_back(hex[byte >> 4]);
            into.push_back(hex[byte & 0x0F]);
        }
    }
}

// The secret of a bare base32 key in the form authenticators expect (upper case, without
// spaces and padding); empty when the text is not one.
SecretText base32Secret(std::string_view written) {
    SecretText secret;
    for (const char c : written) {
        // Spaces and padding may stand anywhere and are dropped. Any other character outside A–Z
        // and 2–7 after upper-casing makes the whole text not a key, and a text of only spaces and
        // "=" also gives an empty secret.
        if (c == ' ' || c == '=') {
            continue;
        }
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (!((upper >= 'A' && upper <= 'Z') || (upper >= '2' && upper <= '7'))) {
            return {};
        }
        secret.push_back(upper);
    }
    return secret;
}

// Whether `line` stands in `text` as whole lines: from a line's start to a line's end.
bool holdsLine(std::string_view text, std::string_view line) {
    // Every occurrence is tried, advancing by one byte each time, so a match inside a longer line
    // does not hide a later whole-line match.
    for (std::size_t at = text.find(line); at != std::string_view::npos;
         at = text.find(line, at + 1)) {
        const std::size_t end = at + line.size();
        const bool starts = at == 0 || text[at - 1] == '\n';
        // A line followed by CR also counts, so notes with CRLF line ends still match.
        const bool ends = end == text.size() || text[end] == '\n' || text[end] == '\r';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

// The day of an export's timestamp ("2024-03-01T10:00:00.000Z" gives "2024-03-01"); other
// texts as they are.
std::string_view dayOf(std::string_view date) {
    // Called only after the size check has passed, so both ranges stay inside the text.
    const auto digits = [&](std::size_t from, std::size_t count) {
        return std::all_of(date.begin() + from, date.begin() + from + count,
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    if (date.size() >= 10 && digits(0, 4) && date[4] == '-' && digits(5, 2) && date[7] == '-' &&
        digits(8, 2)) {
        return date.substr(0, 10);
    }
    return date;
}

// Builds the notes line by line.
class Block {
public:
    Block(std::string_view notes, KeptInNotes& kept)
        : kept_(kept) {
        text_.append(notes);
    }

    // Adds the line unless the notes already hold it; counts it as `kind`.
    void add(const SecretText& line, std::size_t KeptInNotes::*kind) {
        const std::string_view view = viewOf(line);
        if (view.empty() || holdsLine(viewOf(text_), view)) {
            return;
        }
        // The first line added is set apart from non-empty notes by a blank line: one newline when
        // the notes already end with one, two otherwise. Later lines follow on the next line, and
        // empty notes start the block with no separator.
        if (!blockStarted_ && !text_.empty()) {
            text_.append(text_.back() == '\n' ? "\n" : "\n\n");
        } else if (blockStarted_) {
            text_.push_back('\n');
        }
        blockStarted_ = true;
        text_.append(view);
        // A kind is counted only when its line is really added, so an empty or duplicate line
        // counts nothing.
        ++(kept_.*kind);
    }

    SecretText take() { return std::move(text_); }

private:
    SecretText text_;
    KeptInNotes& kept_;
    bool blockStarted_ = false;
};

SecretText joined(std::initializer_list<std::string_view> pieces) {
    SecretText text;
    for (const std::string_view piece : pieces) {
        text.append(piece);
    }
    return text;
}

} // namespace

KeptInNotes& KeptInNotes::operator+=(const KeptInNotes& other) {
    oneTimeCodes += other.oneTimeCodes;
    fields += other.fields;
    addresses += other.addresses;
    oldPasswords += other.oldPasswords;
    return *this;
}

SecretText oneTimeCodeLine(std::string_view written, std::string_view title,
                           std::string_view username) {
    const std::string_view code = trimmed(written);
    // An empty code or an otpauth URI is kept as written, trimmed. An empty line is later dropped
    // by Block::add.
    if (code.empty() || startsWithOtpauth(code)) {
        return joined({code});
    }
    const SecretText secret = base32Secret(code);
    if (secret.empty()) {
        // Text that is not base32 is kept behind a label instead of being turned into a URI.
        return joined({"One-time code: ", code});
    }
    SecretText line(otpauthScheme);
    line.append("totp/");
    appendEncoded(line, title);
    if (!username.empty()) {
        line.push_back(':');
        appendEncoded(line, username);
    }
    line.append("?secret=");
    line.append(viewOf(secret));
    line.append("&issuer=");
    appendEncoded(line, title);
    return line;
}

SecretText notesWithExtras(std::string_view notes, const ExtraValues& extras,
                           std::string_view title, std::string_view username, KeptInNotes& kept) {
    Block block(notes, kept);
    for (const std::string_view code : extras.oneTimeCodes) {
        block.add(oneTimeCodeLine(code, title, username), &KeptInNotes::oneTimeCodes);
    }
    // Extra addresses are numbered from 2. The number advances only for non-empty addresses, so
    // the numbers stay consecutive.
    std::size_t number = 1; // the login's website is the first address
    for (const std::string_view address : extras.addresses) {
        if (!address.empty()) {
            block.add(joined({"Address ", std::to_string(++number), ": ", address}),
                      &KeptInNotes::addresses);
        }
    }
    for (const auto& [name, value] : extras.fields) {
        if (name.empty() && value.empty()) {
            continue;
        }
        // A field with an empty value ends at its colon, with no trailing space.
        const std::string_view separator = value.empty() ? ":" : ": ";
        block.add(name.empty() ? joined({"Field", separator, value})
                               : joined({"Field \"", name, "\"", separator, value}),
                  &KeptInNotes::fields);
    }
    for (const auto& [date, password] : extras.oldPasswords) {
        if (password.empty()) {
            continue;
        }
        block.add(date.empty() ? joined({"Old password: ", password})
                               : joined({"Old password (", dayOf(date), "): ", password}),
                  &KeptInNotes::oldPasswords);
    }
    return block.take();
}

std::string_view firstOtpauthLine(std::string_view notes) {
    std::size_t start = 0;
    // The loop runs until start passes the size, so a final empty line is checked too. end is
    // clamped to the size when no newline follows.
    while (start <= notes.size()) {
        const std::size_t end = std::min(notes.find('\n', start), notes.size());
        std::string_view line = notes.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // Only a line as a reader gives it back: trimmed values would not match it.
        if (startsWithOtpauth(line) && trimmed(line) == line) {
            return line;
        }
        start = end + 1;
    }
    return {};
}

} // namespace pellmora::imports
