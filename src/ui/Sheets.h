#pragma once

#include <QString>

class QDialog;
class QMessageBox;
class QPushButton;
class QWidget;

// Dialogs shown as sheets over their window.
namespace pellmora::sheets {

// Window-modal, and deleted once closed: every sheet is built anew at each opening, so its
// fields start empty.
void prepare(QDialog& sheet);
// Prepared and opened.
void open(QDialog& sheet);

// A warning sheet that asks before something the user cannot take back: the `action` button
// in the alarm colour beside Cancel, which is the default button and Escape's. Not opened
// yet: the caller connects its answer first.
struct Confirmation {
    QMessageBox* box;
    QPushButton* confirm;
};
Confirmation confirmation(const QString& title, const QString& question, const QString& action,
                          QWidget* parent);

} // namespace pellmora::sheets
