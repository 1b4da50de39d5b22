#pragma once

#include "crypto/ByteSink.h"
#include "history/NormalizedHistory.h"
#include "records/PasswordEntry.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace pellmora {

// The compact JSON text of the personal payload of a normalised history (its visible logins
// and the history itself), exactly as json::write(payloadToJson(personalKind, 1,
// history.entries(), &history.document())) gives it, written in pieces from the texts the
// history keeps of its operations: a login's text is its operation's content behind its
// visible id. Nothing of it is written until writeTo.
class PayloadText {
public:
    explicit PayloadText(const NormalizedHistory& history);

    void writeTo(ByteSink& out) const;
    // The length of the text, counted without keeping it.
    std::size_t size() const;
    std::size_t loginCount() const { return visible_->size(); }
    // The visible logins the text lists, in its order.
    std::vector<PasswordEntry> entries() const;

private:
    NormalizedHistory history_; // shares the document the operations below point into
    std::shared_ptr<const OperationTexts> texts_;
    std::shared_ptr<const std::vector<VisibleOperation>> visible_;
    std::vector<std::size_t> positions_; // of each visible operation among the operations
};

} // namespace pellmora
