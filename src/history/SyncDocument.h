#pragma once

#include "history/SyncOperation.h"
#include "records/Limits.h"
#include "records/PasswordEntry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora {

class NormalizedHistory;

// A live head as the login list shows it: `id` is its visible identifier (the login's
// entryID, or the operation's own id while the login has several live heads).
// `operation` points into the history it came from and lives as long as that history.
struct VisibleOperation {
    std::string id;
    const SyncOperation* operation = nullptr;
};

// The operation history of a vault as it is stored and sent: a record, checked by nothing
// until it is normalised.
struct SyncDocument {
    static constexpr std::size_t maximumOperations = 20000;
    // Limits shared with the vault: largest compact JSON form and most visible logins.
    static constexpr std::size_t maximumJsonBytes = limits::payloadBytes;
    static constexpr std::size_t maximumLiveHeads = limits::logins;
    static constexpr std::size_t maximumParents = 5000;

    SyncDocument() = default;
    SyncDocument(std::string format, std::int64_t version, std::vector<SyncOperation> operations);

    // Identifier form: a random UUID as 36 lower-case hexadecimal characters, hyphenated.
    static std::string identifier();
    static bool validID(std::string_view text);
    // Timestamp form: UTC as "YYYY-MM-DDTHH:MM:SS.mmmZ".
    static std::string timestamp();
    static bool validTimestamp(std::string_view text);

    // Validates the history and gives its canonical form, or fails with a VaultError. The
    // visible state and every operation that grows a history live on the result.
    NormalizedHistory normalized() const&;
    // The same for a document that is not needed afterwards: its operations move into the
    // result instead of being copied (a vault's history is 20,000 of them).
    NormalizedHistory normalized() &&;

    bool operator==(const SyncDocument&) const = default;

    std::string format = limits::historyFormat;
    std::int64_t version = 1;
    std::vector<SyncOperation> operations;
};

// The history messages.
inline constexpr const char* invalidHistoryMessage =
    QT_TRANSLATE_NOOP("pellmora::core", "Invalid or incomplete personal sync history.");
inline constexpr const char* tooManyPasswordsMessage =
    QT_TRANSLATE_NOOP("pellmora::core", "A vault supports at most 5,000 passwords.");

} // namespace pellmora

// Every user of a history needs its normalised form.
#include "history/NormalizedHistory.h"
#include "text/Sentence.h"
