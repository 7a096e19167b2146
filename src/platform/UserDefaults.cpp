#include "UserDefaults.h"

#include "Log.h"
#include "PropertyList.h"
#include "VariantValue.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>
#include <memory>

namespace {

std::unique_ptr<UserDefaults> &standardInstance()
{
    static std::unique_ptr<UserDefaults> instance;
    return instance;
}

} // namespace

UserDefaults::UserDefaults(const QString &filePath) : m_filePath(filePath)
{
    load();
}

UserDefaults &UserDefaults::standardUserDefaults()
{
    std::unique_ptr<UserDefaults> &instance = standardInstance();
    if (!instance)
        instance = std::make_unique<UserDefaults>(defaultFilePath());
    return *instance;
}

void UserDefaults::resetStandardUserDefaults()
{
    standardInstance().reset();
}

QString UserDefaults::defaultFilePath()
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/Notelark2/defaults.plist");
}

void UserDefaults::registerDefaults(const QVariantMap &registration)
{
    for (auto it = registration.cbegin(); it != registration.cend(); ++it)
        m_registration.insert(it.key(), it.value());
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    const auto persistent = m_persistent.constFind(key);
    if (persistent != m_persistent.cend())
        return *persistent;
    return m_registration.value(key);
}

bool UserDefaults::hasPersistentValue(const QString &key) const
{
    return m_persistent.contains(key);
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (VariantValue::isInteger(value))
        return value.toLongLong();
    if (VariantValue::isReal(value))
        return VariantValue::truncated(value.toDouble());
    if (value.typeId() == QMetaType::QString)
        return VariantValue::integerValue(value.toString());
    return 0;
}

float UserDefaults::floatForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0f : 0.0f;
    if (VariantValue::isInteger(value) || VariantValue::isReal(value))
        return static_cast<float>(value.toDouble());
    if (value.typeId() == QMetaType::QString)
        return static_cast<float>(VariantValue::doubleValue(value.toString()));
    return 0.0f;
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (VariantValue::isInteger(value))
        return value.toLongLong() != 0;
    if (VariantValue::isReal(value))
        return value.toDouble() != 0.0;
    if (value.typeId() == QMetaType::QString)
        return VariantValue::boolValue(value.toString());
    return false;
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (VariantValue::isInteger(value))
        return QString::number(value.toLongLong());
    if (VariantValue::isReal(value))
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return {};
}

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return {};
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    m_persistent.insert(key, value);
    persist();
}

void UserDefaults::setInteger(qint64 value, const QString &key)
{
    setObject(QVariant(value), key);
}

void UserDefaults::setFloat(float value, const QString &key)
{
    setObject(QVariant(static_cast<double>(value)), key);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    if (m_persistent.remove(key) > 0)
        persist();
}

void UserDefaults::load()
{
    if (!QFileInfo::exists(m_filePath))
        return;
    if (auto stored = PropertyList::dictionaryWithContentsOfFile(m_filePath)) {
        m_persistent = std::move(*stored);
        return;
    }
    Log::line(QStringLiteral("ignoring unreadable user defaults file %1").arg(m_filePath));
}

void UserDefaults::persist() const
{
    QString error;
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create %1").arg(folder);
    } else if (PropertyList::writeToFile(m_persistent, m_filePath, &error)) {
        return;
    }
    Log::line(QStringLiteral("could not save user defaults to %1: %2").arg(m_filePath, error));
}
