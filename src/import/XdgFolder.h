#pragma once

#include <QDir>
#include <QString>

// The XDG base folders as the other apps on this desktop find them: the variable when set to
// an absolute path, otherwise its default under HOME.
class XdgFolder
{
public:
    static QString config() { return folder("XDG_CONFIG_HOME", QStringLiteral("/.config")); }
    static QString data() { return folder("XDG_DATA_HOME", QStringLiteral("/.local/share")); }
    static QString state() { return folder("XDG_STATE_HOME", QStringLiteral("/.local/state")); }

private:
    static QString folder(const char *variable, const QString &underHome)
    {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty() && QDir::isAbsolutePath(value))
            return QDir::cleanPath(value);
        return QDir::cleanPath(QDir::homePath() + underHome);
    }
};
