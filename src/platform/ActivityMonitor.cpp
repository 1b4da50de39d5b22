#include "platform/ActivityMonitor.h"

#include <QMouseEvent>

namespace pellmora {

namespace {

bool isActivity(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::Wheel:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto button = static_cast<const QMouseEvent&>(event).button();
        return button == Qt::LeftButton || button == Qt::RightButton;
    }
    default:
        return false;
    }
}

} // namespace

ActivityMonitor::ActivityMonitor(QObject* application, std::function<void()> onActivity)
    : QObject(application)
    , onActivity_(std::move(onActivity)) {
    application->installEventFilter(this);
}

bool ActivityMonitor::eventFilter(QObject* watched, QEvent* event) {
    // One press reaches several objects (the window, then the widget and its parents);
    // recording the same moment again is harmless.
    if (isActivity(*event)) {
        onActivity_();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pellmora
