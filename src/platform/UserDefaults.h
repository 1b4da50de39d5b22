#pragma once

#include <QMap>
#include <QString>

namespace pellmora {

// The user's Boolean preferences; a missing key reads as false.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;
    virtual bool boolValue(const QString& key) const = 0;
    virtual void setBool(const QString& key, bool value) = 0;
};

// QSettings in the user's configuration directory (~/.config/Pellmora/Pellmora.conf).
class SettingsUserDefaults final : public UserDefaults {
public:
    bool boolValue(const QString& key) const override;
    void setBool(const QString& key, bool value) override;
};

class MemoryUserDefaults final : public UserDefaults {
public:
    bool boolValue(const QString& key) const override { return values_.value(key, false); }
    void setBool(const QString& key, bool value) override { values_[key] = value; }
    bool contains(const QString& key) const { return values_.contains(key); }

private:
    QMap<QString, bool> values_;
};

} // namespace pellmora
