#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

class QClipboard;

namespace pellmora {

// The system clipboard with a change count that grows with every change, by this
// application or any other, so the store can tell whether anyone replaced what it copied.
// A clipboard manager that takes over what we copied (same text, new owner) is a change
// too; `text` lets the store see that the secret is still there.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces everything on the clipboard with the text, marked as a secret.
    virtual void setSecretText(const QString& text) = 0;
    virtual void clear() = 0;
    virtual std::uint64_t changeCount() const = 0;
    // The clipboard's text now, empty when it holds none. May ask the owning application,
    // and wait for it.
    virtual QString text() const = 0;
};

// QClipboard. Copied text also carries the x-kde-passwordManagerHint "secret" hint, the
// convention that keeps clipboard managers from keeping it in their history.
class SystemClipboard final : public QObject, public Clipboard {
    Q_OBJECT
public:
    explicit SystemClipboard(QObject* parent = nullptr);

    void setSecretText(const QString& text) override;
    void clear() override;
    std::uint64_t changeCount() const override { return changes_; }
    QString text() const override;

private:
    QClipboard* clipboard_;
    const void* lastWritten_ = nullptr; // identifies our own data, never dereferenced
    std::uint64_t changes_ = 0;
};

class MemoryClipboard final : public Clipboard {
public:
    void setSecretText(const QString& text) override;
    void clear() override;
    std::uint64_t changeCount() const override { return changes_; }
    QString text() const override { return text_; }

    // Another application puts something on the clipboard.
    void copyFromAnotherApplication(const QString& text);
    // A clipboard manager takes ownership of what is there: a change with the same text,
    // without our secret hint.
    void takeOverByClipboardManager();
    bool markedSecret() const { return secret_; }

private:
    QString text_;
    bool secret_ = false;
    std::uint64_t changes_ = 0;
};

} // namespace pellmora
