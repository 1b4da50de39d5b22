/*
 * ValueText is a read-only text edit that sizes itself by height-for-width, laying its text out in
 * a separate QTextDocument to measure it. ElidedLabel keeps the full text in full_ and elides
 * again to its contents width after every resize or font change.
 */
#include "ui/TextViews.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <cmath>

namespace pellmora {

ValueText::ValueText(const QString& text, QString emptyName, QWidget* parent)
    : QTextEdit(parent)
    , emptyName_(std::move(emptyName)) {
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus); // Tab goes to the commands; the pane scrolls around it
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With no document margin, the text lines up with the labels beside it.
    document()->setDocumentMargin(0);
    // Drawn on the pane's own background, like the labels beside it.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setValue(text);
}

void ValueText::setValue(const QString& text) {
    setPlainText(text);
    setAccessibleName(text.isEmpty() ? emptyName_ : text);
    updateGeometry();
}

int ValueText::heightForWidth(int width) const {
    // A separate document with the same font, margin and wrap mode as the view gives the height
    // without disturbing the shown document.
    QTextDocument measured;
    measured.setDefaultFont(font());
    measured.setDocumentMargin(0);
    QTextOption option = measured.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    measured.setDefaultTextOption(option);
    // An empty value is measured as one space, so it still takes one line's height.
    measured.setPlainText(toPlainText().isEmpty() ? QStringLiteral(" ") : toPlainText());
    // The frames are taken off the width, with at least 1 so that a narrow or zero width does not
    // give a zero or negative text width.
    measured.setTextWidth(std::max(1, width - 2 * frameWidth()));
    // The height is rounded up so the last line is not cut off.
    return static_cast<int>(std::ceil(measured.size().height())) + 2 * frameWidth();
}

QSize ValueText::sizeHint() const {
    // Before the first layout the widget may still be small, so the hint assumes at least 120
    // pixels.
    const int width = std::max(this->width(), 120);
    return {width, heightForWidth(width)};
}

QSize ValueText::minimumSizeHint() const {
    return {40, heightForWidth(std::max(width(), 40))};
}

void ValueText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // Geometry is requested again only when the height no longer fits the new width, so a fitting
    // resize ends the cycle.
    if (height() != heightForWidth(width())) {
        updateGeometry();
    }
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
    , full_(text) {
    setTextFormat(Qt::PlainText);
    setToolTip(text);
    setAccessibleName(text);
    setAccessibleDescription(text);
    // The Ignored horizontal policy lets the layout shrink the label below the full text's width,
    // where elide cuts it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const {
    // Leaves room for about four ellipsis widths at the least.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4, fontMetrics().height()};
}

QSize ElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(full_) + 2, fontMetrics().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        elide();
        updateGeometry();
    }
}

void ElidedLabel::elide() {
    const int room = std::max(0, contentsRect().width());
    // QLabel::setText is called directly so that full_ keeps the whole text for later resizes.
    QLabel::setText(fontMetrics().elidedText(full_, Qt::ElideRight, room));
}

} // namespace pellmora
