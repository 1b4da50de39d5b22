#include "records/JsonBudget.h"

#include "records/Json.h"
#include "text/Sentence.h"

#include <algorithm>
#include <boost/json/basic_parser_impl.hpp>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pellmora::json::detail {

namespace {

class RefusalCategory final : public boost::system::error_category {
public:
    const char* name() const noexcept override { return "pellmora.json"; }
    // Short causes only: the input itself is never echoed.
    std::string message(int code) const override {
        switch (static_cast<Refusal>(code)) {
        case Refusal::tooManyValues:
            return QT_TRANSLATE_NOOP("pellmora::core", "too many values");
        case Refusal::repeatedName:
            return QT_TRANSLATE_NOOP("pellmora::core", "repeated member name");
        case Refusal::numberOutOfRange:
            return QT_TRANSLATE_NOOP("pellmora::core", "number out of range");
        }
        return "refused";
    }
};

// A name with its first eight bytes as a number: most comparisons while sorting end there,
// without reading the name itself.
struct SortKey {
    SortKey() = default;
    explicit SortKey(std::string_view name)
        : text(name) {
        std::memcpy(&head, name.data(), std::min(name.size(), sizeof head));
    }
    bool operator==(const SortKey& other) const { return head == other.head && text == other.text; }
    // Any strict order serves: only equal neighbours are looked for.
    bool operator<(const SortKey& other) const {
        return head != other.head ? head < other.head : text < other.text;
    }

    std::uint64_t head = 0;
    std::string_view text;
};

} // namespace

bool refuse(boost::system::error_code& error, Refusal refusal) {
    static const RefusalCategory category;
    error.assign(static_cast<int>(refusal), category);
    return false;
}

void MemberNames::open() {
    if (depth_ == levels_.size()) {
        levels_.emplace_back();
    }
    levels_[depth_].clear();
    ++depth_;
}

void MemberNames::append(boost::json::string_view part) {
    levels_[depth_ - 1].text.append(part.data(), part.size());
}

void MemberNames::endName() {
    levels_[depth_ - 1].ends.push_back(levels_[depth_ - 1].text.size());
}

std::string_view MemberNames::last() const {
    const Level& level = levels_[depth_ - 1];
    return level.name(level.ends.size() - 1);
}

bool MemberNames::close() {
    return levels_[--depth_].unique();
}

void MemberNames::Level::clear() {
    text.clear();
    ends.clear();
}

std::string_view MemberNames::Level::name(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text).substr(begin, ends[i] - begin);
}

// Most objects have a handful of members: compare each with the others. Larger ones are
// sorted once, which no choice of names can slow down the way colliding names slow down a
// hash set.
bool MemberNames::Level::unique() const {
    constexpr std::size_t fewMembers = 16;
    const std::size_t count = ends.size();
    if (count <= fewMembers) {
        for (std::size_t i = 1; i < count; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (name(i) == name(j)) {
                    return false;
                }
            }
        }
        return true;
    }
    std::vector<SortKey> names(count);
    for (std::size_t i = 0; i < count; ++i) {
        names[i] = SortKey(name(i));
    }
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) == names.end();
}

namespace {

// Counts values and checks member names; builds nothing.
class BudgetHandler : public Budget {
public:
    using error_code = boost::system::error_code;
    using string_view = boost::json::string_view;

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    bool on_object_begin(error_code& error) {
        if (!countValue(error)) {
            return false;
        }
        names_.open();
        return true;
    }
    bool on_object_end(std::size_t, error_code& error) {
        return names_.close() || refuse(error, Refusal::repeatedName);
    }
    bool on_array_begin(error_code& error) { return countValue(error); }
    bool on_array_end(std::size_t, error_code&) { return true; }

    bool on_key_part(string_view part, std::size_t, error_code&) {
        names_.append(part);
        return true;
    }
    // A member costs about as much as a value, so its name counts as one.
    bool on_key(string_view part, std::size_t, error_code& error) {
        names_.append(part);
        names_.endName();
        return countValue(error);
    }

    bool on_string_part(string_view, std::size_t, error_code&) { return true; }
    bool on_string(string_view, std::size_t, error_code& error) { return countValue(error); }
    bool on_number_part(string_view, error_code&) { return true; }
    bool on_int64(std::int64_t, string_view, error_code& error) { return countValue(error); }
    bool on_uint64(std::uint64_t, string_view, error_code& error) { return countValue(error); }
    // Boost.JSON 1.81 reads a number beyond a double as infinity (1e400) and one whose
    // exponent alone is out of range as 0 times infinity, NaN (0e309); neither can be
    // written back as JSON, so neither gets in. Tiny numbers read as 0, which is fine.
    bool on_double(double value, string_view, error_code& error) {
        return (std::isfinite(value) || refuse(error, Refusal::numberOutOfRange)) &&
               countValue(error);
    }
    bool on_bool(bool, error_code& error) { return countValue(error); }
    bool on_null(error_code& error) { return countValue(error); }
    // Comments are refused by the options before they get here.
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }
};

} // namespace

bool Budget::countValue(boost::system::error_code& error) {
    return ++values_ <= maximumValues || refuse(error, Refusal::tooManyValues);
}

boost::system::error_code checkBudget(std::string_view text,
                                      const boost::json::parse_options& options) {
    boost::json::basic_parser<BudgetHandler> parser(options);
    boost::system::error_code error;
    const std::size_t read = parser.write_some(false, text.data(), text.size(), error);
    if (!error && read < text.size()) {
        error = boost::json::error::extra_data; // as the DOM parser reports trailing text
    }
    return error;
}

} // namespace pellmora::json::detail
