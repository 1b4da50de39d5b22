#pragma once

#include "history/SyncOperation.h"
#include "vault/PasswordEntry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora {

struct SyncDocument;

// A live head as the login list shows it: `id` is its visible identifier (the login's
// entryID, or the operation's own id while the login has several live heads).
// `operation` points into the document it came from and lives as long as that document.
struct VisibleOperation {
    std::string id;
    const SyncOperation* operation = nullptr;
};

// The operation history of a vault. Every operation returns a new document and leaves
// this one unchanged; a failure leaves no partial result.
struct SyncDocument {
    static constexpr std::size_t maximumOperations = 20000;
    // Limits shared with the vault: largest compact JSON form and most visible logins.
    static constexpr std::size_t maximumJsonBytes = 20'971'520;
    static constexpr std::size_t maximumLiveHeads = 5000;
    static constexpr std::size_t maximumParents = 5000;

    SyncDocument() = default;
    SyncDocument(std::string format, std::int64_t version, std::vector<SyncOperation> operations);

    // Identifier form: a random UUID as 36 lower-case hexadecimal characters, hyphenated.
    static std::string identifier();
    static bool validID(std::string_view text);
    // Timestamp form: UTC as "YYYY-MM-DDTHH:MM:SS.mmmZ".
    static std::string timestamp();
    static bool validTimestamp(std::string_view text);

    // Validates the history and gives its canonical form, or fails with a VaultError.
    SyncDocument normalized() const;

    // Read-only views of a normalised history.
    std::vector<const SyncOperation*> heads() const;
    std::vector<VisibleOperation> visibleOperations() const;
    std::vector<PasswordEntry> entries() const;
    std::size_t conflictCount() const;

    // The union of both histories.
    SyncDocument merging(const SyncDocument& other) const;
    // This history extended by the operations that turn its visible logins into `logins`.
    SyncDocument reconciling(const std::vector<PasswordEntry>& logins) const;
    // This history extended by one version that supersedes every head of the login shown
    // under `visibleID`, keeping that version's content.
    SyncDocument resolving(std::string_view visibleID) const;

    bool operator==(const SyncDocument&) const = default;

    std::string format = "PellmoraSync";
    std::int64_t version = 1;
    std::vector<SyncOperation> operations;
};

// The history messages.
inline constexpr const char* invalidHistoryMessage = "Invalid or incomplete personal sync history.";
inline constexpr const char* tooManyPasswordsMessage = "A vault supports at most 5,000 passwords.";

} // namespace pellmora
