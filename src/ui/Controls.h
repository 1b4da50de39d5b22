#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <functional>

// Controls whose accessible name is their visible text or placeholder, so that screen
// readers and other assistive clients find them by what the user sees.
namespace pellmora::controls {

inline void setText(QAbstractButton& button, const QString& text) {
    button.setText(text);
    button.setAccessibleName(text);
}

// A push button that Enter and Space both press while it has the focus. In a dialog the
// focused button takes Enter; elsewhere Enter goes to the dialog's default button.
inline QPushButton* button(const QString& text, QWidget* parent) {
    auto* made = new QPushButton(parent);
    setText(*made, text);
    made->setAutoDefault(true);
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

// Enter in `field` runs `action` and goes no further (not to a dialog's default button).
// The action decides itself whether it may run, as its button's enabling does.
inline void onEnter(QLineEdit& field, std::function<void()> action) {
    struct Filter final : QObject {
        explicit Filter(QObject* parent, std::function<void()> run)
            : QObject(parent)
            , run_(std::move(run)) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::KeyPress) {
                return false;
            }
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter) {
                return false;
            }
            run_();
            return true;
        }
        std::function<void()> run_;
    };
    field.installEventFilter(new Filter(&field, std::move(action)));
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

// A label that wraps its lines: sentences and notices.
inline QLabel* wrapped(const QString& text, QWidget* parent) {
    QLabel* made = label(text, parent);
    made->setWordWrap(true);
    return made;
}

// A bar that moves for as long as work runs, without a share done or a text of its own.
inline QProgressBar* spinner(const QString& name, QWidget* parent) {
    auto* made = new QProgressBar(parent);
    made->setRange(0, 0); // indeterminate
    made->setTextVisible(false);
    made->setAccessibleName(name);
    return made;
}

} // namespace pellmora::controls
