#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace pellmora {

SystemClipboard::SystemClipboard(QObject* parent)
    : QObject(parent)
    , clipboard_(QGuiApplication::clipboard()) {
    // Every change of the clipboard (not the selection) counts, except the notice of our
    // own write, which setSecretText counted already: the notice may come at once or later,
    // and counting it late would make the store believe someone else copied since.
    connect(clipboard_, &QClipboard::dataChanged, this, [this] {
        // Not ownsClipboard(): several platforms never report ownership.
        const bool ours = clipboard_->mimeData(QClipboard::Clipboard) == lastWritten_;
        if (!ours) {
            ++changes_;
        }
    });
}

void SystemClipboard::setSecretText(const QString& text) {
    // Setting new data replaces all earlier content: this is the clear and the write.
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    lastWritten_ = data;
    ++changes_;
    clipboard_->setMimeData(data, QClipboard::Clipboard);
}

void SystemClipboard::clear() {
    // Empty data of our own rather than no owner: when the owner goes away, Weston offers the
    // copy of the text it keeps of every selection, as clipboard managers do, and the secret
    // would come back. A new selection without any format makes it drop that copy.
    auto* empty = new QMimeData;
    lastWritten_ = empty;
    ++changes_;
    clipboard_->setMimeData(empty, QClipboard::Clipboard);
}

QString SystemClipboard::text() const {
    return clipboard_->text(QClipboard::Clipboard);
}

void MemoryClipboard::setSecretText(const QString& text) {
    clear();
    text_ = text;
    secret_ = true;
    ++changes_;
}

void MemoryClipboard::clear() {
    text_.clear();
    secret_ = false;
    ++changes_;
}

void MemoryClipboard::copyFromAnotherApplication(const QString& text) {
    text_ = text;
    secret_ = false;
    ++changes_;
}

void MemoryClipboard::takeOverByClipboardManager() {
    secret_ = false;
    ++changes_;
}

} // namespace pellmora
