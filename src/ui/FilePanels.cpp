/*
 * Keeps one process-wide save panel, open panel and image panel, each a function-local static
 * std::function that starts as a QFileDialog call. Each is returned by reference, so a caller can
 * assign a replacement that every later caller then uses.
 */
#include "ui/FilePanels.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

namespace pellmora::panels {

SavePanel& savePanel() {
    static SavePanel panel = [](QWidget* parent, const QString& suggested, const QString& filter) {
        // The suggested name is joined onto the home folder, so the dialog starts there with that
        // name filled in.
        return QFileDialog::getSaveFileName(parent, QString(), QDir::home().filePath(suggested),
                                            filter);
    };
    return panel;
}

OpenPanel& openPanel() {
    // One file of any type: the store tells a backup from anything else.
    static OpenPanel panel = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent);
    };
    return panel;
}

OpenPanel& imagePanel() {
    static OpenPanel panel = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(
            parent, QString(), QString(),
            QCoreApplication::translate(
                "pellmora::panels",
                "Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp);;All files (*)"));
    };
    return panel;
}

} // namespace pellmora::panels
