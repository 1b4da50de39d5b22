#pragma once

#include <QLabel>
#include <QTextEdit>

namespace pellmora {

// A read-only value of the detail pane: plain text selectable with the mouse, wrapped at
// word boundaries or, for long runs without spaces (a password, an address), anywhere, and
// as tall as its text at the width it is given, so that the pane around it scrolls rather
// than cutting it. Its accessible name is the text, or `emptyName` when there is none.
class ValueText final : public QTextEdit {
    Q_OBJECT
public:
    ValueText(const QString& text, QString emptyName, QWidget* parent = nullptr);

    void setValue(const QString& text);
    QString value() const { return toPlainText(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString emptyName_;
};

// One line of text cut with an ellipsis to the width it is given; the whole text is its
// tooltip and its accessible description.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    QString fullText() const { return full_; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString full_;
};

} // namespace pellmora
