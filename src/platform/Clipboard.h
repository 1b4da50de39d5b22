#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

class QClipboard;

namespace pellmora {

// The system clipboard with a change count that grows with every change, by this
// application or any other, so the store can tell whether anyone replaced what it copied.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces everything on the clipboard with the text, marked as a secret.
    virtual void setSecretText(const QString& text) = 0;
    virtual void clear() = 0;
    virtual std::uint64_t changeCount() const = 0;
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

    // Another application puts something on the clipboard.
    void copyFromAnotherApplication(const QString& text);
    const QString& text() const { return text_; }
    bool markedSecret() const { return secret_; }

private:
    QString text_;
    bool secret_ = false;
    std::uint64_t changes_ = 0;
};

} // namespace pellmora
