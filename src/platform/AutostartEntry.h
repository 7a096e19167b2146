#pragma once

#include <QString>

// The XDG autostart convention: a desktop entry in $XDG_CONFIG_HOME/autostart starts the
// application when the user logs in. The file itself is the state, so a change made by the
// desktop's own settings or by hand is what the menu shows next.
class AutostartEntry
{
public:
    explicit AutostartEntry(const QString &path = defaultPath());

    // $XDG_CONFIG_HOME/autostart/io.github.notelark.Notelark.desktop (~/.config when unset).
    static QString defaultPath();
    QString path() const { return m_path; }

    // There is an entry and the desktop would run it (neither Hidden nor switched off).
    bool isEnabled() const;
    // Writes an entry that runs `executable`, or removes it. false, with a log line, when the
    // folder or the file refuses.
    bool setEnabled(bool enabled, const QString &executable);

    // The Exec value for a program path, quoted as desktop entries require.
    static QString execValue(const QString &executable);

private:
    QString m_path;
};
