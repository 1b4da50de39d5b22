/*
 * Puts a secret on the clipboard and schedules its removal after the lifetime. Each copy replaces
 * the recorded CopiedSecret, and the timer clears only if its copy is still the latest one and
 * still on the clipboard.
 */
#include "store/ClipboardGuard.h"

namespace pellmora {

ClipboardGuard::ClipboardGuard(Clipboard& clipboard, Clock& clock,
                               std::chrono::milliseconds lifetime, QObject* parent)
    : QObject(parent)
    , clipboard_(clipboard)
    , clock_(clock)
    , lifetime_(lifetime) {}

void ClipboardGuard::copy(const QString& text) {
    clipboard_.setSecretText(text);
    copied_.emplace(clipboard_, text);
    const std::uint64_t copy = copied_->change();
    clock_.after(lifetime_, this, [this, copy] {
        if (copied_ && copied_->change() == copy) { // not replaced by a later copy
            clear();
        }
    });
}

void ClipboardGuard::clear() {
    if (copied_ && copied_->stillOn(clipboard_)) {
        clipboard_.clear();
    }
    copied_.reset();
}

} // namespace pellmora
