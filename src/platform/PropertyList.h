#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

// XML property lists through libplist. Values map as: bool <-> true/false, integers <->
// integer, float and double <-> real, QString <-> string, QByteArray <-> data,
// QVariantList <-> array, QVariantMap <-> dict. Dates are not used by this application
// and read back as invalid values.
class PropertyList
{
public:
    static QByteArray toXml(const QVariantMap &dictionary);
    static QByteArray toXml(const QVariant &value);
    // nullopt when the bytes are not a property list or its root is not a dictionary.
    static std::optional<QVariantMap> dictionaryFromXml(const QByteArray &xml);
    static std::optional<QVariant> valueFromXml(const QByteArray &xml);

    // dictionaryWithContentsOfFile: nullopt for a missing, unreadable or non-dictionary file.
    static std::optional<QVariantMap> dictionaryWithContentsOfFile(const QString &path);
    // writeToFile:atomically:YES — the old file stays whole when the write fails.
    // On failure `error` (when given) receives the reason.
    static bool writeToFile(const QVariantMap &dictionary, const QString &path,
                            QString *error = nullptr);
};
