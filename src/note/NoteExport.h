#pragma once

#include <QString>

#include <optional>

class Beeper;
class SavePanel;

// Writing a note's text to a file the user picks.
class NoteExport
{
public:
    // Why an export could not be written, and where it was to go.
    struct Failure {
        QString path;
        QString reason;
    };

    // Asks for a "txt" destination, proposing a name made of the text's title, and writes the
    // text there; a failed write beeps, logs and is returned for the user to be told.
    static std::optional<Failure> exportText(const QString &text, SavePanel &panel, Beeper &beeper);
    // The text in UTF-8, no byte-order mark, written atomically.
    static bool writeText(const QString &text, const QString &path, QString *error);
    // The note's title (its first line, up to 30 characters) as a file name that any file
    // system takes, with ".txt"; "Note.txt" when nothing of the title is left.
    static QString proposedFileName(const QString &text);
};
