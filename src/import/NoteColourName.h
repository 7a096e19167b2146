#pragma once

#include <QString>

// Colours that other apps call by name, as the nearest of our ten names; empty for a name we
// do not know, which leaves the note in the default colour.
class NoteColourName
{
public:
    static QString forName(const QString &name);
};
