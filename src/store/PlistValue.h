#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Reading record values the way the record's readers expect, whatever type a damaged or
// foreign file put under a key: a value of an unusable type reads as absent.
class PlistValue
{
public:
    // Booleans and numbers by value; strings as "YES", "true", "1"… do; anything else is false.
    static bool boolValue(const QVariant &value);
    // Numbers, and strings by their leading number (0 without one); nullopt for other types
    // and for values that are not finite.
    static std::optional<double> doubleValue(const QVariant &value);
    static std::optional<QString> stringValue(const QVariant &value);
    static std::optional<QByteArray> dataValue(const QVariant &value);
    // A readable rendering of a record for log lines, in the old-style property-list syntax.
    static QString description(const QVariant &value, int indent = 0);
};
