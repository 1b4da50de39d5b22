/*
 * Moves histories between boost::json values and SyncDocument, SyncOperation and SyncValue, and
 * counts the compact JSON length without writing any text. Reading a parsed tree goes
 * readSyncDocument → readSyncOperation → readSyncValue through ObjectReader; writing goes
 * toJson(document) → toJson(operation) → toJson(value), all on the one storage passed down. Sizes
 * are summed per operation by compactJsonSize and wrapped by history::documentJsonSize, the same
 * function normalisation uses. For streamed reading, DocumentTarget owns one OperationsTarget,
 * which reuses one OperationTarget for every array element; that target in turn reuses one
 * ParentsTarget and one ValueTarget, and each start() rebinds them before the members of the next
 * object arrive.
 */
#include "history/HistoryJson.h"

#include "history/HistoryInternals.h"
#include "records/Json.h"
#include "records/JsonRecordReader.h"

#include <algorithm>

namespace pellmora {

namespace {

SyncValue readSyncValue(const boost::json::value& value) {
    const json::ObjectReader reader(value, "history value");
    SyncValue result;
    // readLoginFields fills only the LoginFields part of the SyncValue, assigned through the
    // base-class reference.
    static_cast<LoginFields&>(result) = readLoginFields(reader);
    return result;
}

SyncOperation readSyncOperation(const boost::json::value& value) {
    const json::ObjectReader reader(value, "history operation");
    SyncOperation operation;
    operation.id = reader.string("id");
    operation.entryID = reader.string("entryID");
    operation.parents =
        json::readArray(reader.array("parents"), [](const boost::json::value& parent) {
            return json::stringElement(parent, "\"parents\"");
        });
    operation.deleted = reader.boolean("deleted");
    operation.digest = reader.optionalString("digest");
    operation.modifiedAt = reader.string("modifiedAt");
    // When no "value" member is found, operation.value stays empty, as a deleted or superseded
    // operation needs.
    if (const boost::json::value* content = reader.optional("value")) {
        operation.value = readSyncValue(*content);
    }
    return operation;
}

// A member: quoted key, colon, value; plus the comma before every member but the first.
std::size_t memberSize(std::string_view key, std::size_t valueSize, bool first) {
    // For a non-first member the 1 is its leading comma, and the other 1 is the colon; e.g. a
    // non-first key whose quoted form takes 9 bytes, with a 5-byte value, gives 1 + 9 + 1 + 5 =
    // 16.
    return (first ? 0 : 1) + json::quotedSize(key) + 1 + valueSize;
}

std::size_t valueSize(const SyncValue& value) {
    // The 2 is the braces; all six login fields are always written, with title counted as the
    // first, comma-free member.
    return 2 + memberSize("title", json::quotedSize(value.title), true) +
           memberSize("username", json::quotedSize(value.username), false) +
           memberSize("password", json::quotedSize(value.password), false) +
           memberSize("url", json::quotedSize(value.url), false) +
           memberSize("notes", json::quotedSize(value.notes), false) +
           memberSize("category", json::quotedSize(value.category), false);
}

} // namespace

std::size_t compactJsonSize(const SyncOperation& operation) {
    // Brackets plus one comma between each pair of parents: three parents give 2 + 2 before their
    // quoted texts, and no parents give just the 2 of "[]".
    std::size_t parents = 2 + (operation.parents.empty() ? 0 : operation.parents.size() - 1);
    for (const std::string& parent : operation.parents) {
        parents += json::quotedSize(parent);
    }
    std::size_t size = 2 + memberSize("id", json::quotedSize(operation.id), true) +
                       memberSize("entryID", json::quotedSize(operation.entryID), false) +
                       memberSize("parents", parents, false) +
                       memberSize("deleted", operation.deleted ? 4 : 5, false) +
                       memberSize("modifiedAt", json::quotedSize(operation.modifiedAt), false);
    // digest and value are counted only when present, matching toJson, which leaves both out
    // otherwise; member order does not matter to the sum as long as id is the comma-free first
    // member.
    if (operation.digest) {
        size += memberSize("digest", json::quotedSize(*operation.digest), false);
    }
    if (operation.value) {
        size += memberSize("value", valueSize(*operation.value), false);
    }
    return size;
}

boost::json::value toJson(const SyncValue& value, boost::json::storage_ptr storage) {
    // The storage is used only once here, so it is moved into the object.
    boost::json::object object(std::move(storage));
    object.reserve(6);
    writeLoginFields(object, value);
    return object;
}

boost::json::value toJson(const SyncOperation& operation, boost::json::storage_ptr storage) {
    // The storage is copied rather than moved because the parents array, its strings and the
    // nested value are all placed on it too.
    boost::json::object object(storage);
    // Seven is the member count when both digest and value are present.
    object.reserve(7);
    object.emplace("id", operation.id);
    object.emplace("entryID", operation.entryID);
    object.emplace("parents", json::writeArray(
                                  operation.parents,
                                  [&](const std::string& parent) {
                                      return boost::json::string(parent, storage);
                                  },
                                  storage));
    object.emplace("deleted", operation.deleted);
    if (operation.digest) {
        object.emplace("digest", *operation.digest);
    }
    object.emplace("modifiedAt", operation.modifiedAt);
    if (operation.value) {
        object.emplace("value", toJson(*operation.value, storage));
    }
    return object;
}

boost::json::value toJson(const SyncDocument& document, boost::json::storage_ptr storage) {
    boost::json::object object(storage);
    object.reserve(3);
    object.emplace("format", document.format);
    object.emplace("version", document.version);
    object.emplace("operations",
                   json::writeArray(
                       document.operations,
                       [&](const SyncOperation& operation) { return toJson(operation, storage); },
                       storage));
    return object;
}

SyncDocument readSyncDocument(const boost::json::value& value) {
    const json::ObjectReader reader(value, "history");
    SyncDocument document;
    document.format = reader.string("format");
    document.version = reader.integer("version");
    document.operations = json::readArray(reader.array("operations"), readSyncOperation);
    return document;
}

std::size_t compactJsonSize(const SyncDocument& document) {
    std::size_t operationBytes = 0;
    for (const SyncOperation& operation : document.operations) {
        operationBytes += compactJsonSize(operation);
    }
    return history::documentJsonSize(document.format, document.version, document.operations.size(),
                                     operationBytes);
}

namespace history {

std::size_t documentJsonSize(std::string_view format, std::int64_t version, std::size_t count,
                             std::size_t operationBytes) {
    // The operations array takes brackets, count − 1 commas and the objects: 3 operations of 300
    // bytes in total give 2 + 2 + 300 = 304.
    const std::size_t operations = 2 + (count == 0 ? 0 : count - 1) + operationBytes;
    return 2 + memberSize("format", json::quotedSize(format), true) +
           memberSize("version", std::to_string(version).size(), false) +
           memberSize("operations", operations, false);
}

} // namespace history

namespace {

// readSyncValue's rules: the six fields, each a required string.
class ValueTarget final : public json::ObjectTarget {
public:
    // Rebinding and clearing the seen set lets this one target serve every value in turn.
    void start(SyncValue& value) {
        value_ = &value;
        required_.reset();
    }
    json::Slot member(std::string_view name) override {
        // The field pointers are taken from value_ on each call, so start must have run first;
        // names outside the six are skipped.
        std::string* const fields[] = {&value_->title, &value_->username, &value_->password,
                                       &value_->url,   &value_->notes,    &value_->category};
        for (unsigned i = 0; i < 6; ++i) {
            if (name == names[i]) {
                required_.see(i);
                return json::Slot::of(*fields[i]);
            }
        }
        return json::Slot::ignored();
    }
    // Any of the six names not seen since start makes requireAll fail with the "history value"
    // context.
    void end() override { required_.requireAll(6, names, "history value"); }

private:
    static constexpr const char* names[] = {"title", "username", "password",
                                            "url",   "notes",    "category"};
    SyncValue* value_ = nullptr;
    json::RequiredMembers required_;
};

class ParentsTarget final : public json::ArrayTarget {
public:
    void start(std::vector<std::string>& parents) { parents_ = &parents; }
    // Each array element becomes a new empty string at the back of the vector, and the slot reads
    // into it.
    json::Slot element() override { return json::Slot::of(parents_->emplace_back()); }

private:
    std::vector<std::string>* parents_ = nullptr;
};

// readSyncOperation's rules: id, entryID, parents, deleted and modifiedAt required; digest
// and value optional.
class OperationTarget final : public json::ObjectTarget {
public:
    void start(SyncOperation& operation) {
        operation_ = &operation;
        required_.reset();
    }
    json::Slot member(std::string_view name) override {
        if (name == "value") {
            // Content's begin creates operation.value only when an object actually starts, so a
            // missing member leaves no value.
            return json::Slot::of(value_, true);
        }
        if (name == "digest") {
            return json::Slot::of(operation_->digest);
        }
        if (name == "parents") {
            required_.see(2);
            // Clearing first makes a repeated "parents" member replace the earlier list instead of
            // adding to it.
            operation_->parents.clear();
            parents_.start(operation_->parents);
            return json::Slot::of(parents_);
        }
        // A linear match over the five names; "parents" already returned above, so an index of 5
        // (no match) falls to the ignored default.
        unsigned member = 0;
        for (; member < 5 && name != names[member]; ++member) {
        }
        switch (member) {
        case 0:
            required_.see(0);
            return json::Slot::of(operation_->id);
        case 1:
            required_.see(1);
            return json::Slot::of(operation_->entryID);
        case 3:
            required_.see(3);
            return json::Slot::of(operation_->deleted);
        case 4:
            required_.see(4);
            return json::Slot::of(operation_->modifiedAt);
        default:
            return json::Slot::ignored();
        }
    }
    void end() override { required_.requireAll(5, names, "history operation"); }

private:
    // The content, when the member is there and not null.
    class Content final : public json::ObjectTarget {
    public:
        explicit Content(OperationTarget& owner)
            : owner_(owner) {}
        // Emplacing a fresh SyncValue and restarting valueTarget_ on it resets both the fields and
        // the required-member tracking.
        void begin() override { owner_.valueTarget_.start(owner_.operation_->value.emplace()); }
        json::Slot member(std::string_view name) override {
            return owner_.valueTarget_.member(name);
        }
        void end() override { owner_.valueTarget_.end(); }

