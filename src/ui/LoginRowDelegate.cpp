/*
 * Paints each login row as two elided lines of text over the style's normal item background. It
 * also reports a row height that fits both lines. `paint` and `sizeHint` take their fonts from the
 * same two helpers, so the painted lines and the reported height stay in step.
 */
#include "ui/LoginRowDelegate.h"

#include <QApplication>
#include <QPainter>

namespace pellmora {

namespace {

constexpr int padding = 6;

} // namespace

QFont LoginRowDelegate::headline(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    return font;
}

QFont LoginRowDelegate::caption(const QFont& base) {
    QFont font = base;
    // The caption is 85% of the base point size, so 12 pt becomes 10.2 pt.
    font.setPointSizeF(base.pointSizeF() * 0.85);
    return font;
}

void LoginRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Clearing the text lets the style draw only the background and selection, with no label of
    // its own under the two lines painted below.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    // The text area is inset 6 px left and right and 3 px top and bottom.
    const QRect area = option.rect.adjusted(padding, padding / 2, -padding, -padding / 2);
    const QFont title = headline(option.font);
    const QFont username = caption(option.font);
    const int titleHeight = QFontMetrics(title).height();

    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(title);
    painter->drawText(
        QRect(area.left(), area.top(), area.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(title).elidedText(index.data().toString(), Qt::ElideRight, area.width()));
    painter->setFont(username);
    // The user name uses the secondary colour only when the row is not selected. On a selected row
    // both lines use the highlighted text colour.
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                             : option.palette.color(QPalette::PlaceholderText));
    painter->drawText(
        QRect(area.left(), area.top() + titleHeight, area.width(), QFontMetrics(username).height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(username).elidedText(index.data(usernameRole).toString(), Qt::ElideRight,
                                          area.width()));
    painter->restore();
}

QSize LoginRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int height = QFontMetrics(headline(option.font)).height() +
                       QFontMetrics(caption(option.font)).height() + padding;
    return {200, height};
}

} // namespace pellmora
