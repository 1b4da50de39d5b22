#pragma once

#include "ui/Appearance.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QVariant>
#include <optional>

class QDBusPendingCallWatcher;

namespace pellmora {

// The desktop's light or dark preference: the XDG desktop portal's
// org.freedesktop.appearance color-scheme setting (0 no preference, 1 dark, 2 light), read at
// start and followed through the portal's SettingChanged signal. Qt 6.4 has no colour scheme
// of its own to ask (QStyleHints::colorScheme came with 6.5); where it has one and reports a
// scheme, that is taken first. Without a portal or a preference the scheme is light.
class DesktopColorScheme final : public QObject {
    Q_OBJECT
public:
    explicit DesktopColorScheme(QDBusConnection bus, QObject* parent = nullptr);

    appearance::Scheme scheme() const { return scheme_; }
    // The scheme a color-scheme value asks for; nothing for no preference or another value.
    static std::optional<appearance::Scheme> fromPortalValue(const QVariant& value);

signals:
    void schemeChanged(appearance::Scheme scheme);

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& method);
    void take(const QVariant& value);

    QDBusConnection bus_;
    appearance::Scheme scheme_ = appearance::Scheme::light;
};

} // namespace pellmora
