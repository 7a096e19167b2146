#pragma once

#include <QString>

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
};
