/*
 * Reads a JSON text in one pass of Boost.JSON's basic_parser and steers each parsed value into the
 * Slot that the current ObjectTarget or ArrayTarget names for it. RecordHandler keeps a stack of
 * frames, one per open object or array. An object frame holds the Slot of the member whose name
 * was read last, and take() hands that Slot out once. Values under an unknown member open skip
 * frames, so they are parsed and counted but stored nowhere. The value count, size limits and
 * member-name check come from detail::Budget, as in json::parse. Whatever a target throws is
 * caught inside the callback, kept, and rethrown by readObject once the parser has stopped.
 */
#include "records/JsonRecordReader.h"

#include "records/Json.h"
#include "records/JsonBudget.h"
#include "text/Sentence.h"

#include <boost/json/basic_parser_impl.hpp>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

namespace pellmora::json {

// Each Slot::of sets the kind and the one pointer that kind reads, leaving the other pointers
// null. The Slot only borrows its target, which must outlive the reading.
Slot Slot::of(std::string& text) {
    Slot slot;
    slot.kind = Kind::string;
    slot.text = &text;
    return slot;
}

Slot Slot::of(std::optional<std::string>& text) {
    Slot slot;
    slot.kind = Kind::optionalString;
    slot.maybeText = &text;
    return slot;
}

Slot Slot::of(std::int64_t& number) {
    Slot slot;
    slot.kind = Kind::integer;
    slot.number = &number;
    return slot;
}

Slot Slot::of(bool& flag) {
    Slot slot;
    slot.kind = Kind::boolean;
    slot.flag = &flag;
    return slot;
}

Slot Slot::of(std::optional<bool>& flag) {
    Slot slot;
    slot.kind = Kind::optionalBoolean;
    slot.maybeFlag = &flag;
    return slot;
}

// An optional object gets optionalObject, which on_null accepts as absent; both kinds get begin()
// when an object does arrive.
Slot Slot::of(ObjectTarget& object, bool optional) {
    Slot slot;
    slot.kind = optional ? Kind::optionalObject : Kind::object;
    slot.object = &object;
    return slot;
}

Slot Slot::of(ArrayTarget& array) {
    Slot slot;
    slot.kind = Kind::array;
    slot.array = &array;
    return slot;
}

// seen_ holds bit i for member i, so count must stay below the bit width of unsigned. Members are
// checked in index order: with names {"title", "password"} and seen_ == 0b01, member 1 is unseen
// and the error names "password".
void RequiredMembers::requireAll(unsigned count, const char* const names[],
                                 std::string_view what) const {
    for (unsigned member = 0; member < count; ++member) {
        if ((seen_ & (1u << member)) == 0) {
            throw JsonError(
                {QT_TRANSLATE_NOOP("pellmora::core", "The data couldn't be read because the "
                                                     "%1 has no \"%2\" member."),
                 {std::string(what), names[member]}});
        }
    }
}

namespace {

// Called whenever a value's JSON type does not fit the Slot's kind; `found` fills %1 and is a
// short phrase such as "an object", never the input.
[[noreturn]] void wrongKind(const char* found) {
    throw JsonError(
        {QT_TRANSLATE_NOOP("pellmora::core",
                           "The data couldn't be read because a value is %1, not what its "
                           "record holds."),
         {std::string(found)}});
}

// The events of Boost.JSON's parser, counted and checked as json::parse's budget does, and
// handed to the targets. What a target throws is kept and thrown again once the parser
// has stopped.
class RecordHandler : public detail::Budget {
public:
    using error_code = boost::system::error_code;
    using string_view = boost::json::string_view;

    // root_ is held by reference; take() gives Slot::of(root_) to the top-level value.
    explicit RecordHandler(ObjectTarget& root)
        : root_(root) {}

