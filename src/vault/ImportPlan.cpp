/*
 * Picks the incoming logins to add by putting a view of each login's six texts into one hash set.
 * The existing logins go in first, and then an incoming login is kept only when its insertion is
 * new.
 */
#include "vault/ImportPlan.h"

#include <array>
#include <functional>
#include <string_view>
#include <unordered_set>

namespace pellmora {

namespace {

// The six texts of a login, viewed in place: no copy of a password is made.
using Fingerprint = std::array<std::string_view, 6>;

Fingerprint fingerprintOf(const PasswordEntry& entry) {
    return {entry.title, entry.username, entry.password, entry.url, entry.notes, entry.category};
}

struct FingerprintHash {
    std::size_t operator()(const Fingerprint& fingerprint) const {
        std::size_t hash = 0;
        for (const std::string_view text : fingerprint) {
            // The same texts in different fields give a different hash. The multiplication wraps
            // on overflow because size_t is unsigned.
            hash = hash * 1000003 ^ std::hash<std::string_view>{}(text);
        }
        return hash;
    }
};

} // namespace

ImportPlan::ImportPlan(const std::vector<PasswordEntry>& existing,
                       const std::vector<PasswordEntry>& incoming) {
    std::unordered_set<Fingerprint, FingerprintHash> known;
    known.reserve(existing.size() + incoming.size());
    for (const PasswordEntry& entry : existing) {
        known.insert(fingerprintOf(entry));
    }
    for (const PasswordEntry& entry : incoming) {
        // Duplicates inside the incoming list are caught too, and the first copy wins: existing
        // {A} and incoming {A, B, B} give additions {B} and skipped 2.
        if (known.insert(fingerprintOf(entry)).second) {
            additions.push_back(entry);
        }
    }
    skipped = incoming.size() - additions.size();
}

} // namespace pellmora
