#pragma once

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "store/CopiedSecret.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

namespace pellmora {

// Puts secrets on the clipboard and takes them off again: after `lifetime`, or when asked
// (a lock), but only while the clipboard still holds the secret it put there.
class ClipboardGuard final : public QObject {
public:
    ClipboardGuard(Clipboard& clipboard, Clock& clock, std::chrono::milliseconds lifetime,
                   QObject* parent = nullptr);

    void copy(const QString& text);
    // Clears only while the clipboard still holds the secret: see CopiedSecret::stillOn.
    void clear();

private:
    Clipboard& clipboard_;
    Clock& clock_;
    std::chrono::milliseconds lifetime_;
    std::optional<CopiedSecret> copied_;
};

} // namespace pellmora
