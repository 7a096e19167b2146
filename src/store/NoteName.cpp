#include "NoteName.h"

QString NoteName::make(const QDateTime &localTime, qint32 serialNumber)
{
    return localTime.toString(QStringLiteral("yyyyMMddHHmmss")) + QString::number(serialNumber);
}

bool NoteName::isSafe(const QString &name)
{
    constexpr qsizetype maximumFileNameBytes = 255;
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(u'\0')) &&
           !name.startsWith(u'.') && name.toUtf8().size() <= maximumFileNameBytes;
}
