#pragma once

#include <QString>

class Beeper;
class SavePanel;

// Writing a note's text to a file the user picks.
class NoteExport
{
public:
    // Asks for a "txt" destination and writes the text there; a failed write beeps and logs.
    static void exportText(const QString &text, SavePanel &panel, Beeper &beeper);
    // The text in UTF-8, no byte-order mark, written atomically.
    static bool writeText(const QString &text, const QString &path, QString *error);
};
