#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QPixmap>

class QAbstractButton;
class QApplication;
class QWidget;

// The application's look: the accent teal, its icons, and the small styling rules the
// screens share.
namespace pellmora::appearance {

// sRGB 0.02, 0.55, 0.54.
QColor accent();

// The two palettes the application has, following the desktop's preference.
enum class Scheme { light, dark };

// The whole palette of `scheme`, themed: window, fields, buttons and their texts, disabled
// texts included, each text at `minimumContrast` or more on what it is drawn on.
QPalette palette(Scheme scheme);

// Sets the palette of `scheme` for the whole application, while it runs too: the widgets
// made alarming or secondary take their colours again from the new palette.
void apply(QApplication& application, Scheme scheme);
// The light palette and the window icon, at start.
void apply(QApplication& application);

// The accent darkened until white text reads on it: filled buttons and the selected row.
QColor fill();

// `palette` with the accent and with a secondary text colour of its own in the
// PlaceholderText role: the user names of the list, footnotes and placeholders, at least
// `minimumContrast` against the window and the fields, light or dark. (The disabled text
// colour, used before, reached 1.6:1.)
QPalette themed(QPalette palette);
inline constexpr double minimumContrast = 4.5;
// WCAG 2 contrast ratio of two opaque colours, 1 to 21.
double contrast(const QColor& first, const QColor& second);
// `colour` darkened on a light background, lightened on a dark one, until it reads on
// `background` at `minimumContrast` or more.
QColor readable(const QColor& colour, const QColor& background);
// Red that reads on `background` at `minimumContrast` or more.
QColor alarm(const QColor& background);

// The shield-and-padlock mark at `size` device-independent pixels.
QPixmap shieldMark(int size);
// Toolbar symbols: "plus", "gear", "padlock".
QIcon symbol(const char* name);

// A filled button in the accent colour (the prominent style).
void makeProminent(QAbstractButton& button);
// Red text, for messages and destructive buttons.
void makeAlarming(QWidget& widget);
// Smaller text in the secondary colour (the palette's PlaceholderText role).
void makeSecondary(QWidget& widget, qreal pointSizeFactor);
// A bold font `factor` times the normal size.
void makeHeading(QWidget& widget, qreal factor, bool bold);

} // namespace pellmora::appearance
