#include "imports/CsvExports.h"

#include "imports/CsvReader.h"
#include "imports/LoginFields.h"
#include "records/VaultError.h"
#include "text/Sentence.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace pellmora::imports::csv {

namespace {

// The column names of one format, in lower case; empty where the format has no such column.
// A column the layout does not name is the user's own, kept in the notes as a field.
struct Layout {
    ExportFormat format;
    std::string_view title = {};
    std::string_view username = {};
    std::string_view password = {};
    std::string_view url = {};
    std::string_view notes = {};
    std::string_view category = {};
    std::string_view type = {};
    std::string_view oneTimeCode = {};
    std::string_view fields = {}; // Bitwarden's custom fields, one "name: value" a line
    // The app's bookkeeping (ids, times, icons, flags), which means nothing to another app.
    std::array<std::string_view, 5> bookkeeping = {};
    // The columns whose presence together names the format (empty names are not needed).
    std::array<std::string_view, 5> identifying = {};
};

constexpr std::array<Layout, 4> layouts = {{
    {.format = ExportFormat::chromium,
     .title = "name",
     .username = "username",
     .password = "password",
     .url = "url",
     .notes = "note",
     .identifying = {"name", "url", "username", "password"}},
    {.format = ExportFormat::firefox,
     .username = "username",
     .password = "password",
     .url = "url",
     .bookkeeping = {"formactionorigin", "guid", "timecreated", "timelastused",
                     "timepasswordchanged"},
     .identifying = {"url", "username", "password", "httprealm", "formactionorigin"}},
    {.format = ExportFormat::keepassxc,
     .title = "title",
     .username = "username",
     .password = "password",
     .url = "url",
     .notes = "notes",
     .category = "group",
     .oneTimeCode = "totp",
     .bookkeeping = {"icon", "last modified", "created"},
     .identifying = {"group", "title", "username", "password", "url"}},
    {.format = ExportFormat::bitwardenCsv,
     .title = "name",
     .username = "login_username",
     .password = "login_password",
     .url = "login_uri",
     .notes = "notes",
     .category = "folder",
     .type = "type",
     .oneTimeCode = "login_totp",
     .fields = "fields",
     .bookkeeping = {"favorite", "reprompt"},
     .identifying = {"type", "name", "login_uri", "login_username", "login_password"}},
}};

const Layout& layoutOf(ExportFormat format) {
    return *std::find_if(layouts.begin(), layouts.end(),
                         [&](const Layout& layout) { return layout.format == format; });
}

// A column name as written, without surrounding spaces.
std::string_view trimmedName(std::string_view name) {
    const std::size_t start = name.find_first_not_of(' ');
    const std::size_t end = name.find_last_not_of(' ');
    return start == std::string_view::npos ? std::string_view()
                                           : name.substr(start, end - start + 1);
}

// A column name without surrounding spaces and in ASCII lower case.
std::string normalName(std::string_view name) {
    std::string normal(trimmedName(name));
    std::transform(normal.begin(), normal.end(), normal.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return normal;
}

// The header record: its names as written and their normal forms.
struct Header {
    std::vector<std::string> written;
    std::vector<std::string> names;
};

// The header of the text, or none when the text has no record.
std::optional<Header> headerOf(CsvReader& reader, CsvRecord& record) {
    if (!reader.next(record)) {
        return std::nullopt;
    }
    Header header;
    for (const SecretText& field : record.fields) {
        header.written.emplace_back(trimmedName(viewOf(field)));
        header.names.push_back(normalName(viewOf(field)));
    }
    return header;
}

// Where each of a layout's columns sits in the header (the first of equal names), and the
// columns whose values are the user's own fields.
struct Columns {
    std::optional<std::size_t> title, username, password, url, notes, category, type, oneTimeCode,
        fields;
    std::vector<std::size_t> others;
};

Columns columnsOf(const Layout& layout, const std::vector<std::string>& header) {
    const auto find = [&](std::string_view name) -> std::optional<std::size_t> {
        const auto found =
            name.empty() ? header.end() : std::find(header.begin(), header.end(), name);
        return found == header.end() ? std::nullopt
                                     : std::optional<std::size_t>(found - header.begin());
    };
    Columns columns{find(layout.title),    find(layout.username),
                    find(layout.password), find(layout.url),
                    find(layout.notes),    find(layout.category),
                    find(layout.type),     find(layout.oneTimeCode),
                    find(layout.fields),   {}};
    for (std::size_t column = 0; column < header.size(); ++column) {
        const bool known = std::find(layout.bookkeeping.begin(), layout.bookkeeping.end(),
                                     header[column]) != layout.bookkeeping.end();
        const std::optional<std::size_t> mapped[] = {
            columns.title,    columns.username, columns.password,    columns.url,   columns.notes,
            columns.category, columns.type,     columns.oneTimeCode, columns.fields};
        if (!known && std::find(std::begin(mapped), std::end(mapped), column) == std::end(mapped)) {
            columns.others.push_back(column);
        }
    }
    return columns;
}

std::string_view fieldAt(const CsvRecord& record, std::optional<std::size_t> column) {
    return column ? viewOf(record.fields[*column]) : std::string_view();
}

// Bitwarden writes the kinds of item as "login", "note", "card" and "identity".
text::Sentence notALogin(std::string_view type) {
    if (type == "note") {
        return notALoginReason(QT_TRANSLATE_NOOP("pellmora::core", "a secure note"));
    }
    if (type == "card") {
        return notALoginReason(QT_TRANSLATE_NOOP("pellmora::core", "a card"));
    }
    if (type == "identity") {
        return notALoginReason(QT_TRANSLATE_NOOP("pellmora::core", "an identity"));
    }
    return notALoginReason(nullptr);
}

// The category a row gives: KeePassXC writes the whole group path from the root group.
std::string_view categoryOf(ExportFormat format, std::string_view written) {
    return format == ExportFormat::keepassxc ? lastGroupOf(written) : written;
}

// The login's website and its further addresses: Bitwarden writes every address of a login
// into one field, separated by commas.
std::string_view addressesOf(ExportFormat format, std::string_view written,
                             std::vector<std::string_view>& further) {
    if (format != ExportFormat::bitwardenCsv) {
        return written;
    }
    std::string_view first;
    std::size_t start = 0;
    while (start <= written.size()) {
        const std::size_t end = std::min(written.find(',', start), written.size());
        const std::string_view address = written.substr(start, end - start);
        if (!address.empty()) {
            (first.empty() ? first : further.emplace_back()) = address;
        }
        start = end + 1;
    }
    return first;
}

// Bitwarden's custom fields: one "name: value" a line.
void addFieldsOf(std::string_view written, ExtraValues& extras) {
    std::size_t start = 0;
    while (start < written.size()) {
        const std::size_t end = std::min(written.find('\n', start), written.size());
        std::string_view line = written.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const std::size_t colon = line.find(": ");
        if (colon == std::string_view::npos) {
            extras.fields.emplace_back(std::string_view(), line);
        } else {
            extras.fields.emplace_back(line.substr(0, colon), line.substr(colon + 2));
        }
        start = end + 1;
    }
}

// The reader's problem with a row as the sentence the skipped row shows.
text::Sentence rowProblem(std::string_view problem) {
    if (problem == CsvReader::unclosedQuote) {
        return {QT_TRANSLATE_NOOP("pellmora::core",
                                  "A quoted field is never closed, so the rest of "
                                  "the file could not be read."),
                {}};
    }
    return {QT_TRANSLATE_NOOP("pellmora::core", "A field has text after its closing quote."), {}};
}

void readRow(CsvRecord& record, const Header& header, const Layout& layout, const Columns& columns,
             ImportedLogins& into) {
    const auto skip = [&](text::Sentence reason) {
        skipRow(into, SkippedRow::Place::line, record.line, std::move(reason));
    };
    if (!record.problem.empty()) {
        return skip(rowProblem(record.problem));
    }
    const std::size_t headerSize = header.names.size();
    if (record.fields.size() == headerSize + 1 && record.fields.back().empty()) {
        record.fields.pop_back(); // a comma after the last field, as some exports write
    }
    if (record.fields.size() != headerSize) {
        // A field too many or too few moves every later value into the wrong column.
        return skip(
            {QT_TRANSLATE_NOOP("pellmora::core", "It has %1 fields, but the first line names %2."),
             {std::to_string(record.fields.size()), std::to_string(headerSize)}});
    }
    if (columns.type && fieldAt(record, columns.type) != "login") {
        return skip(notALogin(fieldAt(record, columns.type)));
    }
    LoginTexts texts{fieldAt(record, columns.title),
                     fieldAt(record, columns.username),
                     fieldAt(record, columns.password),
                     {},
                     fieldAt(record, columns.notes),
                     categoryOf(layout.format, fieldAt(record, columns.category))};
    texts.url = addressesOf(layout.format, fieldAt(record, columns.url), texts.extras.addresses);
    if (const std::string_view code = fieldAt(record, columns.oneTimeCode); !code.empty()) {
        texts.extras.oneTimeCodes.push_back(code);
    }
    addFieldsOf(fieldAt(record, columns.fields), texts.extras);
    for (const std::size_t column : columns.others) {
        if (const std::string_view value = fieldAt(record, column); !value.empty()) {
            texts.extras.fields.emplace_back(header.written[column], value);
        }
    }
    addLogin(into, SkippedRow::Place::line, record.line, texts);
}

} // namespace

HeaderFit fitOfHeader(std::string_view text) {
    CsvReader reader(text);
    CsvRecord record;
    const std::optional<Header> header = headerOf(reader, record);
    HeaderFit fit;
    if (!header || !record.problem.empty()) {
        return fit;
    }
    const std::vector<std::string>& names = header->names;
    const auto named = [&](std::string_view name) {
        return name.empty() || std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const Layout& layout : layouts) {
        if (std::all_of(layout.identifying.begin(), layout.identifying.end(), named)) {
            fit.full.push_back(layout.format);
        } else if (named(layout.password)) {
            fit.partial.push_back(layout.format);
        }
    }
    return fit;
}

void readRows(std::string_view text, ExportFormat format, ImportedLogins& into) {
    const Layout& layout = layoutOf(format);
    CsvReader reader(text);
    CsvRecord record;
    const std::optional<Header> header = headerOf(reader, record);
    const Columns columns = header ? columnsOf(layout, header->names) : Columns{};
    if (!columns.password) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core",
                                           "The first line of the file names no “%1” column, so "
                                           "it is not an export of %2."),
                         {std::string(layout.password), std::string(formatName(format))});
    }
    while (reader.next(record)) {
        readRow(record, *header, layout, columns, into);
    }
    wipeFields(record.fields);
}

} // namespace pellmora::imports::csv
