#pragma once

#include "crypto/Wipe.h"
#include "history/OperationList.h"
#include "history/SyncOperation.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pellmora {

// The compact JSON text of one operation, exactly as toJson(operation) is serialised. An
// operation never changes once written (only its content goes once it is superseded), so a
// history keeps these texts and a save writes only those of the operations it adds. Texts
// hold passwords: wiped when dropped.
class OperationText {
public:
    // Writes the text of `operation`, in the size compactJsonSize gives for it.
    explicit OperationText(const SyncOperation& operation);

    std::string_view whole() const { return *text_; }
    // The operation's id as its text names it.
    std::string_view id() const { return whole().substr(idAt, idLength_); }
    bool hasValue() const { return valueAt_ != 0; }
    // The "value" object: {"title":…,"category":…}. Empty without one.
    std::string_view value() const {
        return hasValue() ? whole().substr(valueAt_, whole().size() - 1 - valueAt_)
                          : std::string_view();
    }
    // Whether this is the text of `operation` as it stands: the same id, and content exactly
    // when it has content. In histories that grew from one another an operation's id names
    // the same metadata, and its digest the same content.
    bool describes(const SyncOperation& operation) const {
        return id() == operation.id && hasValue() == operation.value.has_value();
    }

private:
    static constexpr std::size_t idAt = 7; // after {"id":"

    std::shared_ptr<const crypto::SecretText> text_;
    std::uint32_t idLength_ = 0;
    std::uint32_t valueAt_ = 0;
};

// The texts of a history's operations, in its order.
using OperationTexts = std::vector<OperationText>;

// The texts of `operations` (in ascending id order), taking from `earlier` (the texts of a
// history they grew from, in the same order, or null) every text that still describes its
// operation, and writing the others.
OperationTexts textsOf(const OperationList& operations, const OperationTexts* earlier);

} // namespace pellmora
