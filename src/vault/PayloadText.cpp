#include "vault/PayloadText.h"

#include "records/Json.h"
#include "vault/VaultCrypto.h"

#include <string>

namespace pellmora {

// The visible operations are the live heads in the history's order, the operations that
// keep their content.
PayloadText::PayloadText(const NormalizedHistory& history)
    : history_(history)
    , texts_(history.operationTexts())
    , visible_(history.sharedVisibleOperations()) {
    positions_.reserve(visible_->size());
    const OperationList& operations = history.operations();
    for (std::size_t position = 0; position < operations.size(); ++position) {
        if (operations[position].value) {
            positions_.push_back(position);
        }
    }
}

// payloadToJson's members in its order: kind, version, entries, sync; a login as toJson
// writes a PasswordEntry (its id, then its six fields, which are its content's members).
namespace {

std::string head() {
    std::string piece = "{\"kind\":";
    json::appendQuoted(piece, VaultCrypto::personalKind);
    piece += ",\"version\":1,\"entries\":[";
    return piece;
}

constexpr std::string_view syncMember = "],\"sync\":";

} // namespace

void PayloadText::writeTo(ByteSink& out) const {
    const OperationTexts& texts = *texts_;
    std::string piece = head();
    out.write(piece);
    for (std::size_t i = 0; i < visible_->size(); ++i) {
        piece.assign(i == 0 ? "{\"id\":" : ",{\"id\":");
        json::appendQuoted(piece, (*visible_)[i].id);
        piece.push_back(',');
        out.write(piece);
        // the content's members and its brace
        out.write(texts[positions_[i]].value().substr(1));
    }
    out.write(syncMember);
    history_.writeJson(out);
    out.write(std::string_view("}"));
}

// The lengths of writeTo's pieces, added up without going through the history's texts.
std::size_t PayloadText::size() const {
    const OperationTexts& texts = *texts_;
    std::size_t size = head().size();
    for (std::size_t i = 0; i < visible_->size(); ++i) {
        const std::size_t opening = std::string_view(i == 0 ? "{\"id\":" : ",{\"id\":").size();
        size += opening + json::quotedSize((*visible_)[i].id) + 1 +
                texts[positions_[i]].value().size() - 1;
    }
    return size + syncMember.size() + history_.jsonSize() + 1;
}

std::vector<PasswordEntry> PayloadText::entries() const {
    std::vector<PasswordEntry> logins;
    logins.reserve(visible_->size());
    for (const VisibleOperation& shown : *visible_) {
        const SyncValue& content = *shown.operation->value;
        logins.emplace_back(shown.id, content.title, content.username, content.password,
                            content.url, content.notes, content.category);
    }
    return logins;
}

} // namespace pellmora