    // Set by handled(); readObject checks it before the error code, because the parser then
    // reports only boost::json::error::exception.
    std::exception_ptr failure;

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    // Counting comes before the target sees anything. names_.open() runs for skipped objects too,
    // so a repeated name is refused even under an unknown member.
    bool on_object_begin(error_code& error) {
        return countValue(error) && handled(error, [&] {
                   const Slot slot = take();
                   if (slot.kind == Slot::Kind::ignored) {
                       frames_.push_back({Frame::Type::skip, nullptr, nullptr, Slot::ignored()});
                   } else if (slot.kind == Slot::Kind::object ||
                              slot.kind == Slot::Kind::optionalObject) {
                       slot.object->begin();
                       frames_.push_back(
                           {Frame::Type::object, slot.object, nullptr, Slot::ignored()});
                   } else {
                       wrongKind(QT_TRANSLATE_NOOP("pellmora::core", "an object"));
                   }
                   names_.open();
               });
    }
    // Names are checked before end(), so a repeated member is refused without the target seeing
    // the end. Every object pops one frame, and only object frames call end(), where missing
    // members and record rules throw.
    bool on_object_end(std::size_t, error_code& error) {
        if (!names_.close()) {
            return detail::refuse(error, detail::Refusal::repeatedName);
        }
        return handled(error, [&] {
            const Frame frame = frames_.back();
            frames_.pop_back();
            if (frame.type == Frame::Type::object) {
                frame.object->end();
            }
        });
    }
    // An array is not given a name level; each element later asks the ArrayTarget for its own Slot
    // through take().
    bool on_array_begin(error_code& error) {
        return countValue(error) && handled(error, [&] {
                   const Slot slot = take();
                   if (slot.kind == Slot::Kind::ignored) {
                       frames_.push_back({Frame::Type::skip, nullptr, nullptr, Slot::ignored()});
                   } else if (slot.kind == Slot::Kind::array) {
                       frames_.push_back(
                           {Frame::Type::array, nullptr, slot.array, Slot::ignored()});
                   } else {
                       wrongKind(QT_TRANSLATE_NOOP("pellmora::core", "an array"));
                   }
               });
    }
    // ArrayTarget has no end hook, so closing an array, skipped or not, only pops its frame.
    bool on_array_end(std::size_t, error_code&) {
        frames_.pop_back();
        return true;
    }

    bool on_key_part(string_view part, std::size_t, error_code&) {
        names_.append(part);
        return true;
    }
    // The name is whole and unescaped here, built from any earlier on_key_part calls. In a skip
    // frame every member becomes ignored, so nothing below an unknown member reaches a target.
    bool on_key(string_view part, std::size_t, error_code& error) {
        names_.append(part);
        names_.endName();
        return countValue(error) && handled(error, [&] {
                   Frame& frame = frames_.back();
                   frame.pending = frame.type == Frame::Type::object
                                       ? frame.object->member(names_.last())
                                       : Slot::ignored();
               });
    }

    // A string's parts are not counted; only the closing on_string counts the value, once.
    bool on_string_part(string_view part, std::size_t, error_code& error) {
        return handled(error, [&] { appendString(part); });
    }
    // Clearing inString_ makes the next string take a fresh slot.
    bool on_string(string_view part, std::size_t, error_code& error) {
        return countValue(error) && handled(error, [&] {
                   appendString(part);
                   inString_ = false;
               });
    }

    // Numbers arrive whole in on_int64, on_uint64 or on_double, so the parts are not needed.
    bool on_number_part(string_view, error_code&) { return true; }
    bool on_int64(std::int64_t number, string_view, error_code& error) {
        return countValue(error) && handled(error, [&] { setInteger(true, number); });
    }
    // Above INT64_MAX the number is passed as not exact, and the wrapped cast is never stored: an
    // integer slot refuses it and an ignored slot drops it.
    bool on_uint64(std::uint64_t number, string_view, error_code& error) {
        return countValue(error) && handled(error, [&] {
                   setInteger(number <= static_cast<std::uint64_t>(
                                            std::numeric_limits<std::int64_t>::max()),
                              static_cast<std::int64_t>(number));
               });
    }
    // As boost::json::value::to_number reads a double: exactly an integer within range. A
    // number beyond a double (read as infinity or NaN) is refused wherever it sits, as the
    // budget of json::parse refuses it.
    bool on_double(double number, string_view, error_code& error) {
        // Refused before counting, so infinity or NaN is refused even under an ignored member.
        if (!std::isfinite(number)) {
            return detail::refuse(error, detail::Refusal::numberOutOfRange);
        }
        return countValue(error) && handled(error, [&] {
                   // 9223372036854775808.0 is 2^63. The bound is strict because INT64_MAX rounds
                   // up to 2^63 as a double. The cast runs only after both bounds hold. For
                   // example, 3.0 gives 3; 2.5 casts to 2, and 2.0 != 2.5, so it is not exact;
                   // 1e19 fails the bound.
                   const bool exact =
                       number >= static_cast<double>(std::numeric_limits<std::int64_t>::min()) &&
                       number < 9223372036854775808.0 &&
                       static_cast<double>(static_cast<std::int64_t>(number)) == number;
                   setInteger(exact, exact ? static_cast<std::int64_t>(number) : 0);
               });
    }
    // An ignored slot drops the boolean; any kind other than the two boolean kinds is refused.
    bool on_bool(bool value, error_code& error) {
        return countValue(error) && handled(error, [&] {
                   const Slot slot = take();
                   if (slot.kind == Slot::Kind::boolean) {
                       *slot.flag = value;
                   } else if (slot.kind == Slot::Kind::optionalBoolean) {
                       *slot.maybeFlag = value;
                   } else if (slot.kind != Slot::Kind::ignored) {
                       wrongKind(QT_TRANSLATE_NOOP("pellmora::core", "a boolean"));
                   }
               });
    }
    // Null is accepted for ignored and the three optional kinds and changes nothing. An optional
    // keeps what it held, so a target resets its optionals before each record.
    bool on_null(error_code& error) {
        return countValue(error) && handled(error, [&] {
                   const Slot::Kind kind = take().kind;
                   if (kind != Slot::Kind::ignored && kind != Slot::Kind::optionalString &&
                       kind != Slot::Kind::optionalBoolean && kind != Slot::Kind::optionalObject) {
                       wrongKind(QT_TRANSLATE_NOOP("pellmora::core", "null"));
                   }
               });
    }
    // Comments are refused by the options before they get here.
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

private:
    // The type chooses which pointer is used; pending matters only in object frames.
    struct Frame {
        enum class Type { object, array, skip };
        Type type;
        ObjectTarget* object = nullptr;
        ArrayTarget* array = nullptr;
        Slot pending; // the member whose name was read last
    };

