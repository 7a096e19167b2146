#include "AutostartEntry.h"

#include "AtomicFile.h"
#include "Log.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString entryName = QStringLiteral("io.github.notelark.Notelark.desktop");

// A key of the [Desktop Entry] group; null when the file lacks it.
QString valueOf(const QString &contents, const QString &key)
{
    bool inMainGroup = false;
    for (const QString &rawLine : contents.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

} // namespace

AutostartEntry::AutostartEntry(const QString &path) : m_path(path) {}

QString AutostartEntry::defaultPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG desktops ignore a relative XDG_CONFIG_HOME, and so do we.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/") + entryName;
}

bool AutostartEntry::isEnabled() const
{
    const RegularFile::Contents file = RegularFile::read(m_path, 64 * 1024);
    if (file.isRefused())
        Log::line(QStringLiteral("skipping the autostart entry %1: %2").arg(m_path, file.problem));
    if (!file.isRead())
        return false;
    const QString contents = QString::fromUtf8(file.bytes);
    return valueOf(contents, QStringLiteral("Hidden")) != QLatin1String("true") &&
           valueOf(contents, QStringLiteral("X-GNOME-Autostart-enabled")) != QLatin1String("false");
}

QString AutostartEntry::execValue(const QString &executable)
{
    static const QString plain =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._+-");
    bool needsQuotes = false;
    for (QChar c : executable)
        needsQuotes = needsQuotes || !plain.contains(c);
    QString value = executable;
    value.replace(u'%', QStringLiteral("%%"));
    if (!needsQuotes)
        return value;
    // Inside quotes ", `, $ and \ take a backslash; the string escape then doubles every one.
    QString quoted;
    for (QChar c : value) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

bool AutostartEntry::setEnabled(bool enabled, const QString &executable)
{
    if (!enabled) {
        if (!QFile::exists(m_path) || QFile::remove(m_path))
            return true;
        Log::line(QStringLiteral("cannot remove the autostart entry %1").arg(m_path));
        return false;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        Log::line(QStringLiteral("cannot write the autostart entry %1: cannot create %2")
                      .arg(m_path, folder));
        return false;
    }
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Notelark\n"
                                         "Comment=Sticky notes on the desktop\n"
                                         "Exec=%1\n"
                                         "Icon=io.github.notelark.Notelark\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(execValue(executable));
    QString error;
    if (!AtomicFile::write(m_path, entry.toUtf8(), &error)) {
        Log::line(QStringLiteral("cannot write the autostart entry %1: %2").arg(m_path, error));
        return false;
    }
    return true;
}
