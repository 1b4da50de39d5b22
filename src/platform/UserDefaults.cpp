/*
 * Keeps the user's Booleans and texts in QSettings, opening a fresh QSettings for every call so
 * each read sees the file as it is now and each write reaches the disk before returning.
 */
#include "platform/UserDefaults.h"

#include <QSettings>
#include <memory>

namespace pellmora {

namespace {

std::unique_ptr<QSettings> openSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Pellmora",
                                       "Pellmora");
}

} // namespace

bool SettingsUserDefaults::boolValue(const QString& key) const {
    const QVariant value = openSettings()->value(key);
    // INI files store Booleans as text; anything but "true" reads as false, like a missing key.
    return value.typeId() == QMetaType::Bool ? value.toBool()
                                             : value.toString() == QLatin1String("true");
}

void SettingsUserDefaults::setBool(const QString& key, bool value) {
    const std::unique_ptr<QSettings> settings = openSettings();
    settings->setValue(key, value);
    // Written out here rather than left to the QSettings destructor when the function returns.
    settings->sync();
}

QString SettingsUserDefaults::stringValue(const QString& key) const {
    const QVariant value = openSettings()->value(key);
    // Anything stored as another type reads as an empty text, the same as a missing key.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void SettingsUserDefaults::setString(const QString& key, const QString& value) {
    const std::unique_ptr<QSettings> settings = openSettings();
    settings->setValue(key, value);
    settings->sync();
}

} // namespace pellmora
