#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Stands in for the platform's user defaults: a registration domain kept in memory and a
// persistent domain kept as an XML property list in the XDG config folder
// ($XDG_CONFIG_HOME or ~/.config, then "Notelark2/defaults.plist"). Every set writes the
// file atomically, so a crash never leaves a half-written defaults file.
class UserDefaults
{
public:
    explicit UserDefaults(const QString &filePath);

    // The process-wide defaults, located from the environment on first use.
    static UserDefaults &standardUserDefaults();
    // Tests change HOME / XDG_CONFIG_HOME and then call this to start afresh.
    static void resetStandardUserDefaults();
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }

    void registerDefaults(const QVariantMap &registration);

    // The persistent value when there is one, otherwise the registered one, otherwise invalid.
    QVariant objectForKey(const QString &key) const;
    // Only the user's own value: the launch uses this to tell "never answered" from a default.
    bool hasPersistentValue(const QString &key) const;

    // Typed getters follow the platform: a missing or unusable value gives 0, 0.0, false,
    // a null string or empty data.
    qint64 integerForKey(const QString &key) const;
    float floatForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;

    void setObject(const QVariant &value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setFloat(float value, const QString &key);
    void removeObjectForKey(const QString &key);

private:
    void load();
    void persist() const;

    QString m_filePath;
    QVariantMap m_registration;
    QVariantMap m_persistent;
};
