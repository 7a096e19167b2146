#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <QString>

#include <optional>

// A JSON file of another app: nullopt and the reason when it cannot be read, is not UTF-8
// (JSON is UTF-8 by definition) or does not parse.
class JsonFile
{
public:
    static std::optional<QJsonDocument> read(const QString &path, QString &reason);
    // A note's "width" and "height", when both are there and positive.
    static std::optional<QSize> sizeOf(const QJsonObject &note);
};
