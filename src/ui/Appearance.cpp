#include "ui/Appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace pellmora::appearance {

QColor accent() {
    return QColor::fromRgbF(0.02f, 0.55f, 0.54f);
}

void apply(QApplication& application) {
    QPalette palette = application.palette();
    palette.setColor(QPalette::Highlight, accent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accent());
    application.setPalette(palette);
    application.setWindowIcon(QIcon(shieldMark(256)));
}

QPixmap shieldMark(int size) {
    QSvgRenderer renderer(QStringLiteral(":/pellmora/icons/shield-lock.svg"));
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon symbol(const char* name) {
    return QIcon(QStringLiteral(":/pellmora/icons/%1.svg").arg(QLatin1String(name)));
}

void makeProminent(QAbstractButton& button) {
    QColor faded = accent();
    faded.setAlphaF(0.45f); // disabled: the same teal, washed out by the window behind
    button.setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white;"
                                        " border: none; border-radius: 5px; padding: 6px 14px; }"
                                        "QPushButton:disabled { background-color: %2; }")
                             .arg(accent().name(), faded.name(QColor::HexArgb)));
}

void makeAlarming(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, QColor(0xc6, 0x28, 0x28));
    palette.setColor(QPalette::ButtonText, QColor(0xc6, 0x28, 0x28));
    widget.setPalette(palette);
}

void makeSecondary(QWidget& widget, qreal pointSizeFactor) {
    QFont font = widget.font();
    font.setPointSizeF(font.pointSizeF() * pointSizeFactor);
    widget.setFont(font);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
    widget.setPalette(palette);
}

void makeHeading(QWidget& widget, qreal factor, bool bold) {
    QFont font = widget.font();
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    widget.setFont(font);
}

} // namespace pellmora::appearance
