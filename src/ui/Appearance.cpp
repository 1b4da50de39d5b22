#include "ui/Appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace pellmora::appearance {

QColor accent() {
    return QColor::fromRgbF(0.02f, 0.55f, 0.54f);
}

namespace {

double luminance(const QColor& colour) {
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

QColor mixed(const QColor& from, const QColor& to, double share) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto mix = [share](float x, float y) {
        return static_cast<float>(x + (y - x) * share);
    };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
                            mix(a.blueF(), b.blueF()));
}

bool dark(const QColor& background) {
    return luminance(background) < 0.18;
}

// The text colour moved towards the background as far as the contrast allows, with a
// margin, against every background the secondary text is drawn on.
QColor secondaryFor(const QPalette& palette, QPalette::ColorGroup group) {
    const QColor text = palette.color(group, QPalette::Text);
    const QColor backgrounds[] = {palette.color(group, QPalette::Base),
                                  palette.color(group, QPalette::Window),
                                  palette.color(group, QPalette::AlternateBase)};
    const QColor middle = mixed(backgrounds[0], backgrounds[1], 0.5);
    for (double share = 0.5; share > 0.0; share -= 0.02) {
        const QColor candidate = mixed(text, middle, share);
        bool readable = true;
        for (const QColor& background : backgrounds) {
            readable = readable && contrast(candidate, background) >= minimumContrast + 0.3;
        }
        if (readable) {
            return candidate;
        }
    }
    return text;
}

} // namespace

double contrast(const QColor& first, const QColor& second) {
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

QColor alarm(const QColor& background) {
    return dark(background) ? QColor(0xff, 0x8a, 0x80) : QColor(0xc6, 0x28, 0x28);
}

QColor readable(const QColor& colour, const QColor& background) {
    QColor shade = colour.toRgb();
    const QColor towards = dark(background) ? QColor(Qt::white) : QColor(Qt::black);
    for (double share = 0.0; share <= 1.0; share += 0.05) {
        shade = mixed(colour, towards, share);
        if (contrast(shade, background) >= minimumContrast + 0.3) {
            break;
        }
    }
    return shade;
}

QPalette themed(QPalette palette) {
    palette.setColor(QPalette::Highlight, accent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Links are text: the accent, darkened (or lightened) until it reads on the window.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Link,
                         readable(accent(), palette.color(group, QPalette::Window)));
    }
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::PlaceholderText, secondaryFor(palette, group));
    }
    return palette;
}

void apply(QApplication& application) {
    application.setPalette(themed(application.palette()));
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
    palette.setColor(QPalette::WindowText, alarm(palette.color(QPalette::Window)));
    palette.setColor(QPalette::ButtonText, alarm(palette.color(QPalette::Button)));
    widget.setPalette(palette);
}

void makeSecondary(QWidget& widget, qreal pointSizeFactor) {
    QFont font = widget.font();
    font.setPointSizeF(font.pointSizeF() * pointSizeFactor);
    widget.setFont(font);
    QPalette palette = widget.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor secondary = palette.color(group, QPalette::PlaceholderText);
        palette.setColor(group, QPalette::WindowText, secondary);
        palette.setColor(group, QPalette::Text, secondary);
    }
    widget.setPalette(palette);
}

void makeHeading(QWidget& widget, qreal factor, bool bold) {
    QFont font = widget.font();
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    widget.setFont(font);
}

} // namespace pellmora::appearance
