#pragma once

#include "history/SyncDocument.h"

#include <string>
#include <vector>

// Small, readable histories: identifiers are numbered, every version is valid unless a
// test changes it.
namespace pellmora::testing {

// A valid identifier: "00000000-0000-4000-8000-" followed by `n` in 12 hex digits.
std::string id(unsigned n);

inline constexpr const char* someTime = "2026-03-04T05:06:07.089Z";

SyncValue content(std::string title, std::string password = "pw");

SyncOperation version(unsigned opID, unsigned entryID, std::vector<unsigned> parents,
                      SyncValue value);
SyncOperation version(unsigned opID, unsigned entryID, std::vector<unsigned> parents = {},
                      std::string title = "Title");
SyncOperation tombstone(unsigned opID, unsigned entryID, std::vector<unsigned> parents);

SyncDocument history(std::vector<SyncOperation> operations);

// The history operations on documents written out in a test, each input normalised first
// in the order the operation names them.
NormalizedHistory mergedOf(const SyncDocument& ours, const SyncDocument& theirs);
NormalizedHistory reconciledOf(const SyncDocument& base, const std::vector<PasswordEntry>& logins);
NormalizedHistory resolvedOf(const SyncDocument& base, std::string_view visibleID);

std::vector<std::string> idsOf(const std::vector<const SyncOperation*>& operations);
std::vector<std::string> idsOf(const std::vector<VisibleOperation>& visible);
std::vector<std::string> idsOf(const std::vector<PasswordEntry>& logins);

// The message of the VaultError `action` throws, or "" when it throws none.
template <class Action> std::string failureOf(Action&& action);

} // namespace pellmora::testing

#include "records/VaultError.h"

template <class Action> std::string pellmora::testing::failureOf(Action&& action) {
    try {
        action();
    } catch (const VaultError& error) {
        return error.message;
    }
    return "";
}
