#pragma once

#include <QString>
#include <functional>

class QWidget;

// The save and open panels the sheets show, replaceable so that widget tests answer them
// without a real dialog. Each gives the chosen local path, or an empty text when the user
// cancelled.
namespace pellmora::panels {

// `suggested` is the proposed file name; `filter` the one allowed type, as QFileDialog
// writes it ("Description (*.ext)").
using SavePanel =
    std::function<QString(QWidget* parent, const QString& suggested, const QString& filter)>;
using OpenPanel = std::function<QString(QWidget* parent)>;

SavePanel& savePanel();
OpenPanel& openPanel();
// An image file (a screenshot of a QR code).
OpenPanel& imagePanel();

} // namespace pellmora::panels
