#pragma once

#include <QString>
#include <QVariantMap>

// A note folder as a long-time user's looks: notes of a few hundred bytes of text with their
// own colour, font, text colour and place on the screen, written as the save path writes them.
class RealisticNoteFolder
{
public:
    // Writes `count` records into `folder`; every `count / visibleCount`-th one is visible.
    // Needs a QGuiApplication for the screen size the positions are made for.
    static bool writeFolder(const QString &folder, int count, int visibleCount);
    static QVariantMap record(int index, bool visible);
};
