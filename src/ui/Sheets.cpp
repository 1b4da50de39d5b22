/*
 * Small helpers that turn dialogs into window-modal sheets deleted on close, and build a warning
 * confirmation whose Cancel is both the default and the Escape button.
 */
#include "ui/Sheets.h"

#include "ui/Appearance.h"

#include <QMessageBox>
#include <QPushButton>

namespace pellmora::sheets {

void prepare(QDialog& sheet) {
    sheet.setAttribute(Qt::WA_DeleteOnClose);
    sheet.setWindowModality(Qt::WindowModal);
}

void open(QDialog& sheet) {
    prepare(sheet);
    sheet.open();
}

Confirmation confirmation(const QString& title, const QString& question, const QString& action,
                          QWidget* parent) {
    // Cancel is the only standard button; the action is added with DestructiveRole.
    auto* box = new QMessageBox(QMessageBox::Warning, title, question, QMessageBox::Cancel, parent);
    prepare(*box);
    QPushButton* confirm = box->addButton(action, QMessageBox::DestructiveRole);
    // Both buttons take their text as accessible name.
    confirm->setAccessibleName(confirm->text());
    QAbstractButton* cancel = box->button(QMessageBox::Cancel);
    cancel->setAccessibleName(cancel->text());
    appearance::makeAlarming(*confirm);
    box->setDefaultButton(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    return {box, confirm};
}

} // namespace pellmora::sheets
