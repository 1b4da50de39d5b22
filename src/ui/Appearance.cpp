/*
 * Colours, icons and fonts shared by the screens, with every contrast rule checked in code rather
 * than trusted to fixed values. The measuring helpers (`luminance`, `contrast`, `mixed`) feed the
 * colour searches (`readable`, `fill`, `secondaryFor`), which move a colour towards black, white
 * or a background in small steps until it meets a contrast target. `palette` builds the greys of a
 * scheme and passes them through `themed` for the accent roles. Widgets made alarming or secondary
 * are marked with a dynamic property, so `apply` can find them and recolour them after a scheme
 * change.
 */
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

// Relative luminance from 0 (black) to 1 (white), as WCAG 2 defines it. Each sRGB channel is first
// made linear: small values are divided by 12.92, and larger ones go through the 2.4 power curve.
// The channels are then weighted, so green counts most and blue least.
double luminance(const QColor& colour) {
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// Straight per-channel interpolation in sRGB values. A share of 0 gives `from`, and a share of 1
// gives `to`. The result is always opaque, because `fromRgbF` is called without an alpha.
QColor mixed(const QColor& from, const QColor& to, double share) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto mix = [share](float x, float y) {
        return static_cast<float>(x + (y - x) * share);
    };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
                            mix(a.blueF(), b.blueF()));
}

// A background counts as dark below a luminance of 0.18. This decides whether `readable` and
// `alarm` move colours towards white or towards black.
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
    // The fade target is halfway between Base and Window. AlternateBase is only checked in the
    // loop, not mixed in.
    const QColor middle = mixed(backgrounds[0], backgrounds[1], 0.5);
    // The search starts at the most faded shade (half way to the backgrounds) and steps back
    // towards the full text colour. The first shade that passes is therefore the faintest one that
    // still reads at 4.8:1 on all three backgrounds. If no share passes, the plain text colour is
    // used.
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

// The ratio puts the lighter colour on top, so the argument order does not matter. For example,
// white against black gives (1 + 0.05) / (0 + 0.05) = 21.
double contrast(const QColor& first, const QColor& second) {
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

// One starting red is picked for dark backgrounds and another for light ones. `readable` then
// pushes it further if the background still needs it.
QColor alarm(const QColor& background) {
    return readable(dark(background) ? QColor(0xff, 0xa8, 0xa0) : QColor(0xc6, 0x28, 0x28),
                    background);
}

QColor readable(const QColor& colour, const QColor& background) {
    // The starting shade is already converted to RGB. If no step reaches the target, the last
    // shade tried is returned, which is near pure white or pure black.
    QColor shade = colour.toRgb();
    const QColor towards = dark(background) ? QColor(Qt::white) : QColor(Qt::black);
    // The search goes in 5% steps away from `colour`, and the first shade reaching 4.8:1 (the
    // minimum plus a 0.3 margin) wins. On a dark background the colour is lightened towards white;
    // otherwise it is darkened towards black.
    for (double share = 0.0; share <= 1.0; share += 0.05) {
        shade = mixed(colour, towards, share);
        if (contrast(shade, background) >= minimumContrast + 0.3) {
            break;
        }
    }
    return shade;
}

// 6:1 rather than 4.5:1: thin white glyphs on it are drawn a little grey at their edges.
QColor fill() {
    QColor shade = accent();
    // The accent is darkened in 2% steps towards black until white reads on it at 6:1. The accent
    // itself is the first candidate, at share 0.
    for (double share = 0.0; share <= 1.0; share += 0.02) {
        shade = mixed(accent(), Qt::black, share);
        if (contrast(Qt::white, shade) >= 6.0) {
            break;
        }
    }
    return shade;
}

QPalette themed(QPalette palette) {
    // Setting a colour without a group sets it in all three groups, so Highlight stays the same
    // when the window is inactive or disabled.
    palette.setColor(QPalette::Highlight, fill());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Links are text: the accent, darkened (or lightened) until it reads on the window.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Link,
                         readable(accent(), palette.color(group, QPalette::Window)));
    }
    // This runs after the other roles are set, because `secondaryFor` reads each group's Text,
    // Base, Window and AlternateBase. The Disabled group gets a secondary shade faded from its own
    // disabled text colour.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::PlaceholderText, secondaryFor(palette, group));
    }
    return palette;
}

