/*
 * Turns the vault's logins into the bytes of one of three plain-text layouts. writePlainText picks
 * a writer by format. The two CSV writers pass each login's values as one record to a CsvWriter,
 * which quotes where needed and appends into one secret buffer. The JSON writer builds a
 * Boost.JSON tree on one shared storage and serialises it. Both Bitwarden layouts also copy the
 * notes' first otpauth line into their one-time code slot, while the notes themselves are written
 * whole.
 */
#include "imports/PlainTextExport.h"

#include "crypto/SecureRandom.h"
#include "imports/NotesBlock.h"
#include "records/Json.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <unordered_map>

namespace pellmora::imports {

namespace {

namespace bj = boost::json;

// One CSV record: fields separated by commas, ended by CRLF.
class CsvWriter {
public:
    // Fields are joined by commas with none before the first, and every record, the header
    // included, ends in CRLF, so n logins give n + 1 records.
    void record(std::initializer_list<std::string_view> fields) {
        bool first = true;
        for (const std::string_view field : fields) {
            if (!first) {
                append(",");
            }
            first = false;
            writeField(field);
        }
        append("\r\n");
    }

    // Hands the accumulated text to the caller; each CSV writer calls it once, after its last
    // record.
    crypto::SecretBytes take() { return std::move(text_); }

private:
    // Quoted when a reader could take it otherwise: a separator, a quote or a line break in
    // it, or spaces at either end, which some readers trim.
    static bool needsQuotes(std::string_view field) {
        // "a,b" or " x" is quoted; an empty field is not, so it is written as nothing between two
        // commas.
        return field.find_first_of(",\"\r\n") != std::string_view::npos ||
               (!field.empty() && (field.front() == ' ' || field.front() == '\t' ||
                                   field.back() == ' ' || field.back() == '\t'));
    }

    void writeField(std::string_view field) {
        if (!needsQuotes(field)) {
            return append(field);
        }
        append("\"");
        // Copies the text between quotes and doubles each quote. For a"b the first pass writes a
        // and "" and steps past the quote, and the second writes b, giving "a""b". The loop runs
        // while start <= size, so the text after the last quote, even when empty, is copied once.
        for (std::size_t start = 0; start <= field.size();) {
            const std::size_t quote = std::min(field.find('"', start), field.size());
            append(field.substr(start, quote - start));
            if (quote < field.size()) {
                append("\"\"");
            }
            start = quote + 1;
        }
        append("\"");
    }

    void append(std::string_view text) {
        const ByteView bytes = asBytes(text);
        text_.insert(text_.end(), bytes.begin(), bytes.end());
    }

