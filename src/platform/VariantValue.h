#pragma once

#include <QString>
#include <QVariant>

// Numbers and truth values read the platform's way from whatever a property list holds:
// strings give their leading number, as the platform's string readers do.
class VariantValue
{
public:
    static bool isInteger(const QVariant &value);
    static bool isReal(const QVariant &value);
    static bool isNumber(const QVariant &value) { return isInteger(value) || isReal(value); }

    static qint64 integerValue(const QString &text);
    static double doubleValue(const QString &text);
    static bool boolValue(const QString &text);
    // A double cut to an integer, saturating, 0 for NaN.
    static qint64 truncated(double value);
};
