#pragma once

#include <QByteArray>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <optional>

// A note record read once: every key optional, a value of the wrong type counts as missing,
// and every number is finite and within what a screen can show. Loading, browsing and the
// command line take this value instead of reading the dictionary themselves.
struct StickieRecord {
    // The largest coordinate or length kept from a record: far beyond any screen, yet small
    // enough that sums of a few never overflow a window system's 16 or 32 bits.
    static constexpr double maximumExtent = 32767.0;
    static constexpr float maximumFontSize = 1000.0f;

    static StickieRecord fromPlist(const QVariantMap &plist);
    // The record's "name" alone, for the many passes that look for one note.
    static std::optional<QString> nameIn(const QVariantMap &plist);

    // "text" as stored (encrypted); hasText with no text is a value of another type.
    bool hasText = false;
    std::optional<QString> text;
    bool visible = false;
    std::optional<QString> colour;
    std::optional<QString> fontName;
    std::optional<float> fontSize;
    std::optional<QByteArray> fontColour;
    // "name" when it is a string; storedName renders whatever the key held, for log lines.
    bool hasName = false;
    std::optional<QString> name;
    QString storedName;
    std::optional<qint64> length;
    // Present keys whose data does not unarchive (or holds no finite value) read as nullopt.
    bool hasOrigin = false;
    std::optional<QPointF> origin;
    bool hasRelativePosition = false;
    std::optional<QSizeF> relativePosition;
    bool hasWinSize = false;
    std::optional<QSizeF> winSize;
    bool collapsed = false;
    bool keepAbove = false;
    bool keepBelow = false;
    bool onAllWorkspaces = false;
    std::optional<float> expandedHeight;
};