    crypto::SecretBytes text_;
};

// A header, then one record per login in the vector's order; this layout has no category column.
crypto::SecretBytes browserCsv(const std::vector<PasswordEntry>& logins) {
    CsvWriter csv;
    csv.record({"name", "url", "username", "password", "note"});
    for (const PasswordEntry& login : logins) {
        csv.record({login.title, login.url, login.username, login.password, login.notes});
    }
    return csv.take();
}

// favorite and fields stay empty and reprompt is "0". login_totp repeats the notes' first otpauth
// line, which is empty when the notes hold none.
crypto::SecretBytes bitwardenCsv(const std::vector<PasswordEntry>& logins) {
    CsvWriter csv;
    csv.record({"folder", "favorite", "type", "name", "notes", "fields", "reprompt", "login_uri",
                "login_username", "login_password", "login_totp"});
    for (const PasswordEntry& login : logins) {
        csv.record({login.category, "", "login", login.title, login.notes, "", "0", login.url,
                    login.username, login.password, firstOtpauthLine(login.notes)});
    }
    return csv.take();
}

// A text member, or null where Bitwarden writes null for nothing.
bj::value textOrNull(std::string_view text, const bj::storage_ptr& storage) {
    return text.empty() ? bj::value(nullptr, storage) : bj::value(bj::string(text, storage));
}

crypto::SecretBytes bitwardenJson(const std::vector<PasswordEntry>& logins) {
    // Every array, object and string below is made on this storage, so all of the tree's blocks
    // come from it.
    const bj::storage_ptr storage = json::wipingStorage();
    bj::array folders(storage);
    // Keys view the logins' own category strings, which stay alive for the whole call.
    std::unordered_map<std::string_view, std::string> folderIds; // by category, made once
    bj::array items(storage);
    items.reserve(logins.size());
    for (const PasswordEntry& login : logins) {
        bj::value folderId(nullptr, storage);
        if (!login.category.empty()) {
            // A category seen for the first time adds a folder with a fresh lower-case random
            // UUID. Later logins of that category reuse the id, so three logins in "Work" give one
            // folder. Folders appear in order of first use.
            auto [folder, added] = folderIds.try_emplace(login.category);
            if (added) {
                folder->second = crypto::randomUUID(crypto::LetterCase::lower);
                bj::object named(storage);
                named.emplace("id", folder->second);
                named.emplace("name", login.category);
                folders.emplace_back(std::move(named));
            }
            folderId = bj::string(folder->second, storage);
        }
        bj::array uris(storage);
        // A login without an address gets an empty uris array rather than null.
        if (!login.url.empty()) {
            bj::object uri(storage);
            uri.emplace("match", nullptr);
            uri.emplace("uri", login.url);
            uris.emplace_back(std::move(uri));
        }
        bj::object fields(storage);
        fields.emplace("uris", std::move(uris));
        fields.emplace("username", textOrNull(login.username, storage));
        // The password is always written as a string, empty included, while username, totp and
        // notes become null when empty.
        fields.emplace("password", login.password);
        fields.emplace("totp", textOrNull(firstOtpauthLine(login.notes), storage));
        bj::object item(storage);
        // The item keeps the login's own id; only folders get new UUIDs.
        item.emplace("id", login.id);
        item.emplace("organizationId", nullptr);
        item.emplace("folderId", std::move(folderId));
        item.emplace("type", 1);
        item.emplace("reprompt", 0);
        item.emplace("name", login.title);
        item.emplace("notes", textOrNull(login.notes, storage));
        item.emplace("favorite", false);
        item.emplace("login", std::move(fields));
        item.emplace("collectionIds", nullptr);
        items.emplace_back(std::move(item));
    }
    bj::object root(storage);
    root.emplace("encrypted", false);
    root.emplace("folders", std::move(folders));
    root.emplace("items", std::move(items));
    return json::writeSecret(bj::value(std::move(root)));
}

} // namespace

std::string_view plainTextFormatName(PlainTextFormat format) {
    switch (format) {
    case PlainTextFormat::browserCsv:
        return "Browsers: Chrome, Edge, Brave, Firefox (CSV)";
    case PlainTextFormat::bitwardenCsv:
        return "Bitwarden or KeePassXC (CSV)";
    case PlainTextFormat::bitwardenJson:
        return "Bitwarden (JSON)";
    }
    return {};
}

std::string_view suggestedFileName(PlainTextFormat format) {
    switch (format) {
    case PlainTextFormat::browserCsv:
        return "passwords.csv";
    case PlainTextFormat::bitwardenCsv:
        return "bitwarden.csv";
    case PlainTextFormat::bitwardenJson:
        return "bitwarden.json";
    }
    return {};
}

// Dispatches to the writer of the layout; a value outside the enumeration gives an empty buffer.
crypto::SecretBytes writePlainText(const std::vector<PasswordEntry>& logins,
                                   PlainTextFormat format) {
    switch (format) {
    case PlainTextFormat::browserCsv:
        return browserCsv(logins);
    case PlainTextFormat::bitwardenCsv:
        return bitwardenCsv(logins);
    case PlainTextFormat::bitwardenJson:
        return bitwardenJson(logins);
    }
    return {};
}

} // namespace pellmora::imports
