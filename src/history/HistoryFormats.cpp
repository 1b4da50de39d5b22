// Identifier and timestamp forms of the history.
#include "crypto/SecureRandom.h"
#include "history/SyncDocument.h"

#include <chrono>
#include <cstdio>

namespace pellmora {

namespace {

bool isLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Value of the decimal digits text[from, from + count); the caller checked they are digits.
int digitsAt(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$" on exactly 24 bytes.
bool hasTimestampShape(std::string_view text) {
    static constexpr std::string_view pattern = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (text.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == 'd' ? !isDigit(text[i]) : text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

SyncDocument::SyncDocument(std::string format, std::int64_t version,
                           std::vector<SyncOperation> operations)
    : format(std::move(format))
    , version(version)
    , operations(std::move(operations)) {}

std::string SyncDocument::identifier() {
    return crypto::randomUUID(crypto::LetterCase::lower);
}

bool SyncDocument::validID(std::string_view text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace ? text[i] != '-' : !isLowerHex(text[i])) {
            return false;
        }
    }
    return true;
}

std::string SyncDocument::timestamp() {
    using namespace std::chrono;
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date(day);
    const hh_mm_ss time(now - day);
    char text[32];
    std::snprintf(text, sizeof text,
                  "%04d-%02u-%02u"
                  "T%02d:%02d:%02d.%03dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()),
                  static_cast<int>(time.subseconds().count()));
    return text;
}

// A text is a timestamp when it has the shape and names a real UTC date-time, so that
// formatting the parsed time gives the same text back (no day 32, no hour 24, no leap
// second).
bool SyncDocument::validTimestamp(std::string_view text) {
    if (!hasTimestampShape(text)) {
        return false;
    }
    using namespace std::chrono;
    const year_month_day date{year(digitsAt(text, 0, 4)),
                              month(static_cast<unsigned>(digitsAt(text, 5, 2))),
                              day(static_cast<unsigned>(digitsAt(text, 8, 2)))};
    return date.ok() && digitsAt(text, 11, 2) < 24 && digitsAt(text, 14, 2) < 60 &&
           digitsAt(text, 17, 2) < 60;
}

} // namespace pellmora
