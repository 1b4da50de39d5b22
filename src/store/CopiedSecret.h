#pragma once

#include "crypto/Wipe.h"
#include "platform/Clipboard.h"

#include <QString>
#include <cstdint>

namespace pellmora {

// What the store keeps of a secret it put on the clipboard, so that it can later tell
// whether the clipboard still holds it: the change count right after the copy and a
// SHA-256 of the text under a random salt of this copy, never the text. Both are wiped
// when dropped.
class CopiedSecret {
public:
    // Call right after `clipboard.setSecretText(text)`.
    CopiedSecret(const Clipboard& clipboard, const QString& text);

    // The change count after the copy; it tells one copy from any later one.
    std::uint64_t change() const { return change_; }

    // Whether clearing the clipboard removes this secret and nothing of anyone else's: true
    // when nobody changed the clipboard since, or when it holds exactly this text again (a
    // clipboard manager took it over, or another application put the same text back, which
    // is our secret all the same). Text anyone else put there is never ours to clear.
    bool stillOn(const Clipboard& clipboard) const;

private:
    crypto::SecretBytes digestOf(const QString& text) const;

    std::uint64_t change_;
    crypto::SecretBytes salt_;
    crypto::SecretBytes digest_; // empty for an empty copy, which any text-less clipboard matches
};

} // namespace pellmora
