#include "imports/CsvExports.h"

#include "imports/CsvReader.h"
#include "imports/LoginFields.h"
#include "records/VaultError.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace pellmora::imports::csv {

namespace {

// The column names of one format, in lower case; empty where the format has no such column.
struct Layout {
    ExportFormat format;
    std::string_view title = {};
    std::string_view username = {};
    std::string_view password = {};
    std::string_view url = {};
    std::string_view notes = {};
    std::string_view category = {};
    std::string_view type = {};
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
     .identifying = {"url", "username", "password", "httprealm", "formactionorigin"}},
    {.format = ExportFormat::keepassxc,
     .title = "title",
     .username = "username",
     .password = "password",
     .url = "url",
     .notes = "notes",
     .category = "group",
     .identifying = {"group", "title", "username", "password", "url"}},
    {.format = ExportFormat::bitwardenCsv,
     .title = "name",
     .username = "login_username",
     .password = "login_password",
     .url = "login_uri",
     .notes = "notes",
     .category = "folder",
     .type = "type",
     .identifying = {"type", "name", "login_uri", "login_username", "login_password"}},
}};

const Layout& layoutOf(ExportFormat format) {
    return *std::find_if(layouts.begin(), layouts.end(),
                         [&](const Layout& layout) { return layout.format == format; });
}

// A column name as written, without surrounding spaces and in ASCII lower case.
std::string normalName(std::string_view name) {
    const std::size_t start = name.find_first_not_of(' ');
    const std::size_t end = name.find_last_not_of(' ');
    std::string normal(start == std::string_view::npos ? "" : name.substr(start, end - start + 1));
    std::transform(normal.begin(), normal.end(), normal.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return normal;
}

// The normal names of the header record, or none when the text has no record.
std::optional<std::vector<std::string>> headerOf(CsvReader& reader, CsvRecord& record) {
    if (!reader.next(record)) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const SecretText& field : record.fields) {
        names.push_back(normalName(viewOf(field)));
    }
    return names;
}

// Where each of a layout's columns sits in the header (the first of equal names).
struct Columns {
    std::optional<std::size_t> title, username, password, url, notes, category, type;
};

Columns columnsOf(const Layout& layout, const std::vector<std::string>& header) {
    const auto find = [&](std::string_view name) -> std::optional<std::size_t> {
        const auto found =
            name.empty() ? header.end() : std::find(header.begin(), header.end(), name);
        return found == header.end() ? std::nullopt
                                     : std::optional<std::size_t>(found - header.begin());
    };
    return {find(layout.title), find(layout.username), find(layout.password), find(layout.url),
            find(layout.notes), find(layout.category), find(layout.type)};
}

std::string_view fieldAt(const CsvRecord& record, std::optional<std::size_t> column) {
    return column ? viewOf(record.fields[*column]) : std::string_view();
}

// Bitwarden writes the kinds of item as "login", "note", "card" and "identity".
std::string notALogin(std::string_view type) {
    if (type == "note") {
        return "It is a secure note, not a login.";
    }
    if (type == "card") {
        return "It is a card, not a login.";
    }
    if (type == "identity") {
        return "It is an identity, not a login.";
    }
    return "It is not a login.";
}

// The category a row gives: KeePassXC writes the whole group path from the root group.
std::string_view categoryOf(ExportFormat format, std::string_view written) {
    return format == ExportFormat::keepassxc ? lastGroupOf(written) : written;
}

// Bitwarden writes every address of a login into one field, separated by commas.
std::string_view firstAddressOf(ExportFormat format, std::string_view written) {
    return format == ExportFormat::bitwardenCsv ? written.substr(0, written.find(',')) : written;
}

std::string capitalised(std::string_view sentence) {
    std::string text(sentence);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

void readRow(const CsvRecord& record, std::size_t headerSize, const Layout& layout,
             const Columns& columns, ImportedLogins& into) {
    const auto skip = [&](std::string reason) {
        skipRow(into, SkippedRow::Place::line, record.line, std::move(reason));
    };
    if (!record.problem.empty()) {
        return skip(capitalised(record.problem) + ".");
    }
    if (record.fields.size() != headerSize) {
        // A field too many or too few moves every later value into the wrong column.
        return skip("It has " + std::to_string(record.fields.size()) +
                    " fields, but the first line names " + std::to_string(headerSize) + ".");
    }
    if (columns.type && fieldAt(record, columns.type) != "login") {
        return skip(notALogin(fieldAt(record, columns.type)));
    }
    addLogin(into, SkippedRow::Place::line, record.line,
             {fieldAt(record, columns.title), fieldAt(record, columns.username),
              fieldAt(record, columns.password),
              firstAddressOf(layout.format, fieldAt(record, columns.url)),
              fieldAt(record, columns.notes),
              categoryOf(layout.format, fieldAt(record, columns.category))});
}

} // namespace

HeaderFit fitOfHeader(std::string_view text) {
    CsvReader reader(text);
    CsvRecord record;
    const std::optional<std::vector<std::string>> header = headerOf(reader, record);
    HeaderFit fit;
    if (!header || !record.problem.empty()) {
        return fit;
    }
    const auto named = [&](std::string_view name) {
        return name.empty() || std::find(header->begin(), header->end(), name) != header->end();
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
    const std::optional<std::vector<std::string>> header = headerOf(reader, record);
    const Columns columns = header ? columnsOf(layout, *header) : Columns{};
    if (!columns.password) {
        throw VaultError(
            "The first line of the file names no \u201C" + std::string(layout.password) +
            "\u201D column, so it is not an export of " + std::string(formatName(format)) + ".");
    }
    const std::size_t headerSize = header->size();
    while (reader.next(record)) {
        readRow(record, headerSize, layout, columns, into);
    }
    wipeFields(record.fields);
}

} // namespace pellmora::imports::csv
