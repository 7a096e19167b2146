#pragma once

#include <QRect>
#include <QString>

#include <optional>
#include <string>

// What the end-to-end tests know of a note on the screen, and how they name what they saw
// when a check fails.
namespace e2e {

// The note's title strip: the height of a folded note, and where its clicks land.
constexpr int stripHeight = 22;

inline std::string str(const QString &text)
{
    return text.toStdString();
}

// As X writes a geometry: WxH+X+Y.
inline std::string describe(const std::optional<QRect> &rect)
{
    if (!rect)
        return "no geometry";
    return QStringLiteral("%1x%2+%3+%4")
        .arg(rect->width())
        .arg(rect->height())
        .arg(rect->x())
        .arg(rect->y())
        .toStdString();
}

} // namespace e2e
