#pragma once

#include <QDateTime>
#include <QString>

// Note names: 14 digits of local date and time, then the run's serial number.
class NoteName
{
public:
    static QString make(const QDateTime &localTime, qint32 serialNumber);
    // A name is only ever used as a file name inside the note folder when it is safe:
    // not empty, no "/" or NUL, not starting with ".", at most 255 UTF-8 bytes.
    static bool isSafe(const QString &name);
};
