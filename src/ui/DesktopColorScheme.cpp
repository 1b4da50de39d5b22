/*
 * Tracks the desktop's light or dark preference for the window. The constructor starts from any
 * scheme Qt's style hints report. When the bus is connected, it then subscribes to the portal's
 * SettingChanged signal and starts an asynchronous ReadOne of the color-scheme key, falling back
 * to Read when ReadOne gets no usable reply. Both the read reply and later signals go through
 * take(), which maps the portal value and emits schemeChanged only when the scheme differs from
 * the current one.
 */
#include "ui/DesktopColorScheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QStyleHints>

namespace pellmora {

namespace {

// The portal's bus name, object path and settings interface, then the group and key of the
// colour-scheme setting; the same group and key are sent in each read and matched in
// SettingChanged.
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");

// Read wraps the value in one more variant than ReadOne; either may come nested.
QVariant unwrapped(QVariant value) {
    // Each pass removes one QDBusVariant layer, so Read's twice-wrapped value ends as the same
    // plain number as ReadOne's once-wrapped one; a plain value passes through unchanged.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    return value;
}

// Gives nothing before Qt 6.5 and for Qt's unknown scheme, so the default light stands until the
// portal answers.
std::optional<appearance::Scheme> qtScheme() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark:
        return appearance::Scheme::dark;
    case Qt::ColorScheme::Light:
        return appearance::Scheme::light;
    default:
        break;
    }
#endif
    return std::nullopt;
}

} // namespace

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus)) {
    if (const auto reported = qtScheme()) {
        scheme_ = *reported;
    }
    // Without a bus there is no portal to ask or follow, and the scheme stays what Qt reported, or
    // light.
    if (!bus_.isConnected()) {
        return;
    }
    bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                 this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(QStringLiteral("ReadOne"));
}

std::optional<appearance::Scheme> DesktopColorScheme::fromPortalValue(const QVariant& value) {
    bool number = false;
    // A value that does not convert to an unsigned number, such as a string, counts as no
    // preference.
    const uint preference = unwrapped(value).toUInt(&number);
    if (!number) {
        return std::nullopt;
    }
    if (preference == 1) {
        return appearance::Scheme::dark;
    }
    if (preference == 2) {
        return appearance::Scheme::light;
    }
    return std::nullopt;
}

// Asynchronous, so a slow or absent portal never holds up the window. An older portal has
// only Read.
void DesktopColorScheme::read(const QString& method) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearanceGroup << schemeKey;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusMessage reply = finished->reply();
                // Only a normal reply with at least one argument counts. An error or empty reply
                // to ReadOne tries the older Read once; a failed Read ends the attempt and leaves
                // the scheme as it was.
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    take(reply.arguments().front());
                } else if (method == QLatin1String("ReadOne")) {
                    read(QStringLiteral("Read"));
                }
            });
}

void DesktopColorScheme::settingChanged(const QString& group, const QString& key,
                                        const QDBusVariant& value) {
    if (group == appearanceGroup && key == schemeKey) {
        take(value.variant());
    }
}

void DesktopColorScheme::take(const QVariant& value) {
    // Any value other than 1 or 2, including 0 for no preference, means light; a portal answer
    // therefore replaces a scheme Qt reported earlier.
    const appearance::Scheme wanted = fromPortalValue(value).value_or(appearance::Scheme::light);
    if (wanted != scheme_) {
        scheme_ = wanted;
        emit schemeChanged(scheme_);
    }
}

} // namespace pellmora
