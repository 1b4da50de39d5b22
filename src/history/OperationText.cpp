/*
 * Writes the compact JSON text of operations and of whole histories. Each OperationText records
 * where its id and value object sit, so later reads slice the text without parsing it. textsOf
 * reuses the texts a grown history shares with its source, and writeJson streams the header, those
 * texts and the closing brackets.
 */
#include "history/OperationText.h"

#include "history/HistoryJson.h"
#include "history/NormalizedHistory.h"
#include "records/Json.h"

namespace pellmora {

namespace {

// Writes ,"name":"value", so it serves only members that follow another.
void appendMember(crypto::SecretText& text, std::string_view name, std::string_view value) {
    text.push_back(',');
    json::appendQuoted(text, name);
    text.push_back(':');
    json::appendQuoted(text, value);
}

} // namespace

// Members in toJson's order; optional ones left out when absent.
OperationText::OperationText(const SyncOperation& operation) {
    auto text = std::make_shared<crypto::SecretText>();
    text->reserve(compactJsonSize(operation));
    text->append("{\"id\":");
    json::appendQuoted(*text, operation.id);
    // idAt counts {"id": and the opening quote; a 36-character id makes the text 44 bytes here,
    // and 44 - 7 - 1 gives 36.
    idLength_ = static_cast<std::uint32_t>(text->size() - idAt - 1);
    appendMember(*text, "entryID", operation.entryID);
    text->append(",\"parents\":[");
    for (std::size_t i = 0; i < operation.parents.size(); ++i) {
        if (i > 0) {
            text->push_back(',');
        }
        json::appendQuoted(*text, operation.parents[i]);
    }
    text->append(operation.deleted ? "],\"deleted\":true" : "],\"deleted\":false");
    if (operation.digest) {
        appendMember(*text, "digest", *operation.digest);
    }
    appendMember(*text, "modifiedAt", operation.modifiedAt);
    if (const std::optional<SyncValue>& value = operation.value) {
        text->append(",\"value\":");
        // Offset of the value object's brace, which is never 0 because the id comes first, so 0
        // marks no value; value() then cuts off only the final closing brace.
        valueAt_ = static_cast<std::uint32_t>(text->size());
        text->append("{\"title\":");
        json::appendQuoted(*text, value->title);
        appendMember(*text, "username", value->username);
        appendMember(*text, "password", value->password);
        appendMember(*text, "url", value->url);
        appendMember(*text, "notes", value->notes);
        appendMember(*text, "category", value->category);
        text->push_back('}');
    }
    text->push_back('}');
    text_ = std::move(text);
}

// toJson's members in its order: format, version, operations.
void NormalizedHistory::writeJson(ByteSink& out) const {
    const std::shared_ptr<const OperationTexts> texts = operationTexts();
    std::string head = "{\"format\":";
    json::appendQuoted(head, format());
    head += ",\"version\":" + std::to_string(version()) + ",\"operations\":[";
    out.write(head);
    // Commas go only between texts, so a history with no operations ends in "operations":[]}.
    for (std::size_t i = 0; i < texts->size(); ++i) {
        if (i > 0) {
            out.write(std::string_view(","));
        }
        out.write((*texts)[i].whole());
    }
    out.write(std::string_view("]}"));
}

// Both lists are in ascending id order, so one walk pairs them.
OperationTexts textsOf(const OperationList& operations, const OperationTexts* earlier) {
    OperationTexts texts;
    texts.reserve(operations.size());
    std::size_t next = 0;
    for (const SyncOperation& operation : operations) {
        // Earlier texts with smaller ids belong to operations this list does not hold.
        while (earlier != nullptr && next < earlier->size() &&
               (*earlier)[next].id() < operation.id) {
            ++next;
        }
        // A text is reused only while its presence of content matches: an earlier text with a
        // value, for an operation that no longer has one, is written again.
        if (earlier != nullptr && next < earlier->size() && (*earlier)[next].describes(operation)) {
            texts.push_back((*earlier)[next]);
        } else {
            texts.emplace_back(operation);
        }
    }
    return texts;
}

} // namespace pellmora
