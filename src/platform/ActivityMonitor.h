#pragma once

#include <QObject>
#include <functional>

namespace pellmora {

// Watches every event delivered inside this application and reports user activity: key
// presses, left or right mouse button presses and wheel turns. Mouse movement, other
// buttons and anything in other applications do not count. Events pass on unchanged.
class ActivityMonitor final : public QObject {
    Q_OBJECT
public:
    // Installs itself on `application` for the life of this object.
    ActivityMonitor(QObject* application, std::function<void()> onActivity);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onActivity_;
};

} // namespace pellmora
