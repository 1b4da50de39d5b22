#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QAbstractButton;
class QApplication;
class QWidget;

// The application's look: the accent teal, its icons, and the small styling rules the
// screens share.
namespace pellmora::appearance {

// sRGB 0.02, 0.55, 0.54.
QColor accent();

// Sets the accent as the highlight colour of the whole application.
void apply(QApplication& application);

// The shield-and-padlock mark at `size` device-independent pixels.
QPixmap shieldMark(int size);
// Toolbar symbols: "plus", "gear", "padlock".
QIcon symbol(const char* name);

// A filled button in the accent colour (the prominent style).
void makeProminent(QAbstractButton& button);
// Red text, for messages and destructive buttons.
void makeAlarming(QWidget& widget);
// Smaller text in the secondary colour.
void makeSecondary(QWidget& widget, qreal pointSizeFactor);
// A bold font `factor` times the normal size.
void makeHeading(QWidget& widget, qreal factor, bool bold);

} // namespace pellmora::appearance
