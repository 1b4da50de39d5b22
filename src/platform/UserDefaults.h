#pragma once

#include <QMap>
#include <QString>

namespace pellmora {

// The user's preferences: Booleans (a missing key reads as false) and short texts (a missing
// key reads as an empty text).
class UserDefaults {
public:
    virtual ~UserDefaults() = default;
    virtual bool boolValue(const QString& key) const = 0;
    virtual void setBool(const QString& key, bool value) = 0;
    virtual QString stringValue(const QString& key) const = 0;
    virtual void setString(const QString& key, const QString& value) = 0;
};

// QSettings in the user's configuration directory (~/.config/Pellmora/Pellmora.conf).
class SettingsUserDefaults final : public UserDefaults {
public:
    bool boolValue(const QString& key) const override;
    void setBool(const QString& key, bool value) override;
    QString stringValue(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;
};

class MemoryUserDefaults final : public UserDefaults {
public:
    bool boolValue(const QString& key) const override { return values_.value(key, false); }
    void setBool(const QString& key, bool value) override { values_[key] = value; }
    QString stringValue(const QString& key) const override { return texts_.value(key); }
    void setString(const QString& key, const QString& value) override { texts_[key] = value; }
    bool contains(const QString& key) const {
        return values_.contains(key) || texts_.contains(key);
    }

private:
    QMap<QString, bool> values_;
    QMap<QString, QString> texts_;
};

} // namespace pellmora
