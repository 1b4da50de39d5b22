#pragma once

#include "imports/SecretText.h"

#include <cstddef>
#include <string_view>

namespace pellmora::imports {

// One record of a CSV text.
struct CsvRecord {
    SecretFields fields;
    std::size_t line = 0; // the physical line the record starts on, 1-based
    // Why the record cannot be trusted (a quote that is not closed where a field ends, a
    // quoted field that runs to the end of the file); empty when it is well-formed.
    std::string_view problem;
};

// Reads RFC 4180 CSV one record at a time: fields separated by commas, records ended by
// CRLF or LF, a field in double quotes may hold commas, line breaks and doubled quotes.
// A text whose first line ends with a lone CR (old Mac spreadsheets) has CR-only line
// endings: there a lone CR ends a record too; elsewhere it is text. A quote inside an
// unquoted field is kept as it stands. Blank lines are passed over. The text must outlive
// the reader; the fields are copies, wiped when the record is reused.
class CsvReader {
public:
    explicit CsvReader(std::string_view text);

    // The problems a record may have (CsvRecord::problem).
    static constexpr std::string_view unclosedQuote =
        "a quoted field is never closed, so the rest of the file could not be read";
    static constexpr std::string_view textAfterQuote = "a field has text after its closing quote";

    // Fills `record` with the next record; false at the end of the text.
    bool next(CsvRecord& record);

private:
    void readQuoted(CsvRecord& record, SecretText& field);
    void readUnquoted(SecretText& field);
    bool atRecordEnd() const;
    bool isLoneCarriageReturn(std::size_t at) const;
    void skipRecordEnd();

    std::string_view text_;
    bool carriageReturnLines_ = false;
    std::size_t position_ = 0;
    std::size_t line_ = 1;
};

} // namespace pellmora::imports
