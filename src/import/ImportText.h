#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <optional>

// Reading the other apps' bytes: text strictly as its format says, colours and fonts as they
// write them.
class ImportText
{
public:
    // nullopt when the bytes are not UTF-8.
    static std::optional<QString> utf8(const QByteArray &bytes);
    // In the named character set (a MIME or XML name); nullopt when Qt has no such decoder or
    // the bytes are not valid in it.
    static std::optional<QString> inCharset(const QByteArray &bytes, const QByteArray &charset);
    // A file's bytes; nullopt and the reason when it cannot be read.
    static std::optional<QByteArray> readFile(const QString &path, QString &reason);
    // "rgb(255,238,153)", "rgba(…)" or anything QColor names ("#ffee99", "yellow").
    static std::optional<QColor> colour(const QString &text);
    // A Pango description, "DejaVu Sans Bold 12": the family and the size in points.
    static void splitFontDescription(const QString &description, QString &family,
                                     std::optional<float> &size);
};