    private:
        OperationTarget& owner_;
    };

    static constexpr const char* names[] = {"id", "entryID", "parents", "deleted", "modifiedAt"};
    SyncOperation* operation_ = nullptr;
    json::RequiredMembers required_;
    ParentsTarget parents_;
    ValueTarget valueTarget_;
    // Declared last, so it is built after valueTarget_, which it reaches through owner_.
    Content value_{*this};
};

class OperationsTarget final : public json::ArrayTarget {
public:
    void start(std::vector<SyncOperation>& operations) { operations_ = &operations; }
    json::Slot element() override {
        // Every element appends a new SyncOperation and points the single shared OperationTarget
        // at it before its members are read.
        operation_.start(operations_->emplace_back());
        return json::Slot::of(operation_);
    }

private:
    std::vector<SyncOperation>* operations_ = nullptr;
    OperationTarget operation_;
};

// readSyncDocument's rules: format, version and operations required.
class DocumentTarget final : public json::ObjectTarget {
public:
    DocumentTarget(SyncDocument& document, std::size_t expectedOperations)
        : document_(document)
        , expected_(expectedOperations) {}
    json::Slot member(std::string_view name) override {
        if (name == "format") {
            required_.see(0);
            return json::Slot::of(document_.format);
        }
        if (name == "version") {
            required_.see(1);
            return json::Slot::of(document_.version);
        }
        if (name == "operations") {
            required_.see(2);
            document_.operations.clear();
            // expected_ was already capped at maximumOperations by historyTarget, so a large hint
            // cannot make a larger reservation.
            document_.operations.reserve(expected_);
            operations_.start(document_.operations);
            return json::Slot::of(operations_);
        }
        return json::Slot::ignored();
    }
    void end() override {
        static const char* const names[] = {"format", "version", "operations"};
        required_.requireAll(3, names, "history");
    }

private:
    SyncDocument& document_;
    std::size_t expected_;
    json::RequiredMembers required_;
    OperationsTarget operations_;
};

} // namespace

std::unique_ptr<json::ObjectTarget> historyTarget(SyncDocument& document,
                                                  std::size_t expectedOperations) {
    // The cap keeps an overlong hint, such as one derived from text length, from reserving more
    // operations than a history may hold.
    return std::make_unique<DocumentTarget>(
        document, std::min(expectedOperations, SyncDocument::maximumOperations));
}

std::size_t memberNameCount(std::string_view text, std::string_view name, std::size_t limit) {
    // Appended, not `literal + string`: g++ 12 at -O3 misreads that as an overlapping copy.
    std::string needle = "\"";
    needle.append(name).append("\":");
    std::size_t count = 0;
    // Each search resumes past the whole needle, and the loop stops once count reaches limit; e.g.
    // {"id":1,"id":2} with name id and limit 5 gives 2, and with limit 1 gives 1.
    for (std::size_t at = text.find(needle); at != std::string_view::npos && count < limit;
         at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

} // namespace pellmora
