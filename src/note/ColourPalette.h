#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The ten note colours by name, and the colour menu's tags.
class ColourPalette
{
public:
    static QColor getYellowColour();
    static QColor getBlueColour();
    static QColor getBrownColour();
    static QColor getGrayColour();
    static QColor getGreenColour();
    static QColor getOrangeColour();
    static QColor getPinkColour();
    static QColor getPurpleColour();
    static QColor getRedColour();
    static QColor getWhiteColour();

    // Exact names only; anything else, the empty string and a null string paint "Yellow".
    static QColor colourForName(const QString &name);
    // The name of the colour closest to `colour` as the eye sees it (another app's note
    // colour brought over).
    static QString nearestColourName(const QColor &colour);
    // The title strip: a darker shade of the note's colour.
    static QColor titleStripColourForName(const QString &name);
    // Tags 0-9 of the colour menu; any other tag is "White".
    static QString colourNameForTag(int tag);
    // The menu's names in tag order.
    static QStringList menuNames();

    // The contrast of two opaque colours as accessibility guidelines define it: 1 to 21.
    static double contrastRatio(const QColor &first, const QColor &second);
    // The least contrast at which text reads comfortably.
    static constexpr double readableContrast = 4.5;
    // The preferred text colour where it reads on the background, otherwise black or white,
    // whichever reads better.
    static QColor readableTextColour(const QColor &preferred, const QColor &background);
};
