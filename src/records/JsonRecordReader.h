#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading a JSON text straight into records, in one pass and without building a JSON tree:
// for the texts of megabytes that are read whole into records and dropped (a decrypted
// vault payload, a sync request or answer carrying a history). It accepts exactly what
// json::parse followed by the ObjectReader rules accepts: the same syntax and budget
// (values, depth, no member name twice in an object, however deep, unknown members
// included), required members present with their JSON type, optional members missing or
// null, unknown members ignored, integers as json::ObjectReader::integer reads them. A
// refusal is a JsonError; its wording may differ from the tree reader's, so use it where
// the caller shows a sentence of its own (every reader of secret JSON does).
namespace pellmora::json {

class ObjectTarget;
class ArrayTarget;

// Where one value goes. Optional kinds take null as absent; required kinds refuse it.
struct Slot {
    enum class Kind {
        ignored, // an unknown member: any value
        string,
        optionalString,
        integer,
        boolean,
        optionalBoolean,
        object,
        optionalObject,
        array,
    };

    Kind kind = Kind::ignored;
    std::string* text = nullptr;
    std::optional<std::string>* maybeText = nullptr;
    std::int64_t* number = nullptr;
    bool* flag = nullptr;
    std::optional<bool>* maybeFlag = nullptr;
    ObjectTarget* object = nullptr;
    ArrayTarget* array = nullptr;

    static Slot ignored() { return {}; }
    static Slot of(std::string& text);
    static Slot of(std::optional<std::string>& text);
    static Slot of(std::int64_t& number);
    static Slot of(bool& flag);
    static Slot of(std::optional<bool>& flag);
    static Slot of(ObjectTarget& object, bool optional = false);
    static Slot of(ArrayTarget& array);
};

// A record read from a JSON object.
class ObjectTarget {
public:
    virtual ~ObjectTarget() = default;
    // The object starts (for an optional object: it is there).
    virtual void begin() {}
    // Where the value of the member `name` goes; Slot::ignored() for unknown members.
    virtual Slot member(std::string_view name) = 0;
    // The object has ended: JsonError when a required member was missing; the record's own
    // rules may throw their own errors.
    virtual void end() = 0;
};

// Records read from the elements of a JSON array.
class ArrayTarget {
public:
    virtual ~ArrayTarget() = default;
    // Where the next element goes.
    virtual Slot element() = 0;
};

// Reads `text`, a JSON object, into `root`. Whatever a target throws ends the reading and is
// thrown on.
void readObject(std::string_view text, ObjectTarget& root);

// Tracks which required members of an object were seen, for ObjectTarget::end.
class RequiredMembers {
public:
    void reset() { seen_ = 0; }
    void see(unsigned member) { seen_ |= 1u << member; }
    // JsonError naming the first of `count` members that was not seen.
    void requireAll(unsigned count, const char* const names[], std::string_view what) const;

private:
    unsigned seen_ = 0;
};

} // namespace pellmora::json
