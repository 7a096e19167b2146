/*
 * Reads another app's JSON file, rejecting it with a reason when it cannot be read, is not UTF-8
 * or does not parse. It also gives the shared reading of a note's width and height.
 */
#include "JsonFile.h"

#include "import/ImportText.h"

#include <QJsonParseError>

std::optional<QJsonDocument> JsonFile::read(const QString &path, QString &reason)
{
    const auto bytes = ImportText::readFile(path, reason);
    if (!bytes)
        return std::nullopt;
    // The parser would take broken bytes as replacement characters; the note would lose them.
    if (!ImportText::utf8(*bytes)) {
        reason = QStringLiteral("not UTF-8");
        return std::nullopt;
    }
    // An empty file fails to parse here, so it comes back with the parser's reason.
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        reason = error.errorString();
        return std::nullopt;
    }
    return document;
}

std::optional<QSize> JsonFile::sizeOf(const QJsonObject &note)
{
    // A missing or non-numeric value reads as 0, which fails the positive check below.
    const int width = note.value(QLatin1String("width")).toInt();
    const int height = note.value(QLatin1String("height")).toInt();
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return QSize(width, height);
}
