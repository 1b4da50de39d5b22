#include "store/CopiedSecret.h"

#include "crypto/SecureRandom.h"
#include "crypto/Sha256.h"

#include <QByteArray>
#include <algorithm>

namespace pellmora {

namespace {

constexpr std::size_t saltLength = 32;

// Overwrites the characters of a text read from the clipboard before it is freed. Qt may
// keep copies of its own (the conversion from the owner); this one at least is not left.
void wipeText(QString& text) {
    if (!text.isEmpty()) {
        crypto::wipe(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    }
}

} // namespace

CopiedSecret::CopiedSecret(const Clipboard& clipboard, const QString& text)
    : change_(clipboard.changeCount())
    , salt_(saltLength) {
    if (!text.isEmpty()) {
        crypto::fillRandom(salt_);
        digest_ = digestOf(text);
    }
}

bool CopiedSecret::stillOn(const Clipboard& clipboard) const {
    if (clipboard.changeCount() == change_) {
        return true;
    }
    if (digest_.empty()) {
        return false;
    }
    QString current = clipboard.text();
    const bool same = !current.isEmpty() && digestOf(current) == digest_;
    wipeText(current);
    return same;
}

crypto::SecretBytes CopiedSecret::digestOf(const QString& text) const {
    QByteArray utf8 = text.toUtf8();
    crypto::SecretBytes input(salt_.begin(), salt_.end());
    input.insert(input.end(), utf8.begin(), utf8.end());
    crypto::wipe(utf8.data(), static_cast<std::size_t>(utf8.size()));
    crypto::Sha256Digest digest = crypto::sha256(input);
    crypto::SecretBytes result(digest.begin(), digest.end());
    crypto::wipe(digest.data(), digest.size());
    return result;
}

} // namespace pellmora