    // Where the value that starts now goes.
    Slot take() {
        // With no frame open the value is the whole document, sent to root_ as an object slot. A
        // text like "[1]" therefore ends in wrongKind("an array").
        if (frames_.empty()) {
            return Slot::of(root_);
        }
        Frame& frame = frames_.back();
        switch (frame.type) {
        case Frame::Type::object:
            // The slot of the last name is handed out once and replaced by ignored, so it serves
            // exactly one value.
            return std::exchange(frame.pending, Slot::ignored());
        case Frame::Type::array:
            // Each element asks the array target anew; LoginsTarget adds one record per call.
            return frame.array->element();
        // Everything inside a skipped value stays ignored, however deep.
        case Frame::Type::skip:
            break;
        }
        return Slot::ignored();
    }

    void appendString(string_view part) {
        // The slot is taken at the first part only, and later parts append to the same string_.
        // The target is cleared, or the optional emplaced empty, so old text is not kept. A null
        // string_ lets an ignored string's parts pass through unused.
        if (!inString_) {
            inString_ = true;
            const Slot slot = take();
            if (slot.kind == Slot::Kind::string) {
                string_ = slot.text;
                string_->clear();
            } else if (slot.kind == Slot::Kind::optionalString) {
                string_ = &slot.maybeText->emplace();
            } else if (slot.kind == Slot::Kind::ignored) {
                string_ = nullptr;
            } else {
                wrongKind(QT_TRANSLATE_NOOP("pellmora::core", "a string"));
            }
        }
        if (string_ != nullptr) {
            string_->append(part.data(), part.size());
        }
    }

    // `exact` matters only to an integer slot; an ignored slot drops any number, and other kinds
    // refuse it.
    void setInteger(bool exact, std::int64_t number) {
        const Slot slot = take();
        if (slot.kind == Slot::Kind::integer) {
            if (!exact) {
                throw JsonError(QT_TRANSLATE_NOOP(
                    "pellmora::core",
                    "The data couldn't be read because a number is not a whole number."));
            }
            *slot.number = number;
        } else if (slot.kind != Slot::Kind::ignored) {
            wrongKind(QT_TRANSLATE_NOOP("pellmora::core", "a number"));
        }
    }

    // Turns any throw into a false return with error::exception, so the parser stops at this
    // event; the exception itself is kept in `failure` for readObject.
    template <class Step> bool handled(error_code& error, Step&& step) {
        try {
            step();
            return true;
        } catch (...) {
            failure = std::current_exception();
            error = boost::json::error::exception;
            return false;
        }
    }

    ObjectTarget& root_;
    // Grows with nesting, bounded by the max_depth that readObject sets.
    std::vector<Frame> frames_;
    bool inString_ = false;
    std::string* string_ = nullptr;
};

} // namespace

void readObject(std::string_view text, ObjectTarget& root) {
    boost::json::parse_options options;
    // The same depth limit as json::parse; the other options keep their defaults, which refuse
    // comments.
    options.max_depth = maximumDepth;
    boost::json::basic_parser<RecordHandler> parser(options, root);
    boost::system::error_code error;
    const std::size_t read = parser.write_some(false, text.data(), text.size(), error);
    // A target's own exception takes precedence over the generic parser error it caused.
    if (parser.handler().failure) {
        std::rethrow_exception(parser.handler().failure);
    }
    // With more set to false, write_some stops after one complete value, so unread bytes, as in
    // "{}x", are trailing text.
    if (!error && read < text.size()) {
        error = boost::json::error::extra_data; // as the tree parser reports trailing text
    }
    if (error) {
        // error.message() is a parser cause or a budget refusal's short cause, which never echoes
        // the input.
        throw JsonError(
            {QT_TRANSLATE_NOOP("pellmora::core",
                               "The data couldn't be read because it isn't valid JSON (%1)."),
             {error.message()}});
    }
}

} // namespace pellmora::json
