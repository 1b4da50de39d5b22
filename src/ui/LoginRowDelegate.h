#pragma once

#include <QStyledItemDelegate>

namespace pellmora {

// A row of the login list: the title in a headline font and, below it, the user name in
// a caption font and the secondary colour (the palette's PlaceholderText role).
class LoginRowDelegate final : public QStyledItemDelegate {
public:
    static constexpr int usernameRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static QFont headline(const QFont& base);
    static QFont caption(const QFont& base);
};

} // namespace pellmora
