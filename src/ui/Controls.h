#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

// Controls whose accessible name is their visible text or placeholder, so that screen
// readers and other assistive clients find them by what the user sees.
namespace pellmora::controls {

inline void setText(QAbstractButton& button, const QString& text) {
    button.setText(text);
    button.setAccessibleName(text);
}

inline QPushButton* button(const QString& text, QWidget* parent) {
    auto* made = new QPushButton(parent);
    setText(*made, text);
    // No button takes Return by default; none has a keyboard shortcut.
    made->setAutoDefault(false);
    return made;
}

inline QLineEdit* field(const QString& placeholder, QWidget* parent,
                        QLineEdit::EchoMode echo = QLineEdit::Normal) {
    auto* made = new QLineEdit(parent);
    made->setPlaceholderText(placeholder);
    made->setAccessibleName(placeholder);
    made->setEchoMode(echo);
    return made;
}

inline void setText(QLabel& label, const QString& text) {
    label.setText(text);
    label.setAccessibleName(text);
}

inline QLabel* label(const QString& text, QWidget* parent) {
    auto* made = new QLabel(parent);
    made->setTextFormat(Qt::PlainText);
    setText(*made, text);
    return made;
}

} // namespace pellmora::controls
