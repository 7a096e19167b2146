#include "TestEnvironment.h"

#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>

TestEnvironment::TestEnvironment()
    : m_oldHome(qgetenv("HOME")), m_oldConfigHome(qgetenv("XDG_CONFIG_HOME")),
      m_hadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      m_oldStateHome(qgetenv("XDG_STATE_HOME")),
      m_hadStateHome(qEnvironmentVariableIsSet("XDG_STATE_HOME")),
      m_oldDataHome(qgetenv("XDG_DATA_HOME")),
      m_hadDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    qputenv("XDG_STATE_HOME", (m_home.path() + QStringLiteral("/.local/state")).toUtf8());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/.local/share")).toUtf8());
    UserDefaults::resetStandardUserDefaults();
}

TestEnvironment::~TestEnvironment()
{
    qputenv("HOME", m_oldHome);
    if (m_hadConfigHome)
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
    if (m_hadStateHome)
        qputenv("XDG_STATE_HOME", m_oldStateHome);
    else
        qunsetenv("XDG_STATE_HOME");
    if (m_hadDataHome)
        qputenv("XDG_DATA_HOME", m_oldDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
    UserDefaults::resetStandardUserDefaults();
}

QString TestEnvironment::noteFolder() const
{
    return home() + QStringLiteral("/Library/Application Support/Notelark2");
}

QString TestEnvironment::stateFolder() const
{
    return home() + QStringLiteral("/.local/state/Notelark2");
}

QString TestEnvironment::configFolder() const
{
    return home() + QStringLiteral("/.config/Notelark2");
}

QString TestEnvironment::dataFolder() const
{
    return home() + QStringLiteral("/.local/share/Notelark2");
}

void TestEnvironment::writeNoteFile(const QString &fileName, const QByteArray &bytes) const
{
    QDir().mkpath(noteFolder());
    QFile file(noteFolder() + QLatin1Char('/') + fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void TestEnvironment::writeNoteRecord(const QString &fileName, const QVariantMap &record) const
{
    writeNoteFile(fileName, PropertyList::toXml(record));
}

std::optional<QVariantMap> TestEnvironment::readNoteRecord(const QString &fileName) const
{
    return PropertyList::dictionaryWithContentsOfFile(noteFolder() + QLatin1Char('/') + fileName);
}

QStringList TestEnvironment::noteFolderEntries() const
{
    return QDir(noteFolder())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void TestEnvironment::setDefault(const QString &key, const QVariant &value) const
{
    UserDefaults::standardUserDefaults().setObject(value, key);
}
