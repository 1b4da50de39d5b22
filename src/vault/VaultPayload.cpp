/*
 * Turns a vault payload into a JSON object and reads one back. payloadToJson writes kind, version
 * and the entries array, and adds sync only when a document is given; toJson feeds it a payload's
 * own parts. readVaultPayload reads from an already parsed JSON value through an ObjectReader.
 * readVaultPayloadText instead hands the text to json::readObject with a PayloadTarget, which maps
 * each top-level member to a slot in the payload as it is parsed. That target fills the payload in
 * place, creates the sync document only when its member begins, and checks at the end that the
 * three required members appeared.
 */
#include "vault/VaultPayload.h"

#include "history/HistoryJson.h"
#include "records/Json.h"
#include "records/JsonRecordReader.h"

namespace pellmora {

boost::json::value payloadToJson(std::string_view kind, std::int64_t version,
                                 const std::vector<PasswordEntry>& entries,
                                 const SyncDocument* sync, boost::json::storage_ptr storage) {
    boost::json::object object(storage);
    // At most four members: the three always written, plus sync.
    object.reserve(4);
    object.emplace("kind", kind);
    object.emplace("version", version);
    object.emplace(
        "entries",
        json::writeArray(
            entries, [&](const PasswordEntry& entry) { return toJson(entry, storage); }, storage));
    if (sync != nullptr) {
        object.emplace("sync", toJson(*sync, storage));
    }
    return object;
}

boost::json::value toJson(const VaultPayload& payload, boost::json::storage_ptr storage) {
    // Passes a pointer into the optional rather than a copy of the sync document, or null when the
    // optional is empty.
    return payloadToJson(payload.kind, payload.version, payload.entries,
                         payload.sync ? &*payload.sync : nullptr, std::move(storage));
}

VaultPayload readVaultPayload(const boost::json::value& value) {
    const json::ObjectReader reader(value, "vault contents");
    VaultPayload payload;
    payload.kind = reader.string("kind");
    payload.version = reader.integer("version");
    payload.entries = json::readArray(reader.array("entries"), readPasswordEntry);
    // A null pointer leaves sync empty.
    if (const boost::json::value* sync = reader.optional("sync")) {
        payload.sync = readSyncDocument(*sync);
    }
    return payload;
}

namespace {

// readVaultPayload's rules: kind, version and entries required, sync optional.
class PayloadTarget final : public json::ObjectTarget {
public:
    PayloadTarget(VaultPayload& payload, std::string_view text)
        : payload_(payload)
        , logins_(loginsTarget(payload.entries))
        , history_(payload, memberNameCount(text, "entryID", SyncDocument::maximumOperations)) {
        // Each login has a password, and so has each history value: room for at most twice
        // the logins, and never more than a vault may hold.
        payload.entries.reserve(memberNameCount(text, "password", limits::logins));
    }
    json::Slot member(std::string_view name) override {
        if (name == "kind") {
            // The index given to see matches the member's position in the names array that end()
            // checks.
            required_.see(0);
            return json::Slot::of(payload_.kind);
        }
        if (name == "version") {
            required_.see(1);
            return json::Slot::of(payload_.version);
        }
        if (name == "entries") {
            required_.see(2);
            return json::Slot::of(*logins_);
        }
        if (name == "sync") {
            return json::Slot::of(history_, true);
        }
        // Members with any other name are skipped.
        return json::Slot::ignored();
    }
    void end() override {
        static const char* const names[] = {"kind", "version", "entries"};
        required_.requireAll(3, names, "vault contents");
    }

private:
    // The history, when the member is there and not null.
    class History final : public json::ObjectTarget {
    public:
        History(VaultPayload& payload, std::size_t expectedOperations)
            : payload_(payload)
            , expected_(expectedOperations) {}
        // The sync document is created only here, when the member's object begins, so a payload
        // without the member keeps sync empty.
        void begin() override { target_ = historyTarget(payload_.sync.emplace(), expected_); }
        json::Slot member(std::string_view name) override { return target_->member(name); }
        void end() override { target_->end(); }

    private:
        VaultPayload& payload_;
        std::size_t expected_;
        std::unique_ptr<json::ObjectTarget> target_;
    };

    VaultPayload& payload_;
    json::RequiredMembers required_;
    std::unique_ptr<json::ArrayTarget> logins_;
    History history_;
};

} // namespace

VaultPayload readVaultPayloadText(std::string_view text) {
    VaultPayload payload;
    PayloadTarget target(payload, text);
    json::readObject(text, target);
    return payload;
}

} // namespace pellmora
