// The CSV reader alone: what RFC 4180 allows, where each record starts, and the records a
// reader must not trust.
#include "imports/CsvReader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace pellmora::imports;

namespace {

// Plain copy of one CsvRecord with its fields as std::string, so whole expected records compare
// with the defaulted equality; an empty problem means the record was read without fault.
struct Record {
    std::size_t line;
    std::vector<std::string> fields;
    std::string problem;

    bool operator==(const Record&) const = default;
};

// gtest calls this to print a Record in a failed expectation; each field goes in angle brackets,
// so empty fields and stray carriage returns or spaces stay visible.
void PrintTo(const Record& record, std::ostream* out) {
    *out << "line " << record.line << " [";
    for (const std::string& field : record.fields) {
        *out << '<' << field << '>';
    }
    *out << "] " << record.problem;
}

// Drives reader.next until it returns false, reusing one CsvRecord; each field is copied out
// through viewOf before the next call refills the record.
std::vector<Record> recordsOf(std::string_view text) {
    CsvReader reader(text);
    CsvRecord record;
    std::vector<Record> records;
    while (reader.next(record)) {
        // The reference into records is used only before the next emplace_back, which may move the
        // vector's storage.
        Record& copy = records.emplace_back();
        copy.line = record.line;
        copy.problem = record.problem;
        for (const SecretText& field : record.fields) {
            copy.fields.emplace_back(viewOf(field));
        }
    }
    return records;
}

struct CsvCase {
    const char* name;
    std::string text;
    std::vector<Record> records;
};

// Expected problem sentences, compared in full against the record's problem.
const std::string unclosed =
    "a quoted field is never closed, so the rest of the file could not be read";
const std::string afterQuote = "a field has text after its closing quote";

TEST(CsvReader, ReadsRfc4180) {
    const CsvCase cases[] = {
        {"plain fields, LF",
         "a,b,c\n1,2,3\n",
         {{1, {"a", "b", "c"}, ""}, {2, {"1", "2", "3"}, ""}}},
        {"CRLF, no final line break", "a,b\r\n1,2", {{1, {"a", "b"}, ""}, {2, {"1", "2"}, ""}}},
        {"empty fields", ",,\n", {{1, {"", "", ""}, ""}}},
        {"quoted comma and doubled quotes",
         "\"x, y\",\"say \"\"hi\"\"\"\n",
         {{1, {"x, y", "say \"hi\""}, ""}}},
        {"an empty quoted field", "\"\",b\n", {{1, {"", "b"}, ""}}},
        {"line breaks inside quotes move the next record's line",
         "a,\"one\ntwo\r\nthree\"\nnext,row\n",
         {{1, {"a", "one\ntwo\r\nthree"}, ""}, {4, {"next", "row"}, ""}}},
        {"blank lines are passed over and still counted",
         "a\n\n\r\nb\n",
         {{1, {"a"}, ""}, {4, {"b"}, ""}}},
        {"a quote inside an unquoted field is kept", "5\" disk,b\n", {{1, {"5\" disk", "b"}, ""}}},
        {"a lone carriage return in a file of LF lines is text",
         "a,b\nc\rd,e\n",
         {{1, {"a", "b"}, ""}, {2, {"c\rd", "e"}, ""}}},
        {"CR-only line endings end records, and count as lines inside quotes",
         "a,b\r1,\"x\ry\"\r\r2,3\r",
         {{1, {"a", "b"}, ""}, {2, {"1", "x\ry"}, ""}, {5, {"2", "3"}, ""}}},
        {"CR-only line endings with a CRLF and an LF among them",
         "a\rb\r\nc\nd",
         {{1, {"a"}, ""}, {2, {"b"}, ""}, {3, {"c"}, ""}, {4, {"d"}, ""}}},
        {"a quoted field never closed runs to the end",
         "a,\"open\nb,c\n",
         {{1, {"a", "open\nb,c\n"}, unclosed}}},
        {"text after a closing quote",
         "\"pass\"word,x\ny\n",
         {{1, {"password", "x"}, afterQuote}, {2, {"y"}, ""}}},
        {"nothing at all", "", {}},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordsOf(c.text), c.records);
    }
}

} // namespace
