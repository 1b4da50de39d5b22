#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// The first of json::parse's two passes: reads the whole text without building a value and
// refuses what the second pass must not build. Used by Json.cpp, and its budget by the
// record reader, which reads in one pass.
namespace pellmora::json::detail {

// The refusals of the budget, as error codes like the parser's own: too many values, a
// member name repeated within one object, or a number that is not a finite double.
enum class Refusal { tooManyValues = 1, repeatedName, numberOutOfRange };
// Sets `error` to the refusal and gives false, for a parser handler to return.
bool refuse(boost::system::error_code& error, Refusal refusal);

// The member names of every object still open, one level per depth. Each level keeps its
// names one after another in a buffer reused from object to object, so reading allocates
// only while the largest objects seen so far grow.
class MemberNames {
public:
    void open();
    // A name may arrive in parts (long or escaped names).
    void append(boost::json::string_view part);
    void endName();
    // The name ended last, in the object open now.
    std::string_view last() const;
    // Whether the object closing now had no name twice.
    bool close();

private:
    struct Level {
        std::string text;
        std::vector<std::size_t> ends; // where each name ends in `text`

        void clear();
        std::string_view name(std::size_t i) const;
        bool unique() const;
    };

    std::vector<Level> levels_;
    std::size_t depth_ = 0;
};

// What a handler of Boost.JSON's parser keeps to hold a text to json::parse's budget: the
// DOM parser's size limits (so every reader refuses the same oversized strings, objects and
// arrays), the count of values and member names, and the names of the objects open.
class Budget {
public:
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

protected:
    // Counts one more value or member name; refuses one past json::maximumValues.
    bool countValue(boost::system::error_code& error);

    MemberNames names_;

private:
    std::size_t values_ = 0;
};

// The error the text earns, if any: a syntax error exactly as the DOM parser reports it,
// more values and member names together than json::maximumValues, a member name repeated
// within one object (compared after unescaping: "a" and "\u0061" are one name), or a
// number that does not read as a finite double.
boost::system::error_code checkBudget(std::string_view text,
                                      const boost::json::parse_options& options);

} // namespace pellmora::json::detail
