#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The application's log call: one line on standard error made of the date, the time with
// milliseconds, "Notelark[pid]" and the message.
class Log
{
public:
    // Written whatever the "verbosity".
    static void line(const QString &message);
    // Written only when the "verbosity" user default, read at the call, is `level` or more.
    static void atVerbosity(int level, const QString &message);
    // The exact text `line` writes, without the trailing line break.
    static QString format(const QString &message);
    // Tests capture lines here instead of reading standard error; nullptr restores stderr only.
    static void setObserver(std::function<void(const QString &message)> observer);

    // While one lives, the lines its thread logs are kept in it instead of written, for the
    // caller to write or drop; lines not taken are written when it ends.
    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        QStringList take();

    private:
        friend class Log;
        QStringList m_lines;
        Hold *m_outer;
    };
};
