#pragma once

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QSizeF>

#include <optional>

// Our stand-in for keyed archives of a point, a size, a colour and an identity token.
// The bytes are self-describing: the magic "NLKA", a format version byte, a type tag
// byte, then the values (doubles as big-endian IEEE 754, the token as its raw bytes).
// Anything else unarchives to nullopt, never a crash.
class KeyedArchive
{
public:
    static QByteArray archivePoint(QPointF point);
    static QByteArray archiveSize(QSizeF size);
    static QByteArray archiveColour(const QColor &colour);
    static QByteArray archiveToken(const QByteArray &token);

    static std::optional<QPointF> unarchivePoint(const QByteArray &data);
    static std::optional<QSizeF> unarchiveSize(const QByteArray &data);
    static std::optional<QColor> unarchiveColour(const QByteArray &data);
    static std::optional<QByteArray> unarchiveToken(const QByteArray &data);
};
