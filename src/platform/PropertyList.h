#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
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

    // Which keys of a dictionary a reader needs: all of them when `whole` says so of the value
    // under `key` (or of an invalid QVariant when the key is missing), only `otherwise` else.
    struct Selection {
        QString key;
        std::function<bool(const QVariant &)> whole;
        QStringList otherwise;
    };
    // Note files are a few kilobytes; a file this large is not one of ours.
    static constexpr qint64 largestFile = 64 * 1024 * 1024;
    // dictionaryWithContentsOfFile: nullopt for a missing, unreadable or non-dictionary file,
    // and for anything that is not a regular file (logged).
    static std::optional<QVariantMap>
    dictionaryWithContentsOfFile(const QString &path,
                                 const std::optional<Selection> &selection = std::nullopt);
    // writeToFile:atomically:YES — the old file stays whole when the write fails.
    // On failure `error` (when given) receives the reason.
    static bool writeToFile(const QVariantMap &dictionary, const QString &path,
                            QString *error = nullptr);
};
