/*
 * Splits CSV text into records, one per call to next(). Each call clears the previous record,
 * skips blank lines, and reads comma-separated fields, quoted or not, up to a record end. Records
 * end at \n or \r\n, and also at a lone \r when the text's first line break is one. The line where
 * each record starts is tracked, counting breaks inside quoted fields. A malformed field marks the
 * record's problem instead of throwing.
 */
#include "imports/CsvReader.h"

namespace pellmora::imports {

CsvReader::CsvReader(std::string_view text)
    : text_(text) {
    // The header's own line ending tells the file's: a header is never quoted over lines.
    const std::size_t firstBreak = text_.find_first_of("\r\n");
    // When the first break is \n or \r\n, a lone \r later in an unquoted field stays part of its
    // text.
    carriageReturnLines_ = firstBreak != std::string_view::npos && isLoneCarriageReturn(firstBreak);
}

bool CsvReader::isLoneCarriageReturn(std::size_t at) const {
    return text_[at] == '\r' && (at + 1 >= text_.size() || text_[at + 1] != '\n');
}

bool CsvReader::atRecordEnd() const {
    return position_ >= text_.size() || text_[position_] == '\n' ||
           text_.substr(position_).starts_with("\r\n") ||
           (carriageReturnLines_ && text_[position_] == '\r');
}

void CsvReader::skipRecordEnd() {
    if (position_ < text_.size()) {
        // \r\n is stepped over as one break and counts as one line. At the end of the text nothing
        // moves.
        position_ += text_.substr(position_).starts_with("\r\n") ? 2 : 1;
        ++line_;
    }
}

void CsvReader::readUnquoted(SecretText& field) {
    const std::size_t start = position_;
    while (position_ < text_.size() && text_[position_] != ',' && !atRecordEnd()) {
        ++position_;
    }
    field.append(text_.substr(start, position_ - start));
}

void CsvReader::readQuoted(CsvRecord& record, SecretText& field) {
    ++position_; // the opening quote
    while (true) {
        const std::size_t quote = text_.find('"', position_);
        const std::size_t end = quote == std::string_view::npos ? text_.size() : quote;
        const std::string_view piece = text_.substr(position_, end - position_);
        for (std::size_t at = position_; at < end; ++at) {
            // Breaks inside a quoted field still advance the line count, so later records report
            // the line they start on. A \r\n counts once, through its \n.
            line_ +=
                text_[at] == '\n' || (carriageReturnLines_ && isLoneCarriageReturn(at)) ? 1 : 0;
        }
        field.append(piece);
        if (quote == std::string_view::npos) {
            position_ = text_.size();
            record.problem = unclosedQuote;
            return;
        }
        position_ = quote + 1;
        // A doubled quote is one literal quote, and reading continues: "a""b" gives a"b.
        if (position_ < text_.size() && text_[position_] == '"') {
            field.push_back('"');
            ++position_;
            continue;
        }
        break;
    }
    // For "ab"cd the field becomes abcd and the record is marked as having text after its closing
    // quote.
    if (position_ < text_.size() && text_[position_] != ',' && !atRecordEnd()) {
        // Kept, so that the record still ends where a reader would expect; never imported.
        record.problem = textAfterQuote;
        readUnquoted(field);
    }
}

bool CsvReader::next(CsvRecord& record) {
    wipeFields(record.fields);
    record.problem = {};
    // Empty lines never become records, and breaks at the very end make next() return false.
    while (position_ < text_.size() && atRecordEnd()) {
        skipRecordEnd(); // blank lines
    }
    if (position_ >= text_.size()) {
        return false;
    }
    record.line = line_;
    while (true) {
        // Every record gets at least one field, and a trailing comma adds an empty last field:
        // "a," gives two fields.
        SecretText& field = record.fields.emplace_back();
        if (position_ < text_.size() && text_[position_] == '"') {
            readQuoted(record, field);
        } else {
            readUnquoted(field);
        }
        if (position_ < text_.size() && text_[position_] == ',') {
            ++position_;
            continue;
        }
        skipRecordEnd();
        return true;
    }
}

} // namespace pellmora::imports
