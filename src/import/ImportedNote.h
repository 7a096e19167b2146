#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

// One note as another app keeps it, in our terms but not yet one of our records.
struct ImportedNote {
    // The other app's own id for the note, stable across its saves.
    QString id;
    QString text;
    // Where the other app names one of our ten colours itself.
    QString colourName;
    // Otherwise its background, to be matched to the nearest of ours.
    std::optional<QColor> background;
    std::optional<QColor> textColour;
    QString fontFamily;
    std::optional<float> fontSize;
    // X11 coordinates: top-left origin, y downwards.
    std::optional<QPoint> topLeft;
    std::optional<QSize> size;
    bool open = true;
};
