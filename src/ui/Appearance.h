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

// Sets the accent as the highlight colour of the whole application, and the secondary text
// colour (see `themed`).
void apply(QApplication& application);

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