QPalette palette(Scheme scheme) {
    const bool darkScheme = scheme == Scheme::dark;
    // Grey steps of our own in both schemes; each text colour reads at 4.5:1 or more on
    // every background it is drawn on, disabled text included.
    const QColor window = darkScheme ? QColor(0x1e, 0x1f, 0x22) : QColor(0xf3, 0xf3, 0xf3);
    const QColor base = darkScheme ? QColor(0x16, 0x17, 0x19) : QColor(Qt::white);
    const QColor alternate = darkScheme ? QColor(0x25, 0x26, 0x2a) : QColor(0xf7, 0xf7, 0xf7);
    const QColor button = darkScheme ? QColor(0x2d, 0x2f, 0x33) : QColor(0xe8, 0xe8, 0xe8);
    const QColor text = darkScheme ? QColor(0xe8, 0xe8, 0xe8) : QColor(0x1a, 0x1a, 0x1a);
    const QColor disabled = darkScheme ? QColor(0xb8, 0xb8, 0xb8) : QColor(0x5e, 0x5e, 0x5e);
    // The two-colour constructor fills in every role from the button and window colours. The loop
    // below then overrides those roles in each group.
    QPalette made(button, window);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Only the Disabled group gets the disabled grey. Tooltip text keeps the normal text
        // colour in all groups.
        const QColor shown = group == QPalette::Disabled ? disabled : text;
        made.setColor(group, QPalette::Window, window);
        made.setColor(group, QPalette::Base, base);
        made.setColor(group, QPalette::AlternateBase, alternate);
        made.setColor(group, QPalette::Button, button);
        made.setColor(group, QPalette::ToolTipBase, button);
        made.setColor(group, QPalette::WindowText, shown);
        made.setColor(group, QPalette::Text, shown);
        made.setColor(group, QPalette::ButtonText, shown);
        made.setColor(group, QPalette::ToolTipText, text);
        made.setColor(group, QPalette::BrightText, darkScheme ? Qt::white : Qt::black);
        made.setColor(group, QPalette::Light, darkScheme ? button.lighter(130) : Qt::white);
        made.setColor(group, QPalette::Midlight, darkScheme ? button.lighter(115) : window);
        made.setColor(group, QPalette::Mid, darkScheme ? button.lighter(150) : button.darker(130));
        made.setColor(group, QPalette::Dark, darkScheme ? Qt::black : button.darker(160));
        made.setColor(group, QPalette::Shadow, Qt::black);
    }
    // The greys are passed through `themed`, so Highlight, Link and PlaceholderText are derived
    // from the colours just set.
    return themed(made);
}

namespace {

// This dynamic property marks widgets restyled by `makeAlarming` or `makeSecondary`. `apply` finds
// them again by this mark. Any non-empty value other than "alarming" is treated as secondary.
constexpr const char* styleProperty = "pellmoraStyle";

// The colours of a widget made alarming or secondary, from the palette it inherits now.
void restyle(QWidget& widget) {
    const QString style = widget.property(styleProperty).toString();
    // Widgets that were never marked keep whatever palette they inherit, and are left alone.
    if (style.isEmpty()) {
        return;
    }
    // From the application's palette: the parent's may not have taken a new one yet.
    QPalette palette = QApplication::palette(&widget);
    if (style == QLatin1String("alarming")) {
        // The role is set without a group, so the red also applies in the Disabled group. Each
        // text role is measured against its own background: window text against Window, button
        // text against Button.
        palette.setColor(QPalette::WindowText, alarm(palette.color(QPalette::Window)));
        palette.setColor(QPalette::ButtonText, alarm(palette.color(QPalette::Button)));
    } else {
        // Only Active and Inactive are changed, so disabled secondary text keeps the palette's
        // disabled colour.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            const QColor secondary = palette.color(group, QPalette::PlaceholderText);
            palette.setColor(group, QPalette::WindowText, secondary);
            palette.setColor(group, QPalette::Text, secondary);
        }
    }
    // The widget now holds a palette of its own. It takes new colours only when `restyle` runs
    // again, which is why `apply` walks all widgets.
    widget.setPalette(palette);
}

} // namespace

void apply(QApplication& application, Scheme scheme) {
    // The application palette must be set first. `restyle` reads it back through
    // `QApplication::palette` for each widget.
    QApplication::setPalette(palette(scheme));
    // Widgets with colours of their own take them again from the new palette.
    for (QWidget* widget : QApplication::allWidgets()) {
        restyle(*widget);
    }
    (void)application;
}

void apply(QApplication& application) {
    apply(application, Scheme::light);
    // The icon is drawn at 256 device-independent pixels, from the same SVG as `shieldMark`
    // everywhere else.
    application.setWindowIcon(QIcon(shieldMark(256)));
}

QPixmap shieldMark(int size) {
    QSvgRenderer renderer(QStringLiteral(":/pellmora/icons/shield-lock.svg"));
    // Without an application object, the ratio is 1.0.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The pixmap is sized in physical pixels. For example, a size of 256 at ratio 2 gives 512×512
    // pixels. Setting the ratio afterwards makes it paint at 256 logical pixels.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon symbol(const char* name) {
    // The name becomes a resource path, so "gear" reads ":/pellmora/icons/gear.svg".
    return QIcon(QStringLiteral(":/pellmora/icons/%1.svg").arg(QLatin1String(name)));
}

// White on the darkened teal: 4.8:1 or more. Disabled, a grey that keeps its white text
// readable too, in either scheme.
void makeProminent(QAbstractButton& button) {
    // The background colour is written as `fill().name()`, a "#rrggbb" string, so the style sheet
    // does not follow a later scheme change.
    button.setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white;"
                                        " border: none; border-radius: 5px; padding: 6px 14px; }"
                                        "QPushButton:disabled { background-color: #707070; }")
                             .arg(fill().name()));
}

void makeAlarming(QWidget& widget) {
    // The mark is set before `restyle`, which returns early on an unmarked widget.
    widget.setProperty(styleProperty, QStringLiteral("alarming"));
    restyle(widget);
}

void makeSecondary(QWidget& widget, qreal pointSizeFactor) {
    QFont font = widget.font();
    // The font is scaled from the widget's current size. Calling this twice on the same widget
    // therefore shrinks the text twice.
    font.setPointSizeF(font.pointSizeF() * pointSizeFactor);
    widget.setFont(font);
    widget.setProperty(styleProperty, QStringLiteral("secondary"));
    restyle(widget);
}

// No style mark is set, so `apply` never touches headings.
void makeHeading(QWidget& widget, qreal factor, bool bold) {
    QFont font = widget.font();
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    widget.setFont(font);
}

} // namespace pellmora::appearance
