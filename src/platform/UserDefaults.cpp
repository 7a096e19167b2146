#include "UserDefaults.h"

#include "Log.h"
#include "PropertyList.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>
#include <memory>

namespace {

std::unique_ptr<UserDefaults> &standardInstance() {
    static std::unique_ptr<UserDefaults> instance;
    return instance;
}

bool isInteger(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isReal(const QVariant &value) {
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

qsizetype skipSpace(const QString &text, qsizetype at) {
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    return at;
}

qsizetype skipSign(const QString &text, qsizetype at) {
    return at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-') ? at + 1 : at;
}

qsizetype skipDigits(const QString &text, qsizetype at) {
    while (at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9')
        ++at;
    return at;
}

// Like a string's integerValue: leading spaces, a sign and digits; the rest is ignored and
// an overflow saturates.
qint64 integerPrefix(const QString &text) {
    const qsizetype start = skipSpace(text, 0);
    const qsizetype digits = skipSign(text, start);
    const qsizetype end = skipDigits(text, digits);
    if (end == digits)
        return 0;
    const bool negative = text.at(start) == u'-';
    qint64 value = 0;
    for (qsizetype i = digits; i < end; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min()
                            : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Like a string's doubleValue: the longest leading decimal number, in any locale.
double realPrefix(const QString &text) {
    const qsizetype start = skipSpace(text, 0);
    const qsizetype integerStart = skipSign(text, start);
    qsizetype end = skipDigits(text, integerStart);
    bool anyDigit = end > integerStart;
    if (end < text.size() && text.at(end) == u'.') {
        const qsizetype fractionEnd = skipDigits(text, end + 1);
        anyDigit = anyDigit || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!anyDigit)
        return 0.0;
    if (end < text.size() && (text.at(end) == u'e' || text.at(end) == u'E')) {
        const qsizetype exponentDigits = skipSign(text, end + 1);
        const qsizetype exponentEnd = skipDigits(text, exponentDigits);
        if (exponentEnd > exponentDigits)
            end = exponentEnd;
    }
    bool ok = false;
    const double value = text.sliced(start, end - start).toLatin1().toDouble(&ok);
    return ok ? value : 0.0;
}

// Like a string's boolValue: after spaces, a sign and zeros, Y, y, T, t or a digit 1-9.
bool boolPrefix(const QString &text) {
    qsizetype at = skipSign(text, skipSpace(text, 0));
    while (at < text.size() && text.at(at) == u'0')
        ++at;
    if (at >= text.size())
        return false;
    const QChar first = text.at(at);
    return first == u'Y' || first == u'y' || first == u'T' || first == u't' ||
           (first >= u'1' && first <= u'9');
}

qint64 truncated(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

} // namespace

UserDefaults::UserDefaults(const QString &filePath) : m_filePath(filePath) {
    load();
}

UserDefaults &UserDefaults::standardUserDefaults() {
    std::unique_ptr<UserDefaults> &instance = standardInstance();
    if (!instance)
        instance = std::make_unique<UserDefaults>(defaultFilePath());
    return *instance;
}

void UserDefaults::resetStandardUserDefaults() {
    standardInstance().reset();
}

QString UserDefaults::defaultFilePath() {
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/Notelark2/defaults.plist");
}

void UserDefaults::registerDefaults(const QVariantMap &registration) {
    for (auto it = registration.cbegin(); it != registration.cend(); ++it)
        m_registration.insert(it.key(), it.value());
}

QVariant UserDefaults::objectForKey(const QString &key) const {
    const auto persistent = m_persistent.constFind(key);
    if (persistent != m_persistent.cend())
        return *persistent;
    return m_registration.value(key);
}

bool UserDefaults::hasPersistentValue(const QString &key) const {
    return m_persistent.contains(key);
}

qint64 UserDefaults::integerForKey(const QString &key) const {
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (isInteger(value))
        return value.toLongLong();
    if (isReal(value))
        return truncated(value.toDouble());
    if (value.typeId() == QMetaType::QString)
        return integerPrefix(value.toString());
    return 0;
}

float UserDefaults::floatForKey(const QString &key) const {
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0f : 0.0f;
    if (isInteger(value) || isReal(value))
        return static_cast<float>(value.toDouble());
    if (value.typeId() == QMetaType::QString)
        return static_cast<float>(realPrefix(value.toString()));
    return 0.0f;
}

bool UserDefaults::boolForKey(const QString &key) const {
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isInteger(value))
        return value.toLongLong() != 0;
    if (isReal(value))
        return value.toDouble() != 0.0;
    if (value.typeId() == QMetaType::QString)
        return boolPrefix(value.toString());
    return false;
}

QString UserDefaults::stringForKey(const QString &key) const {
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (isInteger(value))
        return QString::number(value.toLongLong());
    if (isReal(value))
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return {};
}

QByteArray UserDefaults::dataForKey(const QString &key) const {
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return {};
}

void UserDefaults::setObject(const QVariant &value, const QString &key) {
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    m_persistent.insert(key, value);
    persist();
}

void UserDefaults::setInteger(qint64 value, const QString &key) {
    setObject(QVariant(value), key);
}

void UserDefaults::setFloat(float value, const QString &key) {
    setObject(QVariant(static_cast<double>(value)), key);
}

void UserDefaults::removeObjectForKey(const QString &key) {
    if (m_persistent.remove(key) > 0)
        persist();
}

void UserDefaults::load() {
    if (!QFileInfo::exists(m_filePath))
        return;
    if (auto stored = PropertyList::dictionaryWithContentsOfFile(m_filePath)) {
        m_persistent = std::move(*stored);
        return;
    }
    Log::line(QStringLiteral("ignoring unreadable user defaults file %1").arg(m_filePath));
}

void UserDefaults::persist() const {
    QString error;
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create %1").arg(folder);
    } else if (PropertyList::writeToFile(m_persistent, m_filePath, &error)) {
        return;
    }
    Log::line(QStringLiteral("could not save user defaults to %1: %2").arg(m_filePath, error));
}
